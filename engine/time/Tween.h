#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/time/OwnerId.h"

namespace engine {

enum class Ease { Linear, InOutQuad, OutQuad };

// The eased fraction for t in [0, 1]: 0 maps to 0 and 1 to 1.
float ApplyEase(Ease ease, float t);

// Names one tween; same rules as TimerHandle (generation 0 is null).
struct TweenHandle {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool valid() const { return generation != 0; }
    friend bool operator==(TweenHandle, TweenHandle) = default;
};

// Drives a float from one value to another over time. Each Advance after a tween started
// calls onStep once with the eased value at elapsed / duration; the step that reaches the end
// passes exactly `to`, then onDone runs and the tween is over. A tween made during Advance
// (from a callback) takes its first step in the next one. Tweens step in creation order.
class Tweens {
  public:
    explicit Tweens(size_t capacity = 32);
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // InOutQuad by default: fog and UI fades want a smooth start and a smooth end.
    // A duration of 0 or less (or NaN) gives a single step with `to` on the next Advance.
    TweenHandle Run(float from, float to, float duration, std::function<void(float)> onStep,
                    OwnerId owner = 0, Ease ease = Ease::InOutQuad,
                    std::function<void()> onDone = {});
    // Ends the tween where it is, without onDone. No-op for a null, finished or stale handle.
    void Stop(TweenHandle handle);
    // Owner 0 stops nothing.
    void StopOwner(OwnerId owner);
    bool IsRunning(TweenHandle handle) const;

    // A negative or NaN dt counts as 0 (the tweens still step). Not from inside a callback.
    void Advance(float dt);
    size_t RunningCount() const { return running_; }
    void Clear();

  private:
    static constexpr uint32_t kNone = UINT32_MAX;

    enum class State : uint8_t { Free, Running };

    struct Slot {
        std::function<void(float)> onStep;
        std::function<void()> onDone;
        float from = 0.0f;
        float to = 0.0f;
        double duration = 0.0;
        // In double so a fixed frame time adds up to the duration on the expected frame.
        double elapsed = 0.0;
        OwnerId owner = 0;
        Ease ease = Ease::Linear;
        State state = State::Free;
        uint32_t generation = 1;
        uint32_t nextFree = kNone;
    };

    struct Entry {
        uint32_t index;
        uint32_t generation;
    };

    bool Live(Entry e) const;
    void Release(uint32_t index);
    void Compact();

    std::vector<Slot> slots_;
    // Running tweens in creation order. Stopped ones leave their entry behind until the
    // next Advance sweeps it, so stopping from a callback never shifts the list being walked.
    std::vector<Entry> order_;
    uint32_t freeHead_ = kNone;
    size_t running_ = 0;
    bool advancing_ = false;
};

}  // namespace engine
