/*
 * Checks that 2D vectors shorter than or equal to the epsilon normalize to zero, and spot-checks
 * length, distance and dot product.
 */
#include "engine/math/Vector2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(Vector2, NormalizeUsesTheSameEpsilonRuleAsVector3) {
    // The next float above the epsilon, so the cases below sit on either side of the limit.
    const float justAbove = std::nextafter(kEpsilonNormalize, 1.0f);
    EXPECT_EQ(Normalize(Vector2{kEpsilonNormalize, 0}), Vector2{});
    EXPECT_EQ(Normalize(Vector2{0, -justAbove}), Vector2(0, -1));
    EXPECT_EQ(Normalize(Vector2{}), Vector2{});
    const Vector2 n = Normalize(Vector2{-3, 4});
    EXPECT_FLOAT_EQ(n.x, -0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    EXPECT_FLOAT_EQ(Distance({1, 1}, {4, 5}), 5);
    EXPECT_FLOAT_EQ(Dot({1, 2}, {3, -4}), -5);
}

}  // namespace
}  // namespace engine
