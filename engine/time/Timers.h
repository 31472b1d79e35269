#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/time/OwnerId.h"
#include "engine/time/TimerCallback.h"

namespace engine {

// Names one timer. Generation 0 is never handed out, so a default handle is null and stopping
// it is harmless. valid() only says the handle came from After; IsPending says it is still due.
struct TimerHandle {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool valid() const { return generation != 0; }
    friend bool operator==(TimerHandle, TimerHandle) = default;
};

// Timed routines on the frame clock. A timer made at clock time t0 (the time given to the
// last Advance, 0 before any) with wait w fires in the first later Advance(now) with
// now >= t0 + w: on the first frame after the wait, never in the frame that made it. Timers
// due in one Advance fire by due time, ties in creation order. Callbacks may create and stop
// timers freely; a timer stopped before its turn does not fire, even in the same Advance.
class Timers {
  public:
    // Room for this many timers at once before the pool grows (growing only happens in After).
    explicit Timers(size_t capacity = 64);
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    // A negative or NaN wait counts as 0.
    TimerHandle After(double seconds, TimerCallback fn, OwnerId owner = 0);
    // No-op for a null, fired, stopped or stale handle.
    void Stop(TimerHandle handle);
    // Stops every pending timer of the owner; owner 0 stops nothing.
    void StopOwner(OwnerId owner);
    bool IsPending(TimerHandle handle) const;

    // Fires what is due at clock time `now`. Must not be called from inside a callback.
    void Advance(double now);
    double now() const { return now_; }
    size_t PendingCount() const { return heap_.size(); }
    // Stops everything; the clock time is kept.
    void Clear();

  private:
    static constexpr uint32_t kNotPending = UINT32_MAX;

    struct Slot {
        TimerCallback fn;
        double due = 0.0;
        uint64_t order = 0;
        OwnerId owner = 0;
        uint32_t generation = 1;
        // Position in heap_ while pending, kNotPending otherwise.
        uint32_t heapPos = kNotPending;
        uint32_t nextFree = kNotPending;
    };

    bool Before(uint32_t a, uint32_t b) const;
    void SiftUp(size_t pos);
    void SiftDown(size_t pos);
    void Place(size_t pos, uint32_t slot);
    void RemoveFromHeap(uint32_t slot);
    void Release(uint32_t slot);
    const Slot* Find(TimerHandle handle) const;

    std::vector<Slot> slots_;
    // Binary min-heap of slot indices by (due, order); each slot knows its place, so Stop
    // takes a timer out at once instead of leaving a dead entry to pile up.
    std::vector<uint32_t> heap_;
    uint32_t freeHead_ = kNotPending;
    uint64_t nextOrder_ = 0;
    double now_ = 0.0;
    bool advancing_ = false;
};

}  // namespace engine
