/*
 * Checks vector arithmetic, from normalizing and interpolation to products, angles and projection,
 * in the left-handed axes the engine uses. The epsilon rule runs through several tests: a vector
 * no longer than kEpsilonNormalize has no direction, so it normalizes to zero, has angle 0 to
 * anything tested and defines no plane. Results that must reproduce an input are compared exactly,
 * the rest within a tolerance.
 */
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MathTestHelpers.h"

namespace engine {
namespace {

const float kJustAbove = std::nextafter(kEpsilonNormalize, 1.0f);

TEST(Vector3, NormalizeGivesZeroUpToTheEpsilonAndUnitJustAbove) {
    struct Case {
        Vector3 v, expected;
    };
    // The rows with 1e-5 and its neighbour pin the limit to a single float. 1e30 squared overflows
    // a float, so its length cannot come from a plain float sum of squares.
    const Case cases[] = {
        {{kEpsilonNormalize, 0, 0}, {0, 0, 0}},
        {{kJustAbove, 0, 0}, {1, 0, 0}},
        {{0, -kEpsilonNormalize, 0}, {0, 0, 0}},
        {{0, 0, -kJustAbove}, {0, 0, -1}},
        {{6e-6f, 8e-6f, 0}, {0, 0, 0}},  // its length rounds to exactly 1e-5
        {{6e-6f, 8.01e-6f, 0}, {6e-6f / 1.0008e-5f, 8.01e-6f / 1.0008e-5f, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{3, 0, -4}, {0.6f, 0, -0.8f}},
        {{0, 1e30f, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.v));
        const Vector3 n = Normalize(c.v);
        EXPECT_TRUE(Near(n, c.expected, 1e-6f));
        // The result is either exactly zero or of unit length, with nothing between.
        EXPECT_TRUE(n == Vector3{} || std::fabs(Length(n) - 1) <= 1e-6f);
    }
}

TEST(Vector3, LerpClampsT) {
    const Vector3 a{1, -2, 4};
    const Vector3 b{3, 2, -4};
    struct Case {
        float t;
        Vector3 clamped, unclamped;
    };
    // Small whole numbers and halves are exact in float, so equality is fair: at t = 2, x is 1 + 2
    // * 2 = 5.
    const Case cases[] = {
        {-1, a, {-1, -6, 12}}, {0, a, a}, {0.5f, {2, 0, 0}, {2, 0, 0}}, {1, b, b},
        {2, b, {5, 6, -12}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lerp(a, b, c.t), c.clamped) << "t = " << c.t;
        EXPECT_EQ(LerpUnclamped(a, b, c.t), c.unclamped) << "t = " << c.t;
    }
}

TEST(Vector3, CrossFollowsTheLeftHandedAxesAndDotIdentitiesHold) {
    EXPECT_EQ(Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    EXPECT_EQ(Cross(Vector3::Up(), Vector3::Right()), Vector3::Back());

    // The first and fourth vectors are nearly parallel, and each vector also meets itself, where
    // the cross product is zero.
    const Vector3 vs[] = {{1, 2, 3}, {-4, 0.5f, 2}, {0, 0, 7}, {1, 2, 3.5f}, {-0.25f, -8, 1}};
    for (Vector3 a : vs) {
        for (Vector3 b : vs) {
            SCOPED_TRACE(testing::PrintToString(a) + " x " + testing::PrintToString(b));
            const Vector3 c = Cross(a, b);
            EXPECT_EQ(Cross(b, a), -c);
            EXPECT_NEAR(Dot(c, a), 0, 1e-4f);
            EXPECT_NEAR(Dot(c, b), 0, 1e-4f);
            // |a x b|^2 + (a . b)^2 = |a|^2 |b|^2
            const float lhs = LengthSquared(c) + Dot(a, b) * Dot(a, b);
            // The tolerance is relative because the products run from single digits to thousands;
            // no vector here is zero, so it never shrinks to nothing.
            EXPECT_NEAR(lhs, LengthSquared(a) * LengthSquared(b), 1e-5f * lhs);
        }
    }
}

TEST(Vector3, AngleInDegreesIsZeroForVectorsWithoutDirection) {
    struct Case {
        Vector3 from, to;
        float degrees;
    };
    // For the 1e-4 row the cosine is 1 - 5e-9, which rounds to 1 in float, so an acos would return
    // 0 for it.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Right(), 90},
        {Vector3::Forward(), Vector3::Back(), 180},
        {Vector3::Forward(), {0, 0, 2}, 0},
        {Vector3::Forward(), {1, 0, 1}, 45},
        {{1, 1, 0}, {-3, 0, 0}, 135},
        {{0, 1, 0}, {0, 1, 1e-4f}, 1e-4f * kRad2Deg},  // small angles stay accurate
        {Vector3::Zero(), Vector3::Forward(), 0},
        {Vector3::Up(), {0, kEpsilonNormalize, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.from) + " to " + testing::PrintToString(c.to));
        // Allows 1e-5 degrees up to one degree and grows with the angle above that: 0.0018 at 180.
        EXPECT_NEAR(Angle(c.from, c.to), c.degrees, 1e-5f * std::fmax(1.0f, c.degrees));
        EXPECT_NEAR(Angle(c.to, c.from), c.degrees, 1e-5f * std::fmax(1.0f, c.degrees));
    }
}

TEST(Vector3, ProjectOnPlaneAndMoveTowards) {
    EXPECT_TRUE(Near(ProjectOnPlane({1, 2, 3}, Vector3::Up()), {1, 0, 3}));
    EXPECT_TRUE(Near(ProjectOnPlane({1, 2, 3}, {0, -5, 0}), {1, 0, 3}));
    // The part along the normal is 2 / 2 = 1 times {1, 1, 0}; taking it away leaves {1, -1, 0}.
    EXPECT_TRUE(Near(ProjectOnPlane({2, 0, 0}, {1, 1, 0}), {1, -1, 0}));
    // A normal without direction defines no plane, so the vector comes back unchanged.
    EXPECT_EQ(ProjectOnPlane({1, 2, 3}, {0, kEpsilonNormalize, 0}), Vector3(1, 2, 3));

    // The distance is 10, so a step of 5 goes half way.
    EXPECT_TRUE(Near(MoveTowards({0, 0, 0}, {6, 0, 8}, 5), {3, 0, 4}));
    EXPECT_EQ(MoveTowards({0, 0, 0}, {6, 0, 8}, 10), Vector3(6, 0, 8));
    // Arriving must return the target itself; adding the difference to the start could miss it by
    // a rounding.
    EXPECT_EQ(MoveTowards({0.1f, 0.2f, 0.3f}, {0.7f, 0.1f, 0.3f}, 50), Vector3(0.7f, 0.1f, 0.3f));
    EXPECT_EQ(MoveTowards({1, 1, 1}, {1, 1, 1}, 0), Vector3(1, 1, 1));
}

TEST(Vector3, IsFiniteRejectsNanAndInfinityInAnyComponent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Finite although its square overflows, so a test on the length would wrongly reject it.
    EXPECT_TRUE(IsFinite({1e38f, -1e38f, 0}));
    EXPECT_FALSE(IsFinite({nan, 0, 0}));
    EXPECT_FALSE(IsFinite({0, -inf, 0}));
    EXPECT_FALSE(IsFinite({0, 0, inf}));
}

}  // namespace
}  // namespace engine
