#include "engine/time/Timers.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace engine {

Timers::Timers(size_t capacity) {
    slots_.reserve(capacity);
    heap_.reserve(capacity);
}

TimerHandle Timers::After(double seconds, TimerCallback fn, OwnerId owner) {
    const double wait = seconds > 0.0 ? seconds : 0.0;  // NaN fails the test too
    uint32_t index;
    if (freeHead_ != kNotPending) {
        index = freeHead_;
        freeHead_ = slots_[index].nextFree;
    } else {
        assert(slots_.size() < kNotPending && "timer pool exhausted");
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
        if (heap_.capacity() < slots_.size())
            heap_.reserve(slots_.capacity());
    }
    Slot& s = slots_[index];
    s.fn = std::move(fn);
    s.due = now_ + wait;
    s.order = nextOrder_++;
    s.owner = owner;
    s.nextFree = kNotPending;
    heap_.push_back(index);
    s.heapPos = static_cast<uint32_t>(heap_.size() - 1);
    SiftUp(s.heapPos);
    return {index, s.generation};
}

void Timers::Stop(TimerHandle handle) {
    if (Find(handle) == nullptr)
        return;
    RemoveFromHeap(handle.index);
    Release(handle.index);
}

void Timers::StopOwner(OwnerId owner) {
    if (owner == 0)
        return;
    // Most owners stopped (every component that goes) have nothing pending, and the pending
    // timers are few next to the pool, which keeps every slot it ever needed.
    if (std::none_of(heap_.begin(), heap_.end(),
                     [&](uint32_t slot) { return slots_[slot].owner == owner; })) {
        return;
    }
    // Walks the pool, not the heap, which reorders itself under each removal.
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].heapPos != kNotPending && slots_[i].owner == owner) {
            RemoveFromHeap(i);
            Release(i);
        }
    }
}

bool Timers::IsPending(TimerHandle handle) const {
    return Find(handle) != nullptr;
}

void Timers::Advance(double now) {
    assert(!advancing_ && "Timers::Advance called from inside a timer");
    if (advancing_)
        return;
    if (!std::isnan(now))
        now_ = now;
    advancing_ = true;
    // Anything created from here on is ordered after this mark and waits for a later Advance.
    // Every timer older than the mark that is due sorts before any newer one (its due time
    // is at most now, a newer one's at least now), so stopping at the first new timer on
    // top loses nothing.
    const uint64_t mark = nextOrder_;
    while (!heap_.empty()) {
        const uint32_t top = heap_.front();
        Slot& s = slots_[top];
        if (s.order >= mark || s.due > now_)
            break;
        // Moved out, not copied, and the slot freed before the call: the callback may grow
        // the pool, reuse this slot or stop its own (now stale) handle without harm.
        TimerCallback fn = std::move(s.fn);
        RemoveFromHeap(top);
        Release(top);
        if (fn)
            fn();
    }
    advancing_ = false;
}

void Timers::Clear() {
    while (!heap_.empty()) {
        const uint32_t slot = heap_.back();
        heap_.pop_back();
        slots_[slot].heapPos = kNotPending;
        Release(slot);
    }
}

bool Timers::Before(uint32_t a, uint32_t b) const {
    const Slot& x = slots_[a];
    const Slot& y = slots_[b];
    return x.due < y.due || (x.due == y.due && x.order < y.order);
}

void Timers::Place(size_t pos, uint32_t slot) {
    heap_[pos] = slot;
    slots_[slot].heapPos = static_cast<uint32_t>(pos);
}

void Timers::SiftUp(size_t pos) {
    const uint32_t slot = heap_[pos];
    while (pos > 0) {
        const size_t parent = (pos - 1) / 2;
        if (!Before(slot, heap_[parent]))
            break;
        Place(pos, heap_[parent]);
        pos = parent;
    }
    Place(pos, slot);
}

void Timers::SiftDown(size_t pos) {
    const uint32_t slot = heap_[pos];
    const size_t n = heap_.size();
    for (;;) {
        size_t child = 2 * pos + 1;
        if (child >= n)
            break;
        if (child + 1 < n && Before(heap_[child + 1], heap_[child]))
            ++child;
        if (!Before(heap_[child], slot))
            break;
        Place(pos, heap_[child]);
        pos = child;
    }
    Place(pos, slot);
}

void Timers::RemoveFromHeap(uint32_t slot) {
    const size_t pos = slots_[slot].heapPos;
    const uint32_t last = heap_.back();
    heap_.pop_back();
    slots_[slot].heapPos = kNotPending;
    if (pos == heap_.size())
        return;
    Place(pos, last);
    SiftDown(pos);
    SiftUp(slots_[last].heapPos);
}

void Timers::Release(uint32_t slot) {
    Slot& s = slots_[slot];
    s.fn = nullptr;
    s.owner = 0;
    ++s.generation;
    // A slot whose generation has run out is retired, so no handle can ever name a later
    // timer.
    if (s.generation == 0)
        return;
    s.nextFree = freeHead_;
    freeHead_ = slot;
}

const Timers::Slot* Timers::Find(TimerHandle handle) const {
    if (handle.generation == 0 || handle.index >= slots_.size())
        return nullptr;
    const Slot& s = slots_[handle.index];
    if (s.generation != handle.generation || s.heapPos == kNotPending)
        return nullptr;
    return &s;
}

}  // namespace engine
