#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Frame time as the game reads it: the last frame's length, a smoothed length for things that
// must not jitter (camera follow, speed readouts), and the time since start.
class FrameClock {
  public:
    // smoothingFrames below 1 counts as 1.
    explicit FrameClock(int smoothingFrames = 10);

    // A negative, NaN or infinite frame time counts as 0: a bad sample from the platform
    // must not run the simulation backwards or poison the clock for good.
    void Tick(float frameSeconds);
    // A frame in which game time stands still (the game is paused): it counts, but leaves
    // the frame times and the smoothed time as they were, so play resumes without a lurch.
    void TickPaused() {
        delta_ = 0.0f;
        ++frames_;
    }

    float deltaTime() const { return delta_; }
    // Average of the last smoothingFrames frame times (of the frames so far at the start,
    // 0 before the first Tick).
    float smoothDeltaTime() const { return smooth_; }
    // Seconds since start, in double so a long soak run still adds single frames exactly.
    double time() const { return time_; }
    uint64_t frameCount() const { return frames_; }
    int smoothingFrames() const { return static_cast<int>(window_.size()); }

    void Reset();

  private:
    std::vector<float> window_;
    size_t next_ = 0;
    size_t filled_ = 0;
    float delta_ = 0.0f;
    float smooth_ = 0.0f;
    double time_ = 0.0;
    uint64_t frames_ = 0;
};

}  // namespace engine
