/*
 * Runs the scalar helpers over tables of inputs and expected values, with exact equality wherever
 * the result must land on a given float. Ordinary values stand beside the ends, ties and rounding
 * cases where a plain formula would slip.
 */
#include "engine/math/MathUtil.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(MathUtil, LerpClampsTAndLandsExactlyOnTheEnds) {
    struct Case {
        float a, b, t, clamped, unclamped;
    };
    const Case cases[] = {
        {2, 10, -1, 2, -6},
        {2, 10, 0, 2, 2},
        {2, 10, 0.5f, 6, 6},
        {2, 10, 1, 10, 10},
        {2, 10, 2, 10, 18},
        // a + (b - a) * 1 rounds to 0.300000191 here; a finished tween must still hit 0.3.
        {7.7f, 0.3f, 1, 0.3f, 7.7f + (0.3f - 7.7f)},
        {7.7f, 0.3f, 2, 0.3f, 7.7f + (0.3f - 7.7f) * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " at t = " << c.t);
        EXPECT_EQ(Lerp(c.a, c.b, c.t), c.clamped);
        EXPECT_EQ(LerpUnclamped(c.a, c.b, c.t), c.unclamped);
    }
    EXPECT_EQ(InverseLerp(2, 10, 6), 0.5f);
    EXPECT_EQ(InverseLerp(2, 10, 20), 1.0f);
    // Equal ends leave a range of zero to divide by; the answer must be 0, not NaN.
    EXPECT_EQ(InverseLerp(4, 4, 4), 0.0f);
}

TEST(MathUtil, MoveTowardsStepsWithoutOvershooting) {
    struct Case {
        float cur, target, maxDelta, expected;
    };
    // A negative step moves away from the target: from 0 towards 10 by -2 gives -2.
    const Case cases[] = {
        {0, 10, 3, 3}, {0, 10, 20, 10}, {10, 0, 3, 7},
        {5, 5, 1, 5},  {-1, -4, 3, -4}, {0, 10, -2, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MoveTowards(c.cur, c.target, c.maxDelta), c.expected)
            << c.cur << " -> " << c.target << " by " << c.maxDelta;
    }
}

TEST(MathUtil, ApproximatelyIsAbsoluteNearZeroAndRelativeAbove) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The allowed gap grows with the values: 0.5 passes at 1e6, while 1e-5 already fails near 0.
    const Case cases[] = {
        {1, 1, true},     {0, 0, true},      {1, 1 + 2e-7f, true},      {1, 1.00001f, false},
        {0, 5e-7f, true}, {0, 1e-5f, false}, {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 4, false},
        {-3, 3, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(Approximately(c.b, c.a), c.expected) << c.b << " vs " << c.a;
    }
}

TEST(MathUtil, AnglesWrapAndTakeTheShortWay) {
    struct Case {
        float current, target, delta;
    };
    // 350 to 10 crosses 360 and gives 20, not -340. The tie at 180 resolves to -180.
    const Case cases[] = {{10, 30, 20},   {350, 10, 20},  {10, 350, -20},
                          {0, 180, -180}, {-720, 90, 90}, {45, 45, 0}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(DeltaAngle(c.current, c.target), c.delta)
            << c.current << " -> " << c.target;
    }
    EXPECT_FLOAT_EQ(Repeat(370, 360), 10);
    EXPECT_FLOAT_EQ(Repeat(-30, 360), 330);
    // -1e-9 + 360 rounds to 360 in float, which lies outside the half-open range, so it must
    // become 0.
    EXPECT_EQ(Repeat(-1e-9f, 360), 0.0f);
}

}  // namespace
}  // namespace engine
