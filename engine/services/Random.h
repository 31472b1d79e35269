#pragma once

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
    uint64_t seed_ = 0;
    uint64_t state_[4] = {};
};

}  // namespace engine
