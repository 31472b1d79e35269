/*
 * Builds road sections from control points and checks the spaced points, tangents, length and
 * lookups by fraction that come out. Each test fills a Section, usually places its object in the
 * world, then calls Init, which joins straights and curves into one run of points and sets child
 * elements along it. Points and tangents are kept in the section's local space while the lookups
 * answer in world space, so many expected values are sent through the object's transform first.
 * Sections that cannot be built, and fractions outside 0 to 1, must still give finite answers.
 */
#include "game/road/GroupPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/MathTestHelpers.h"
#include "game/core/Element.h"
#include "game/road/CurvePath.h"
#include "game/road/LinearPath.h"
#include "game/road/RoadFixture.h"

namespace {

using engine::Near;
using engine::Quaternion;
using engine::Same;
using engine::Vector3;
using roadtest::Section;

const std::vector<Vector3> kStraight{{0, 0, 0}, {0, 0, 10}};
// Each leg is 10 units long, which leaves a straight piece on both sides once the corner is cut.
const std::vector<Vector3> kCorner{{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};

TEST(GroupPath, StraightSectionHasAPointEveryHalfUnitAndCountsEachAsHalfAUnit) {
    Section s(kStraight);
    s.object->transform().SetPosition({1, 2, 3});
    s.object->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    s.path->Init();

    // 10 units at a spacing of 0.5 are 20 steps, and the start makes 21 points.
    ASSERT_EQ(s.path->EvenlyPoints().size(), 21u);
    for (size_t i = 0; i < 21; ++i)
        EXPECT_TRUE(Near(s.path->EvenlyPoints()[i], {0, 0, 0.5f * static_cast<float>(i)})) << i;
    // The length is the number of points times the spacing, 21 * 0.5 = 10.5, so it is one spacing
    // more than the distance covered.
    EXPECT_FLOAT_EQ(s.path->Length(), 10.5f);
    ASSERT_EQ(s.path->Paths().size(), 1u);

    // One half lands on z = 5, the middle of the real 10 units, and not on 5.25, half of the
    // counted length.
    EXPECT_TRUE(
        Near(s.path->GetPointAtTime(0.5f), s.object->transform().TransformPoint({0, 0, 5})));
    // IndexAtTime and PercentBetweenIndices take no fraction: they report on the lookup made last,
    // so the direction has to be asked for before they are read.
    const Quaternion along = s.path->GetDirectionAtTime(0.5f);
    EXPECT_EQ(s.path->IndexAtTime(), 11);
    EXPECT_NEAR(s.path->PercentBetweenIndices(), 0.5f, 1e-5f);
    EXPECT_TRUE(Same(along, s.object->transform().rotation()));
}

TEST(GroupPath, CornerIsCutByACurveBetweenTwoStraights) {
    Section s(kCorner);
    s.path->Init();

    const auto& paths = s.path->Paths();
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_NE(dynamic_cast<const RoadCreator::LinearPath*>(paths[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const RoadCreator::CurvePath*>(paths[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<const RoadCreator::LinearPath*>(paths[2].get()), nullptr);
    // The 17 points of the first straight run from z = 0 to z = 8 in 16 steps of 0.5, because the
    // corner is cut 2 units before the control point.
    EXPECT_EQ(paths[0]->EvenlyPoints().size(), 17u);
    EXPECT_EQ(paths[1]->EvenlyPoints().size(), 6u);
    EXPECT_EQ(paths[2]->EvenlyPoints().size(), 17u);

    EXPECT_TRUE(Near(paths[0]->EvenlyPoints().front(), {0, 0, 0}));
    EXPECT_TRUE(Near(paths[0]->EvenlyPoints().back(), {0, 0, 8}));
    ASSERT_EQ(paths[1]->points.size(), 3u);
    // The curve begins one spacing after the last point of the straight, at 8.5 and not at 8, so
    // the two do not share a point.
    EXPECT_TRUE(Near(paths[1]->points[0], {0, 0, 8.5f}));
    EXPECT_TRUE(Near(paths[1]->points[1], {0, 0, 10}));
    EXPECT_TRUE(Near(paths[1]->points[2], {2, 0, 10}));
    EXPECT_EQ(s.path->EvenlyPoints().back(), (Vector3{10, 0, 10}));

    // 17 + 6 + 17 = 40 points, and 40 * 0.5 gives the length of 20.
    ASSERT_EQ(s.path->EvenlyPoints().size(), 40u);
    EXPECT_FLOAT_EQ(s.path->Length(), 20.0f);
    // Point 17 is the first of the curve. Its tangent is the raw derivative 2 * (P1 - P0) = 2 *
    // (0, 0, 1.5), not a unit vector, so code that reads tangents must not count on length 1.
    EXPECT_TRUE(Near(s.path->Tangents()[17], {0, 0, 3}));
    // No point is doubled where one sub-path hands over to the next.
    for (size_t i = 1; i < 40; ++i) {
        EXPECT_GT(engine::Distance(s.path->EvenlyPoints()[i], s.path->EvenlyPoints()[i - 1]), 0.4f)
            << i;
    }
}

TEST(GroupPath, EndsOfTheSection) {
    Section s(kCorner);
    s.object->transform().SetPosition({5, 0, 0});
    // A turned and shifted object makes a lookup that forgets the transform, or applies it twice,
    // give a different answer.
    s.object->transform().SetRotation(Quaternion::Euler(0, 30, 0));
    s.path->Init();
    const engine::Transform& t = s.object->transform();
    const auto& p = s.path->EvenlyPoints();

    EXPECT_TRUE(Near(s.path->GetPointAtTime(0.0f), t.TransformPoint(p.front())));
    EXPECT_TRUE(Near(s.path->GetPointAtTime(1.0f), t.TransformPoint(p.back())));
    // At 0 the rotation is already that of point 1, taken whole.
    const Quaternion start = s.path->GetDirectionAtTime(0.0f);
    EXPECT_EQ(s.path->IndexAtTime(), 0);
    EXPECT_FLOAT_EQ(s.path->PercentBetweenIndices(), 1.0f);
    EXPECT_TRUE(Same(start, Quaternion::LookRotation(t.TransformDirection(s.path->Tangents()[1]),
                                                     t.TransformDirection(s.path->Normals()[1]))));
    EXPECT_TRUE(Near(s.path->EndPoint(), t.TransformPoint({10, 0, 10})));
    EXPECT_TRUE(Near(s.path->OutDirection(), t.TransformDirection({1, 0, 0})));
    EXPECT_FALSE(s.path->IsAirLine());
}

TEST(GroupPath, EndPointIsTheLastControlPointInWorldSpace) {
    // Init is not called here: the end point comes from the control points alone, (0, 0, 10) moved
    // by (5, 0, 0).
    Section s(kStraight);
    s.object->transform().SetPosition({5, 0, 0});
    EXPECT_EQ(s.path->EndPoint(), (Vector3{5, 0, 10}));
}

TEST(GroupPath, LookupsStayOnTheRoadForAnyFraction) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN fails every ordered comparison, so a plain pair of range checks could let it through to
    // an index. The nextafter value is the largest float below 1, where rounding can push an index
    // past the last point.
    const float fractions[] = {-1.0f, 0.0f,  1.0f, 2.0f, nan, inf, -inf, std::nextafter(1.0f, 0.0f),
                               1e-7f, 0.999f};
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        bool meshBuilt;
    };
    // These cover two points only, slopes with turns both ways, points that were spaced without a
    // call to Init, and a single control point that yields no road at all.
    const Case cases[] = {
        {"straight", kStraight, true},
        {"corner", kCorner, true},
        {"two road points", {{0, 0, 0}, {0, 0, 0.1f}}, true},
        {"zig-zag", {{0, 0, 0}, {0, 0, 3}, {2, 1, 4}, {2, 1, 9}, {-3, 0, 12}}, true},
        {"points without mesh", kCorner, false},
        {"nothing built", {{0, 0, 0}}, true},
    };
    for (const Case& c : cases) {
        Section s(c.points);
        s.object->transform().SetPosition({3, 0, -2});
        if (c.meshBuilt)
            s.path->Init();
        else
            s.path->CalculateEvenlySpacedPoints();
        const auto& p = s.path->EvenlyPoints();
        for (float t : fractions) {
            const Vector3 at = s.path->GetPointAtTime(t);
            const Quaternion turn = s.path->GetDirectionAtTime(t);
            ASSERT_TRUE(engine::IsFinite(at)) << c.name << " t=" << t;
            ASSERT_TRUE(engine::IsUnit(turn)) << c.name << " t=" << t;
            // With no points there is no end to be held to; the finite position and unit rotation
            // checked above are all that is asked.
            if (p.empty())
                continue;
            // Outside 0..1 (and NaN) the answer is held to an end of the road.
            const Vector3 local = s.object->transform().InverseTransformPoint(at);
            float nearest = std::numeric_limits<float>::max();
            for (Vector3 q : p)
                nearest = std::fmin(nearest, engine::Distance(q, local));
            // Lookups blend between neighbours about half a unit apart, so an answer on the road
            // is never further than one spacing from some point.
            EXPECT_LE(nearest, 0.5f) << c.name << " t=" << t;
            // Written as a negation so that NaN counts with zero and the negative fractions, which
            // all go to the first point.
            if (!(t > 0.0f)) {
                EXPECT_TRUE(Near(local, p.front(), 1e-4f)) << c.name << " t=" << t;
            }
            if (t >= 1.0f) {
                EXPECT_TRUE(Near(local, p.back(), 1e-4f)) << c.name << " t=" << t;
            }
        }
    }
}

TEST(GroupPath, RepeatedControlPointsArePassedOver) {
    Section once(kCorner);
    // Each control point is doubled, at the start, at the corner and at the end. A doubled point
    // gives a leg of no length, and the results must be equal exactly, not just near.
    Section twice({{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {10, 0, 10}, {10, 0, 10}});
    once.path->Init();
    twice.path->Init();
    EXPECT_EQ(twice.path->EvenlyPoints(), once.path->EvenlyPoints());
    EXPECT_EQ(twice.path->Tangents(), once.path->Tangents());
    EXPECT_EQ(twice.path->OutDirection(), once.path->OutDirection());
    EXPECT_EQ(twice.mesh().vertices, once.mesh().vertices);
}

TEST(GroupPath, SectionsThatCannotBeBuiltAreLeftEmpty) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Vector3> cases[] = {
        {},
        {{0, 0, 0}},
        {{1, 1, 1}, {1, 1, 1}},
        {{0, 0, 0}, {0, nan, 5}},
        {{0, 0, 0}, {0, 0, std::numeric_limits<float>::infinity()}},
    };
    for (const auto& points : cases) {
        Section s(points);
        s.object->transform().SetPosition({5, 0, 0});
        s.path->Init();
        // A failed build still counts as initialized; callers tell it apart by the empty points
        // and the zero length.
        EXPECT_TRUE(s.path->Initialized());
        EXPECT_TRUE(s.path->EvenlyPoints().empty());
        EXPECT_EQ(s.path->Length(), 0.0f);
        EXPECT_FALSE(s.holder->ShouldDraw());
        EXPECT_EQ(s.holder->drawnMesh(), nullptr);
        // The answer is the plain origin, not the object's position at x = 5, since there is no
        // local point to transform.
        EXPECT_EQ(s.path->GetPointAtTime(0.5f), Vector3{});
        // Without a last leg to take a direction from, +z is the fallback.
        EXPECT_EQ(s.path->OutDirection(), (Vector3{0, 0, 1}));
        EXPECT_TRUE(engine::IsFinite(s.path->EndPoint()));
    }
}

TEST(GroupPath, ASectionWithoutLengthPlacesNoElements) {
    Section s({{0, 0, 0}});
    engine::SceneObject& cash = s.scene.CreateObject("cash", s.object);
    auto& element = cash.AddComponent<game::GroupElement>();
    element.SetPosition(4.0f);
    // A position that no lookup would give, so a write by Init would show.
    cash.transform().SetLocalPosition({7, 7, 7});
    s.path->Init();
    EXPECT_EQ(cash.transform().localPosition(), (Vector3{7, 7, 7}));
}

TEST(GroupPath, ElementsArePlacedAtTheirDistanceAndTurnedWithTheRoad) {
    Section s(kCorner);
    s.object->transform().SetPosition({0, 0, 100});
    struct Case {
        float position;
        float fraction;
    };
    // The corner road is 20 units long by its own count, so 5 / 20 = 0.25. Distances before the
    // start or past the end are held to 0 and 1.
    const Case cases[] = {{5.0f, 0.25f}, {-3.0f, 0.0f}, {25.0f, 1.0f}, {20.0f, 1.0f}};
    std::vector<engine::SceneObject*> objects;
    for (const Case& c : cases) {
        engine::SceneObject& o = s.scene.CreateObject("element", s.object);
        o.AddComponent<game::GroupElement>().SetPosition(c.position);
        objects.push_back(&o);
    }
    // The elements must be children of the section before this call, as Init is what places them.
    s.path->Init();
    for (size_t i = 0; i < objects.size(); ++i) {
        const float f = cases[i].fraction;
        EXPECT_TRUE(Near(objects[i]->transform().position(), s.path->GetPointAtTime(f))) << i;
        EXPECT_TRUE(Same(objects[i]->transform().rotation(), s.path->GetDirectionAtTime(f))) << i;
    }
}

}  // namespace
