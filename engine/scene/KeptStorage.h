#pragma once

#include <cstddef>
#include <new>

namespace engine::detail {

// Objects, components and the short lists they hold come and go by the thousand at every scene
// load. A freed block is kept, by size, for the next one asked for on the same thread instead
// of going back to the heap, so a load after the first takes almost nothing from it. Blocks
// larger than the storage keeps go to the heap and back as usual.
void* TakeKept(std::size_t size);
void GiveKept(void* block, std::size_t size) noexcept;

// For the lists of an object (its components, a transform's children): most hold one to a few
// entries, and a heap block for each of them costs more than all that is done with it.
template <class T>
struct KeptAllocator {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                  "kept blocks keep the heap's alignment");
    using value_type = T;

    KeptAllocator() = default;
    template <class U>
    KeptAllocator(const KeptAllocator<U>& /*other*/) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(TakeKept(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { GiveKept(block, n * sizeof(T)); }

    template <class U>
    bool operator==(const KeptAllocator<U>& /*other*/) const {
        return true;
    }
};

}  // namespace engine::detail
