/*
 * Holds SameBits and BitDifference to a comparison of stored bits, which == cannot give. One table
 * of float pairs runs through the scalar, Vector2, Vector3 and Quaternion forms, the pair put in
 * one lane while the others stay equal, and BitDifference must be zero exactly where SameBits says
 * true.
 */
#include "engine/math/SameBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::Quaternion;
using engine::SameBits;
using engine::Vector2;
using engine::Vector3;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The checks that == gets wrong for a cache: zeros of both signs differ, a NaN is itself.
TEST(SameBits, TellsZerosApartAndKnowsANaNForItself) {
    struct Case {
        float a, b;
        bool same;
    };
    // Negating a NaN flips only its sign bit, so that pair differs though both are NaN. nextafter
    // gives the closest float above 1, the smallest difference there is.
    const Case cases[] = {
        {1.5f, 1.5f, true},   {0.0f, -0.0f, false}, {-0.0f, -0.0f, true},
        {kNaN, kNaN, true},   {kNaN, -kNaN, false}, {kInf, kInf, true},
        {kInf, -kInf, false}, {1.0f, std::nextafter(1.0f, 2.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(SameBits(c.a, c.b), c.same);
        EXPECT_EQ(engine::BitDifference(c.a, c.b) == 0, c.same);
        // Every lane counts, wherever the odd one stands.
        EXPECT_EQ(SameBits(Vector2{c.a, 2}, Vector2{c.b, 2}), c.same);
        EXPECT_EQ(SameBits(Vector2{2, c.a}, Vector2{2, c.b}), c.same);
        EXPECT_EQ(SameBits(Vector3{3, 3, c.a}, Vector3{3, 3, c.b}), c.same);
        EXPECT_EQ(engine::BitDifference(Vector3{c.a, 3, 3}, Vector3{c.b, 3, 3}) == 0, c.same);
        EXPECT_EQ(SameBits(Quaternion{0, 0, 0, c.a}, Quaternion{0, 0, 0, c.b}), c.same);
        EXPECT_EQ(engine::BitDifference(Quaternion{0, c.a, 0, 1}, Quaternion{0, c.b, 0, 1}) == 0,
                  c.same);
    }
}

}  // namespace
