#include "engine/scene/Entity.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define POISON_KEPT(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define UNPOISON_KEPT(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define POISON_KEPT(block, size) ((void)(block), (void)(size))
#define UNPOISON_KEPT(block, size) ((void)(block), (void)(size))
#endif

namespace engine {

namespace {

// Sizes are rounded up to this; the largest entities here are a few hundred bytes, and what
// is larger than the last shelf goes straight to the heap.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kShelves = 64;

struct FreeBlock {
    FreeBlock* next;
};

// Per thread, so no lock is needed. Each block came from the heap on its own, so the sanitizer
// still sees overruns; a kept block is poisoned until it is handed out again. Kept blocks stay
// reachable for the life of the thread.
struct Shelves {
    FreeBlock* head[kShelves];
};
thread_local Shelves tShelves{};

std::size_t ShelfOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain;
}

}  // namespace

void* Entity::operator new(std::size_t size) {
    const std::size_t shelf = ShelfOf(size);
    if (shelf == 0 || shelf > kShelves)
        return ::operator new(size);
    FreeBlock*& head = tShelves.head[shelf - 1];
    if (FreeBlock* block = head) {
        UNPOISON_KEPT(block, shelf * kGrain);
        head = block->next;
        return block;
    }
    return ::operator new(shelf* kGrain);
}

void Entity::operator delete(void* block, std::size_t size) noexcept {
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
    POISON_KEPT(block, shelf * kGrain);
}

}  // namespace engine
