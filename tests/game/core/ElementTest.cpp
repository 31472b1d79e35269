/*
 * Checks how an element's distance along a road section becomes a place in the scene. Elements are
 * hung below the section's object or below one another, and their distances are summed up that
 * chain and held to the section's ends. Placement comes either from the section, whose Init,
 * InitEditor and RefreshElements go through the tree, or from UpdatePosition on one element, which
 * does nothing before the section is built or when the distance is unchanged.
 */
#include "game/core/Element.h"

#include <gtest/gtest.h>

#include "engine/math/MathTestHelpers.h"
#include "game/road/RoadFixture.h"

namespace {

using engine::Near;
using engine::SceneObject;
using engine::Vector3;
using game::GroupElement;

// A straight section 10.5 long (road points at z = 0 ... 10) with elements below it.
class ElementTest : public ::testing::Test {
  protected:
    ElementTest() : section({{0, 0, 0}, {0, 0, 10}}) {}

    GroupElement& Add(SceneObject* parent, float position) {
        SceneObject& o = section.scene.CreateObject("element", parent);
        auto& e = o.AddComponent<GroupElement>();
        e.SetPosition(position);
        return e;
    }
    // Where an element at this distance stands on the road.
    Vector3 At(float distance) {
        // The length counts 0.5 for each of 21 points while they span 10, so distance 4 stands at
        // z = 4 * 10 / 10.5, about 3.81, not at 4.
        return section.path->GetPointAtTime(RoadCreator::GroupPath::FractionOf(distance, 10.5f));
    }

