#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

// The game's one source of chance. Generator and range mapping are our own (xoshiro256**
// seeded through splitmix64, Lemire's unbiased integer ranges) instead of the standard
// distributions, whose output differs between standard libraries: a seed must replay a
// whole run the same everywhere.
class Random {
  public:
    explicit Random(uint64_t seed = 0);

    void Seed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    uint64_t NextU64();
    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform between the two bounds, both included, in either order.
    float Range(float a, float b);
    // Uniform in [0, 1], both ends included.
    float Value();

  private:
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    // 24 bits: every value is a float exactly, and dividing by the largest gives exactly 1.
    static constexpr uint32_t kUnitBits = 24;
    static constexpr float kUnitMax = static_cast<float>((1u << kUnitBits) - 1);

    uint64_t seed_ = 0;
    uint64_t state_[4] = {};
};

// The draws are here, to be inlined: particles take hundreds of them a frame.
inline uint64_t Random::NextU64() {
    const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

inline float Random::Value() {
    return static_cast<float>(NextU64() >> (64 - kUnitBits)) / kUnitMax;
}

inline float Random::Range(float a, float b) {
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    const float u = Value();
    // The ends are returned as given: the sum below can round away from them.
    if (u <= 0.0f)
        return lo;
    if (u >= 1.0f)
        return hi;
    // In double so far-apart bounds cannot overflow.
    const double v = lo + (static_cast<double>(hi) - lo) * u;
    return std::clamp(static_cast<float>(v), lo, hi);
}

}  // namespace engine
