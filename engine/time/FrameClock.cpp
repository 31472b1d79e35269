#include "engine/time/FrameClock.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {

FrameClock::FrameClock(int smoothingFrames)
    : window_(static_cast<size_t>(std::max(smoothingFrames, 1)), 0.0f) {}

void FrameClock::Tick(float frameSeconds) {
    const float dt = std::isfinite(frameSeconds) && frameSeconds > 0.0f ? frameSeconds : 0.0f;
    delta_ = dt;
    time_ += dt;
    ++frames_;

    // A full window that takes in the very sample it lets go of holds what it held, and so
    // its average stands: every frame of a steady frame rate.
    const bool same = filled_ == window_.size() &&
                      std::bit_cast<uint32_t>(window_[next_]) == std::bit_cast<uint32_t>(dt);
    window_[next_] = dt;
    next_ = (next_ + 1) % window_.size();
    filled_ = std::min(filled_ + 1, window_.size());
    if (same)
        return;

    // Summed afresh each frame rather than kept as a running total: a running total drifts
    // once samples of different sizes have come and gone, and the window is short. Summing
    // floats in double is exact for equal samples, so a fixed frame time smooths to itself.
    double sum = 0.0;
    for (size_t i = 0; i < filled_; ++i)
        sum += window_[i];
    smooth_ = static_cast<float>(sum / static_cast<double>(filled_));
}

void FrameClock::Reset() {
    std::fill(window_.begin(), window_.end(), 0.0f);
    next_ = 0;
    filled_ = 0;
    delta_ = 0.0f;
    smooth_ = 0.0f;
    time_ = 0.0;
    frames_ = 0;
}

}  // namespace engine