    roadtest::Section section;
};

TEST_F(ElementTest, NestedGroupsAddTheirDistances) {
    GroupElement& outer = Add(section.object, 20.0f);
    GroupElement& inner = Add(&outer.gameObject(), 10.0f);
    GroupElement& item = Add(&inner.gameObject(), 3.0f);
    section.path->Init();
    EXPECT_EQ(item.Position(), 33.0f);
    EXPECT_EQ(item.LocalPosition(), 3.0f);
    EXPECT_EQ(inner.Position(), 30.0f);
    EXPECT_EQ(outer.GetLength(), 33.0f);

    // Pulled back into the section, the chain lands where its summed distance says.
    outer.SetPosition(-9.0f);
    // inner is at -9 + 10 = 1 and item at 1 + 3 = 4. The limit applies to the sum: holding outer
    // to 0 first would put item at 13, past the end.
    section.path->RefreshElements();
    EXPECT_TRUE(Near(item.transform().position(), At(4.0f)));
    EXPECT_TRUE(Near(inner.transform().position(), At(1.0f)));
    EXPECT_TRUE(Near(outer.transform().position(), At(0.0f)));
}

TEST_F(ElementTest, DistancesOffTheSectionAreHeldToItsEnds) {
    GroupElement& beyond = Add(section.object, 40.0f);
    GroupElement& before = Add(section.object, -2.0f);
    section.path->Init();
    EXPECT_TRUE(Near(beyond.transform().position(), {0, 0, 10}));
    EXPECT_TRUE(Near(before.transform().position(), {0, 0, 0}));

    beyond.SetPosition(1e30f);
    beyond.UpdatePosition();
    EXPECT_TRUE(Near(beyond.transform().position(), {0, 0, 10}));
    // NaN makes every ordering comparison false, so a plain range check can let it through; it
    // must end at the start.
    before.SetPosition(std::numeric_limits<float>::quiet_NaN());
    before.UpdatePosition();
    EXPECT_TRUE(Near(before.transform().position(), {0, 0, 0}));
}

TEST_F(ElementTest, UpdatePositionWaitsForTheSectionAndSkipsAnUnchangedDistance) {
    GroupElement& e = Add(section.object, 4.0f);
    e.transform().SetPosition({9, 9, 9});
    e.UpdatePosition();  // section not built yet
    EXPECT_EQ(e.transform().position(), (Vector3{9, 9, 9}));

    section.path->Init();
    ASSERT_TRUE(Near(e.transform().position(), At(4.0f)));
    // Nothing was recorded before the section was ready, so this one places it...
    e.transform().SetPosition({9, 9, 9});
    // Init placing the element does not count as a recorded distance, so this call still acts.
    e.UpdatePosition();
    EXPECT_TRUE(Near(e.transform().position(), At(4.0f)));
    // ...and a second with the same distance does not.
    e.transform().SetPosition({9, 9, 9});
    e.UpdatePosition();
    EXPECT_EQ(e.transform().position(), (Vector3{9, 9, 9}));
}

TEST(ElementGroups, AMovedGroupLeavesItsMembersToTheSectionsRefresh) {
    roadtest::Section corner({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    SceneObject& g = corner.scene.CreateObject("group", corner.object);
    auto& group = g.AddComponent<GroupElement>();
    group.SetPosition(2.0f);
    SceneObject& m = corner.scene.CreateObject("member", &g);
    auto& member = m.AddComponent<GroupElement>();
    member.SetPosition(1.0f);
    corner.path->InitEditor();
    // The corner section counts as 20 long, so distance 3 is fraction 0.15.
    const auto at = [&](float d) { return corner.path->GetPointAtTime(d / 20.0f); };
    ASSERT_TRUE(Near(member.transform().position(), at(3.0f)));
    const Vector3 riding = m.transform().localPosition();

    group.SetPosition(12.0f);
    // Places the group alone; its new distance is past the corner, so its turn has changed too.
    group.Init();
    EXPECT_TRUE(Near(group.transform().position(), at(12.0f)));
    // The member rode along as a child, straight on, instead of following the corner.
    EXPECT_EQ(m.transform().localPosition(), riding);
    // With a tolerance of 0.01 the member must be clearly off, not just off by rounding.
    EXPECT_FALSE(Near(member.transform().position(), at(13.0f), 1e-2f));
    corner.path->RefreshElements();
    EXPECT_TRUE(Near(member.transform().position(), at(13.0f)));
}

TEST_F(ElementTest, ADistanceOfExactlyTheStartValueIsPlacedOnlyByTheRefresh) {
    // UpdatePosition compares with a remembered distance that starts at 0.001, so this element
    // counts as placed already.
    GroupElement& e = Add(section.object, 0.001f);
    section.path->InitEditor();
    ASSERT_TRUE(Near(e.transform().position(), At(0.001f)));
    e.transform().SetPosition({9, 9, 9});
    e.UpdatePosition();
    EXPECT_EQ(e.transform().position(), (Vector3{9, 9, 9}));
    section.path->RefreshElements();
    EXPECT_TRUE(Near(e.transform().position(), At(0.001f)));
}

TEST_F(ElementTest, EachRefreshMeetsTheTreeAsItStandsThen) {
    GroupElement& group = Add(section.object, 2.0f);
    GroupElement& member = Add(&group.gameObject(), 1.0f);
    GroupElement& gone = Add(section.object, 5.0f);
    section.path->Init();
    ASSERT_TRUE(Near(member.transform().position(), At(3.0f)));

    // Made after the last refresh: the next one places it.
    GroupElement& added = Add(&group.gameObject(), 4.0f);
    // Under an object made inactive: left where it stands.
    group.gameObject().SetActive(false);
    member.transform().SetPosition({9, 9, 9});
    // Destroyed and freed: never touched again.
    section.scene.Destroy(&gone.gameObject());
    // Destroy is followed by the flush so that the object is really freed; a list of elements kept
    // from the first Init would still point at it.
    section.scene.FlushDestroyed();
    section.path->Init();
    EXPECT_EQ(member.transform().position(), (Vector3{9, 9, 9}));
    // Still unplaced, as its group is inactive; its sum is 2 + 4 = 6.
    EXPECT_FALSE(Near(added.transform().position(), At(6.0f)));

    group.gameObject().SetActive(true);
    section.path->RefreshElements();
    EXPECT_TRUE(Near(member.transform().position(), At(3.0f)));
    EXPECT_TRUE(Near(added.transform().position(), At(6.0f)));
}

TEST_F(ElementTest, GroupLengthIsTheSummedDistanceOfItsLastMember) {
    GroupElement& alone = Add(section.object, 6.0f);
    GroupElement& group = Add(section.object, 10.0f);
    for (float p : {4.0f, 12.0f, 7.0f})
        Add(&group.gameObject(), p);
    section.path->Init();
    EXPECT_EQ(alone.GetLength(), 6.0f);
    // 10 + 7 from the last member added, not 10 + 12 from the farthest.
    // ElementAnalysis::GetElementLength takes the farthest instead and leaves out the group's own
    // distance.
    EXPECT_EQ(group.GetLength(), 17.0f);
}

}  // namespace
