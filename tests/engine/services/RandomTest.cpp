/*
 * Checks the seeded generator from the outside: exact numbers for one seed, equal streams for
 * equal seeds, and the bounds of its ranges. Integer ranges leave out their maximum while float
 * ranges include both ends, so the two are tested apart. Each test builds its own generators, so
 * draws in one test do not shift the numbers in another.
 */
#include "engine/services/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// Pinned so a change of generator or of its seeding is noticed: recorded runs and --seed
// replays depend on these exact numbers.
TEST(Random, SeedFortyTwoGivesTheGoldenSequence) {
    Random r(42);
    EXPECT_EQ(r.seed(), 42u);
    EXPECT_EQ(r.NextU64(), 0x15780b2e0c2ec716ull);
    EXPECT_EQ(r.NextU64(), 0x6104d9866d113a7eull);
    EXPECT_EQ(r.NextU64(), 0xae17533239e499a1ull);
    EXPECT_EQ(r.NextU64(), 0xecb8ad4703b360a1ull);
    // Seeding again restarts the sequence, so both checks below use the first draws above.
    // 0x1578... is about 0.0839 of the 64-bit range, which gives 8 out of 100 and a Value of
    // 0.08386.
    r.Seed(42);
    for (const int expected : {8, 37, 68, 92, 99})
        EXPECT_EQ(r.Range(0, 100), expected);
    r.Seed(42);
    EXPECT_FLOAT_EQ(r.Value(), 0.0838629678f);
}

TEST(Random, SameSeedSameSequence) {
    for (const uint64_t seed : {0ull, 1ull, 42ull, 0xffffffffffffffffull}) {
        Random a(seed);
        // Starts from another seed so that Seed() has to replace the whole state. For the largest
        // seed, the addition wraps to 0, which is well defined for unsigned numbers.
        Random b(seed + 1);
        std::vector<uint64_t> first;
        for (int i = 0; i < 64; ++i)
            first.push_back(a.NextU64());
        b.Seed(seed);
        EXPECT_EQ(b.seed(), seed);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(b.NextU64(), first[i]) << "seed " << seed;
        Random other(seed ^ 1);
        EXPECT_NE(other.NextU64(), first[0]);
    }
}

TEST(Random, IntRangeStaysInsideAndReachesBothEnds) {
    const struct {
        int min, max;
    } cases[] = {{0, 2},
                 {0, 3},
                 {-2, 3},
                 {5, 6},
                 {-1000000, 1000000},
                 {INT_MIN, INT_MAX},
                 {INT_MIN, INT_MIN + 3},
                 {INT_MAX - 3, INT_MAX}};
    Random r(7);
    for (const auto& c : cases) {
        // Widened first, because INT_MAX - INT_MIN does not fit in an int.
        const int64_t span = int64_t{c.max} - c.min;
        int lo = INT_MAX;
        int hi = INT_MIN;
        for (int i = 0; i < 2000; ++i) {
            const int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Only narrow ranges can be expected to hit both ends in 2000 draws. For -2..3 those ends
        // are -2 and 2.
        if (span <= 10) {
            EXPECT_EQ(lo, c.min) << c.min << ".." << c.max;
            EXPECT_EQ(hi, c.max - 1) << c.min << ".." << c.max;
        }
    }
}

TEST(Random, EmptyIntRangeGivesMin) {
    Random r(3);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(7, -3), 7);
    EXPECT_EQ(r.Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(Random, FloatRangeIsInclusiveInEitherOrder) {
    const struct {
        float a, b;
    } cases[] = {{0.0f, 1.0f}, {-3.0f, 2.5f}, {2.5f, -3.0f}, {1e-3f, 1e-3f}, {-1e30f, 1e30f}};
    Random r(11);
    for (const auto& c : cases) {
        const float lo = std::min(c.a, c.b);
        const float hi = std::max(c.a, c.b);
        for (int i = 0; i < 1000; ++i) {
            const float v = r.Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
    for (int i = 0; i < 1000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

// The ends come out once in 2^24 draws, so seeds whose first draw is an end were looked up
// once and pinned here.
TEST(Random, FloatEndsAreReachedExactly) {
    constexpr uint64_t kFirstDrawIsOne = 8280086;
    constexpr uint64_t kFirstDrawIsZero = 15115159;
    EXPECT_EQ(Random(kFirstDrawIsOne).Value(), 1.0f);
    EXPECT_EQ(Random(kFirstDrawIsZero).Value(), 0.0f);
    const struct { float a, b; } cases[] = {{-3.0f, 2.5f}, {2.5f, -3.0f}, {-1e30f, 1e-30f}};
    for (const auto& c : cases) {
        // A fresh generator each time, so Range gets the pinned first draw. In the last case lo +
        // (hi - lo) rounds to 0 instead of 1e-30, so the end has to be exact.
        EXPECT_EQ(Random(kFirstDrawIsOne).Range(c.a, c.b), std::max(c.a, c.b));
        EXPECT_EQ(Random(kFirstDrawIsZero).Range(c.a, c.b), std::min(c.a, c.b));
    }
}

}  // namespace
}  // namespace engine
