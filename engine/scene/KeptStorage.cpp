#include "engine/scene/KeptStorage.h"

namespace engine::detail {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build hands every block back to the heap: a kept block handed out again would
// hide a stale pointer to what had it, which is what that build is there to catch.
void* TakeKept(std::size_t size) {
    return ::operator new(size);
}

void GiveKept(void* block, std::size_t size) noexcept {
    ::operator delete(block, size);
}
#else

namespace {

// Sizes are rounded up to this; the largest entities here are a few hundred bytes, and what
// is larger than the last shelf goes straight to the heap.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kShelves = 64;

struct FreeBlock {
    FreeBlock* next;
};

// New blocks are cut from regions this large, one after the other: a level's first load makes
// thousands, and a heap call for each cost more than all the rest of making them.
constexpr std::size_t kRegion = std::size_t{64} << 10;

// Per thread, so no lock is needed. Kept blocks and regions stay for the life of the thread.
struct Shelves {
    FreeBlock* head[kShelves];
    char* next;
    char* end;
};
thread_local Shelves tShelves{};

void* Cut(std::size_t bytes) {
    Shelves& s = tShelves;
    if (static_cast<std::size_t>(s.end - s.next) < bytes) {
        // The rest of the old region is too small for this block and is left unused.
        s.next = static_cast<char*>(::operator new(kRegion));
        s.end = s.next + kRegion;
    }
    void* block = s.next;
    s.next += bytes;
    return block;
}

std::size_t ShelfOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain;
}

}  // namespace

void* TakeKept(std::size_t size) {
    const std::size_t shelf = ShelfOf(size);
    if (shelf == 0 || shelf > kShelves)
        return ::operator new(size);
    FreeBlock*& head = tShelves.head[shelf - 1];
    if (FreeBlock* block = head) {
        head = block->next;
        return block;
    }
    return Cut(shelf * kGrain);
}

void GiveKept(void* block, std::size_t size) noexcept {
    if (block == nullptr)
        return;
    const std::size_t shelf = ShelfOf(size);
    if (shelf == 0 || shelf > kShelves) {
        ::operator delete(block, size);
        return;
    }
    FreeBlock*& head = tShelves.head[shelf - 1];
    auto* kept = static_cast<FreeBlock*>(block);
    kept->next = head;
    head = kept;
}
#endif

}  // namespace engine::detail
