/*
 * Checks the two pieces a road is made of: a straight that divides its segment into equal steps,
 * and a quadratic Bezier curve that is walked in small samples and drops a point each time one
 * spacing has been covered. Create takes control points, spacing and resolution, and fills points,
 * tangents and normals, which the tests then read by index. Bad input must leave a short or empty
 * result and never a hang or a NaN frame. For the curve, a plain reference walk is kept here and
 * the real one is compared with it exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/MathTestHelpers.h"
#include "game/road/CurvePath.h"
#include "game/road/LinearPath.h"

namespace {

using engine::Near;
using engine::Vector3;
using RoadCreator::CurvePath;
using RoadCreator::LinearPath;

TEST(LinearPath, SpreadsItsPointsEvenlyOverTheSegment) {
    struct Case {
        Vector3 p0, p1;
        std::vector<float> z;  // expected points, along z (x and y follow from the line)
        Vector3 tangent;
        Vector3 laterNormal;
    };
    // 2.3 / 0.5 = 4.6 steps become 5, so the step shrinks to 0.46 and the last point still falls
    // on the end. A length of 1 divides evenly into 2 steps.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 2.3f}, {0, 0.46f, 0.92f, 1.38f, 1.84f, 2.3f}, {0, 0, 1}, {0, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 0.5f, 1}, {0, 0, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        LinearPath path;
        path.Create({c.p0, c.p1}, 0.5f, 10.0f);
        ASSERT_EQ(path.EvenlyPoints().size(), c.z.size());
        ASSERT_EQ(path.Tangents().size(), c.z.size());
        ASSERT_EQ(path.Normals().size(), c.z.size());
        for (size_t i = 0; i < c.z.size(); ++i) {
            EXPECT_TRUE(Near(path.EvenlyPoints()[i], {0, 0, c.z[i]})) << i;
            EXPECT_TRUE(Near(path.Tangents()[i], c.tangent)) << i;
            // The first normal is a fixed up vector and the later ones are worked out from the
            // tangent, which is why index 0 is treated apart; on level ground both agree.
            EXPECT_TRUE(Near(path.Normals()[i], i == 0 ? Vector3{0, 1, 0} : c.laterNormal)) << i;
        }
        // The ends are compared exactly, since rounding in the steps must not move them off the
        // control points.
        EXPECT_EQ(path.EvenlyPoints().front(), c.p0);
        EXPECT_EQ(path.EvenlyPoints().back(), c.p1);
    }
}

TEST(LinearPath, OnASlopeTheLaterNormalsStandAtRightAnglesAndPointUp) {
    LinearPath path;
    // A 3-4-5 triangle: length 5 gives 10 steps and the tangent (0, 0.6, 0.8). The later normal
    // (0, 0.8, -0.6) is at right angles to it, as 0.48 - 0.48 = 0, while the first stays straight
    // up and is not.
    path.Create({{0, 0, 0}, {0, 3, 4}}, 0.5f, 10.0f);
    ASSERT_EQ(path.EvenlyPoints().size(), 11u);
    for (size_t i = 0; i < 11; ++i) {
        EXPECT_TRUE(Near(path.Tangents()[i], {0, 0.6f, 0.8f})) << i;
        EXPECT_TRUE(Near(path.Normals()[i], i == 0 ? Vector3{0, 1, 0} : Vector3{0, 0.8f, -0.6f}))
            << i;
    }
}

TEST(LinearPath, ASegmentOfNoLengthIsOnePointWithoutDirection) {
    LinearPath path;
    path.Create({{1, 2, 3}, {1, 2, 3}}, 0.5f, 10.0f);
    ASSERT_EQ(path.EvenlyPoints().size(), 1u);
    EXPECT_EQ(path.EvenlyPoints()[0], (Vector3{1, 2, 3}));
    // The tangent is the zero vector and not NaN, so the division by a length of zero must be
    // avoided.
    EXPECT_EQ(path.Tangents(), std::vector<Vector3>{Vector3{}});
    EXPECT_EQ(path.Normals(), std::vector<Vector3>{Vector3(0, 1, 0)});
}

TEST(LinearPath, PointAtTimeFollowsTheLineBeyondItsEnds) {
    LinearPath path;
    path.Create({{0, 0, 0}, {2, 0, 4}}, 0.5f, 10.0f);
    EXPECT_TRUE(Near(path.GetPointAtTime(0.5f), {1, 0, 2}));
    // The fraction is not held to 0..1 here, unlike in the lookups of a whole section: twice the
    // way to (2, 0, 4) is (4, 0, 8).
    EXPECT_TRUE(Near(path.GetPointAtTime(2.0f), {4, 0, 8}));
}

TEST(LinearPath, ControlPointsThatCannotBeWalkedLeaveOnlyTheStart) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct Case {
        Vector3 p1;
        float spacing;
    };
    // Each case makes the number of steps infinite, negative or NaN, which must not reach a loop
    // bound or an allocation.
    const Case cases[] = {{{0, 0, nan}, 0.5f},
                          {{0, 0, inf}, 0.5f},
                          {{0, 0, 5}, 0.0f},
                          {{0, 0, 5}, -1.0f},
                          {{0, 0, 5}, nan}};
    for (const Case& c : cases) {
        LinearPath path;
        path.Create({{0, 0, 0}, c.p1}, c.spacing, 10.0f);
        EXPECT_EQ(path.EvenlyPoints().size(), 1u);
    }
}

TEST(CurvePath, WorkedCornerDropsAPointEverySpacingOfTheWalk) {
    CurvePath curve;
    curve.Create({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}, 0.5f, 10.0f);
    const auto& p = curve.EvenlyPoints();
    const auto& t = curve.Tangents();
    const auto& n = curve.Normals();
    // The curve is about 1.62 long, so three spacings of 0.5 fit and with the start make 4 points.
    // The remaining 0.12 is dropped, which is why the last point lies short of P2.
    ASSERT_EQ(p.size(), 4u);
    ASSERT_EQ(t.size(), 4u);
    // There is one normal more than there are points: n[0] is the fixed up vector and n[k + 1]
    // belongs to point k.
    ASSERT_EQ(n.size(), 5u);
    EXPECT_EQ(p[0], (Vector3{0, 0, 0}));
    EXPECT_GT(engine::Distance(p.back(), {1, 0, 1}), 0.0f);
    EXPECT_LT(engine::Distance(p.back(), {1, 0, 1}), 0.5f);
    // The first tangent is the raw derivative 2 * (P1 - P0); the ones after it are normalized.
    EXPECT_EQ(t[0], (Vector3{0, 0, 2}));
    EXPECT_EQ(n[0], (Vector3{0, 1, 0}));
    EXPECT_TRUE(Near(n[1], {1, 0, 0}));
    for (size_t k = 1; k < 4; ++k) {
        // Each step along the chain of samples is one spacing, so the chord is a little less.
        EXPECT_GT(engine::Distance(p[k], p[k - 1]), 0.48f) << k;
        EXPECT_LE(engine::Distance(p[k], p[k - 1]), 0.5f) << k;
        EXPECT_NEAR(engine::Length(t[k]), 1.0f, 1e-6f) << k;
        // The previous tangent is divided by its length because t[0] has length 2; without that
        // the first comparison would mix scales.
        EXPECT_GT(t[k].x, t[k - 1].x / engine::Length(t[k - 1])) << "turns toward +x at " << k;
        EXPECT_NEAR(engine::Length(n[k + 1]), 1.0f, 1e-5f) << k;
        EXPECT_NEAR(n[k + 1].y, 0.0f, 1e-6f) << k;
        EXPECT_NEAR(engine::Dot(n[k + 1], t[k]), 0.0f, 1e-5f) << k;
        EXPECT_GT(n[k + 1].x, 0.0f) << "right-hand side of travel at " << k;
        EXPECT_LT(n[k + 1].z, n[k].z) << "turning toward -z at " << k;
    }
}

TEST(CurvePath, DegenerateControlPoints) {
    {
        CurvePath curve;
        // With all three points equal the sample count is 0, so only the start is recorded. Its
        // frame has no direction, and the second normal comes out as zero.
        curve.Create({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0.5f, 10.0f);
        EXPECT_EQ(curve.EvenlyPoints(), std::vector<Vector3>{Vector3{}});
        EXPECT_EQ(curve.Tangents(), std::vector<Vector3>{Vector3{}});
        EXPECT_EQ(curve.Normals(), (std::vector<Vector3>{{0, 1, 0}, {0, 0, 0}}));
    }
    {
        CurvePath curve;
        // A curve needs three control points; with two, Create leaves all its lists empty.
        curve.Create({{0, 0, 0}, {0, 0, 1}}, 0.5f, 10.0f);
        EXPECT_TRUE(curve.EvenlyPoints().empty());
        EXPECT_TRUE(curve.Tangents().empty());
        EXPECT_TRUE(curve.Normals().empty());
    }
}

TEST(CurvePath, ALongSampleStepPlacesSeveralPointsOnItsChord) {
    CurvePath curve;
    // n = ceil((|P0 - S| + |P2 - S|) * 0.001 * 10) = 1: one sample, straight to P2.
    curve.Create({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, 0.5f, 0.001f);
    const auto& p = curve.EvenlyPoints();
    // The chord is 14.14 long and 14.14 / 0.5 = 28.28, so 28 points are dropped after the start.
    ASSERT_EQ(p.size(), 29u);  // floor(|P2 - P0| / 0.5) + 1
    const Vector3 chord = engine::Normalize(Vector3{10, 0, 10});
    for (size_t k = 1; k < p.size(); ++k) {
        EXPECT_TRUE(Near(p[k], chord * (0.5f * static_cast<float>(k)), 1e-4f)) << k;
    }
}

TEST(CurvePath, FramesStayFiniteWhereSuccessivePointsCoincide) {
    // A spacing below the float resolution at these coordinates puts many points on the same
    // float value, so the first reflection of the frame step has no plane.
    CurvePath curve;
    // Neighbouring floats just above 1000 are about 6e-5 apart, twice the spacing asked for, so x
    // often cannot move by a single step.
    curve.Create({{1000, 0, 0}, {1000, 0, 1}, {1001, 0, 1}}, 3e-5f, 0.001f);
    ASSERT_GT(curve.EvenlyPoints().size(), 1000u);
    size_t repeats = 0;
    for (size_t k = 1; k < curve.EvenlyPoints().size(); ++k)
        repeats += curve.EvenlyPoints()[k] == curve.EvenlyPoints()[k - 1] ? 1 : 0;
    // Makes sure that coinciding points really occur; otherwise the check of the normals would
    // prove nothing.
    ASSERT_GT(repeats, 0u);
    for (Vector3 n : curve.Normals())
        ASSERT_TRUE(engine::IsFinite(n));
}

// The corner walk written plainly, one sample at a time; the real one works in blocks and
// must come out with the same bits.
struct Walk {
    std::vector<Vector3> points;
    std::vector<Vector3> tangents;
};

// Walks the curve from sample to sample and adds up the chord lengths. Float results depend on the
// order and grouping of the operations, so rewriting an expression here, even into an equal one,
// can change the last bits and break the comparison.
Walk WalkOneByOne(Vector3 p0, Vector3 p1, Vector3 p2, float spacing, float resolution) {
    const auto derivative = [&](float t) {
        const float a = 1.0f - t;
        return (a + a) * (p1 - p0) + (t + t) * (p2 - p1);
    };
    const Vector3 S = p0 + p1 + p2;
    const int n = static_cast<int>(
        std::ceil((engine::Distance(p0, S) + engine::Distance(p2, S)) * resolution * 10.0f));
    Walk walk{{p0}, {derivative(0.0f)}};
    Vector3 previous = p0;
    float walked = 0.0f;
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float a = 1.0f - t;
        const Vector3 q = (a * a) * p0 + ((a + a) * t) * p1 + (t * t) * p2;
        walked += engine::Distance(previous, q);
        // A loop and not a single test, because one sample step can be longer than several
        // spacings.
        while (walked >= spacing) {
            const float overshoot = walked - spacing;
            // The point lies back from the sample by the distance walked too far: with 0.6 walked
            // and a spacing of 0.5, it is 0.1 before q.
            const Vector3 e = q + engine::Normalize(previous - q) * overshoot;
            walk.points.push_back(e);
            walk.tangents.push_back(engine::Normalize(derivative(t + overshoot / spacing)));
            previous = e;
            // The excess is carried over, so the next point is a full spacing from this one and
            // not from the sample.
            walked = overshoot;
        }
        previous = q;
    }
    return walk;
}

TEST(CurvePath, BlockWalkMatchesTheOneByOneWalkBitForBit) {
    struct Case {
        Vector3 p0, p1, p2;
        float spacing;
        float resolution;
    };
    // Near the origin and far from it (hundreds of thousands of samples), sample counts on and
    // off the block sizes, every axis negative, a single sample, and a spacing so small that
    // most samples place a point.
    const Case cases[] = {{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, 0.5f, 10.0f},
                          {{-3, 0.5f, 290}, {-6, 1, 297}, {-4.8f, 1, 302}, 0.5f, 10.0f},
                          {{410, -2, -380}, {417, -2.5f, -386}, {423, -3, -384}, 0.5f, 10.0f},
                          {{0, 0, 0}, {0, 0, 0.16f}, {0.16f, 0, 0.16f}, 0.5f, 10.0f},
                          {{0, 0, 0}, {0, 0, 0.32f}, {0.32f, 0, 0.32f}, 0.05f, 10.0f},
                          {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, 0.5f, 0.001f},
                          {{7, 1, 7}, {7, 1, 8}, {8, 1, 8}, 1e-4f, 1.0f}};
    for (const Case& c : cases) {
        CurvePath curve;
        curve.Create({c.p0, c.p1, c.p2}, c.spacing, c.resolution);
        // The fourth case is only about 0.26 long, less than its spacing, so both walks must give
        // the start and nothing else.
        const Walk expected = WalkOneByOne(c.p0, c.p1, c.p2, c.spacing, c.resolution);
        ASSERT_EQ(curve.EvenlyPoints().size(), expected.points.size()) << c.p1.x;
        EXPECT_TRUE(curve.EvenlyPoints() == expected.points) << c.p1.x;
        EXPECT_TRUE(curve.Tangents() == expected.tangents) << c.p1.x;
    }
}

TEST(CurvePath, PointAtTimeIsTheBezier) {
    CurvePath curve;
    const Vector3 p0{0, 0, 0}, p1{0, 2, 4}, p2{6, 0, 4};
    curve.Create({p0, p1, p2}, 0.5f, 10.0f);
    EXPECT_EQ(curve.GetPointAtTime(0.0f), p0);
    EXPECT_EQ(curve.GetPointAtTime(1.0f), p2);
    // The middle of a quadratic Bezier is (P0 + 2 * P1 + P2) / 4, here (1.5, 1, 3).
    EXPECT_TRUE(Near(curve.GetPointAtTime(0.5f), (p0 + 2.0f * p1 + p2) / 4.0f));
    EXPECT_EQ(curve.GetPointOnCurve(0.25f), curve.GetPointAtTime(0.25f));
}

}  // namespace
