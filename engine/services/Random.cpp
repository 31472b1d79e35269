#include "engine/services/Random.h"

#include <algorithm>

namespace engine {

namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// 24 bits: every value is a float exactly, and dividing by the largest gives exactly 1.
constexpr uint32_t kUnitBits = 24;
constexpr float kUnitMax = static_cast<float>((1u << kUnitBits) - 1);

}  // namespace

Random::Random(uint64_t seed) {
    Seed(seed);
}

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    // splitmix64 never yields four zero words in a row, so xoshiro never starts all-zero.
    uint64_t x = seed;
    for (uint64_t& word : state_)
        word = SplitMix64(x);
}

uint64_t Random::NextU64() {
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

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-and-reject: the high word of x * span is uniform once the few low
    // words that would favour some results are thrown back.
    uint64_t m = (NextU64() >> 32) * span;
    if (static_cast<uint32_t>(m) < span) {
        const uint32_t threshold = (0u - span) % span;
        while (static_cast<uint32_t>(m) < threshold)
            m = (NextU64() >> 32) * span;
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(m >> 32));
}

float Random::Range(float a, float b) {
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

float Random::Value() {
    return static_cast<float>(NextU64() >> (64 - kUnitBits)) / kUnitMax;
}

}  // namespace engine
