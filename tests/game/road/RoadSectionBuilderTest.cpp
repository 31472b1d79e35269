/*
 * Checks what BuildRoadSection makes of a road layout: the section itself, and one anchor on the
 * road per element with the item hanging below it. Most tests start from the same bent road, add
 * elements, build into a scene and compare the anchors with points the section reports for the
 * same distances. The built list is the link between the two sides, since its entries follow the
 * layout's order and lead to the anchors. Init has to run on a section before its length, points
 * or mesh are read. The last test takes the template route, where the section arrives by
 * instantiating a copy.
 */
#include "game/road/RoadSectionBuilder.h"

#include <gtest/gtest.h>

#include "engine/math/MathTestHelpers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/core/ChoiseDoorController.h"
#include "game/core/Element.h"
#include "game/road/GroupPath.h"

namespace {

using engine::Near;
using engine::SceneObject;
using engine::Vector3;
using RoadCreator::ElementKind;
using RoadCreator::ElementLayout;

// Two legs of 10 units with one right-angle bend, so distances below about 10 fall on the first
// leg and larger ones after the turn. Thickness, speed and curve are three different numbers, so a
// mix-up between them shows in the first test.
RoadCreator::RoadLayout Corner() {
    RoadCreator::RoadLayout layout;
    layout.points = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    layout.thickness = 2.0f;
    layout.speed = 7.0f;
    layout.turnCurvePercent = 0.3f;
    return layout;
}

// The sideways offset is the item's local x in an anchor that stands on the road turned with
// it, so after every placement it points to the right of travel.
Vector3 Expected(SceneObject& anchor, float offset) {
    // An offset of -2 gives the point two units to the anchor's left. The anchor's own right
    // vector is used rather than world x, because past the bend the two no longer agree.
    return anchor.transform().position() + anchor.transform().right() * offset;
}

TEST(RoadSectionBuilder, BuildsTheSectionWithTaggedItemsAtTheirOffsets) {
    RoadCreator::RoadLayout layout = Corner();
    // Each entry reads kind, distance along the road, sideways offset, door side and children. The
    // last two stay empty for items that are neither doors nor groups.
    layout.elements = {
        {ElementKind::Cash, 3.0f, 1.0f, {}, {}},   {ElementKind::Npc, 5.0f, 0.0f, {}, {}},
        {ElementKind::Ammo, 11.0f, -2.0f, {}, {}}, {ElementKind::Medkit, 12.0f, 0.0f, {}, {}},
        {ElementKind::Trash, 14.0f, 0.5f, {}, {}}, {ElementKind::Finish, 19.0f, 0.0f, {}, {}},
    };
    engine::Scene scene;
    std::vector<RoadCreator::BuiltElement> built;
    SceneObject& level = scene.CreateObject("level");
    RoadCreator::GroupPath& section =
        RoadCreator::BuildRoadSection(scene, layout, &level.transform(), &built);
    // Length, GetPointAtTime and the drawn mesh are read below, so the section is initialised
    // first.
    section.Init();

    EXPECT_EQ(section.gameObject().parent(), &level);
    EXPECT_EQ(section.points, layout.points);
    EXPECT_EQ(section.Thickness(), 2.0f);
    EXPECT_EQ(section.TurnCurvePercent(), 0.3f);
    EXPECT_EQ(section.speed, 7.0f);
    auto* renderer = section.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->drawnMesh(), nullptr);
    EXPECT_EQ(renderer->drawnMesh()->name(), "Mesh1");
    // The section carries three material slots but fills only the first two; the third is there
    // and empty. The size is asserted first so that a null from slot 2 means an empty slot and not
    // a short list.
    ASSERT_EQ(renderer->materials.size(), 3u);
    EXPECT_NE(renderer->MaterialFor(0), nullptr);
    EXPECT_NE(renderer->MaterialFor(1), nullptr);
    EXPECT_EQ(renderer->MaterialFor(2), nullptr);

    // Same order as layout.elements, because the loop uses one index for the tags, the layout and
    // the built list.
    const char* tags[] = {"Cash", "Npc", "Ammo", "Medkit", "Trash", "Finish"};
    ASSERT_EQ(built.size(), 6u);
    for (size_t i = 0; i < built.size(); ++i) {
        SceneObject& anchor = built[i].element->gameObject();
        // GetPointAtTime takes a fraction of the whole length, so the distance in units is divided
        // by it. The length is asked of the section, as the rounded corner need not measure the
        // same as the two straight legs.
        const float along = layout.elements[i].position / section.Length();
        EXPECT_TRUE(Near(anchor.transform().position(), section.GetPointAtTime(along))) << i;
        ASSERT_EQ(anchor.transform().childCount(), 1) << i;
        SceneObject& item = anchor.transform().GetChild(0)->gameObject();
        EXPECT_EQ(item.name(), tags[i]);
        // Exactly one object per item may carry the tag; a tag repeated on a child would make this
        // count 2.
        EXPECT_EQ(scene.FindAllWithTag(tags[i]).size(), 1u) << tags[i];
        EXPECT_TRUE(Near(item.transform().position(), Expected(anchor, layout.elements[i].offset)))
            << i;
    }
}

TEST(RoadSectionBuilder, DoorsStandSideBySideWithTheGoodOneWhereTheLayoutSays) {
    RoadCreator::RoadLayout layout = Corner();
    ElementLayout left{ElementKind::Doors, 4.0f, 0.0f, RoadCreator::DoorSide::Left, {}};
    // The second pair is off centre and past the bend, so side, offset and turning are tested
    // together.
    ElementLayout right{ElementKind::Doors, 15.0f, 0.5f, RoadCreator::DoorSide::Right, {}};
    layout.elements = {left, right};
    engine::Scene scene;
    std::vector<RoadCreator::BuiltElement> built;
    RoadCreator::GroupPath& section = RoadCreator::BuildRoadSection(scene, layout, nullptr, &built);
    section.Init();
    for (size_t i = 0; i < 2; ++i) {
        SceneObject& anchor = built[i].element->gameObject();
        ASSERT_EQ(anchor.transform().childCount(), 1);
        // The path starts below the anchor: its single child is DoorPair, and both doors hang
        // under doors.
        engine::Transform* doors = anchor.transform().Find("DoorPair/doors");
        ASSERT_NE(doors, nullptr);
        SceneObject* good = &doors->Find("GoodDoor")->gameObject();
        SceneObject* bad = &doors->Find("BadDoor")->gameObject();
        // The good door goes 1.5 to the named side of the pair's centre and the bad one 1.5 to the
        // other. For the left pair at offset 0 that is -1.5 and 1.5; for the right pair at offset
        // 0.5 it is 2.0 and -1.0.
        const float side = i == 0 ? -1.0f : 1.0f;
        const float offset = layout.elements[i].offset;
        EXPECT_TRUE(Near(good->transform().position(), Expected(anchor, offset + side * 1.5f)));
        EXPECT_TRUE(Near(bad->transform().position(), Expected(anchor, offset - side * 1.5f)));
    }
}

TEST(RoadSectionBuilder, GroupsCountTheirChildrenFromTheirOwnDistanceAndOffset) {
    RoadCreator::RoadLayout layout = Corner();
    ElementLayout inner{
        ElementKind::Group, 3.0f, 0.5f, {}, {{ElementKind::Cash, 1.0f, 0.25f, {}, {}}}};
    // The inner group comes after the Npc, so the expected order below also shows that children
    // keep their order and follow their group.
    ElementLayout outer{
        ElementKind::Group, 8.0f, -1.0f, {}, {{ElementKind::Npc, 2.0f, 0.0f, {}, {}}, inner}};
    layout.elements = {outer};
    engine::Scene scene;
    std::vector<RoadCreator::BuiltElement> built;
    RoadCreator::GroupPath& section = RoadCreator::BuildRoadSection(scene, layout, nullptr, &built);
    section.Init();

    struct Want {
        ElementKind kind;
        float distance;
        float offset;
    };
    // Distances and offsets add up through the nesting. The inner group is at 8 + 3 = 11 and -1 +
    // 0.5 = -0.5, and its cash at 11 + 1 = 12 and -0.5 + 0.25 = -0.25. These sums are exact in
    // binary floating point, so the loop can compare them with EXPECT_EQ.
    const Want want[] = {{ElementKind::Group, 8.0f, -1.0f},
                         {ElementKind::Npc, 10.0f, -1.0f},
                         {ElementKind::Group, 11.0f, -0.5f},
                         {ElementKind::Cash, 12.0f, -0.25f}};
    // Groups get entries of their own, so two groups and two items make four.
    ASSERT_EQ(built.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(built[i].kind, want[i].kind) << i;
        EXPECT_EQ(built[i].element->Position(), want[i].distance) << i;
        EXPECT_EQ(built[i].offset, want[i].offset) << i;
        EXPECT_TRUE(Near(built[i].element->transform().position(),
                         section.GetPointAtTime(want[i].distance / section.Length())))
            << i;
    }
    // Only the summed offset places the item: its anchor stays on the road line, and the whole
    // -0.25 is applied below that anchor.
    SceneObject& cash = built[3].element->gameObject().transform().GetChild(0)->gameObject();
    EXPECT_TRUE(
        Near(cash.transform().position(), Expected(built[3].element->gameObject(), -0.25f)));
}

// What the runner's contacts and the obstacle dressing reach for, counted up from the object
// that carries the tag: each must land on the item's root, never on the anchor.
TEST(RoadSectionBuilder, EveryDepthTheContactsUseReachesTheItemsRoot) {
    RoadCreator::RoadLayout layout = Corner();
    layout.elements = {
        {ElementKind::Cash, 3.0f, 0.0f, {}, {}},    {ElementKind::Ammo, 5.0f, 0.0f, {}, {}},
        {ElementKind::Medkit, 7.0f, 0.0f, {}, {}},  {ElementKind::Doors, 9.0f, 0.0f, {}, {}},
        {ElementKind::Trash, 11.0f, 0.0f, {}, {}},  {ElementKind::Npc, 13.0f, 0.0f, {}, {}},
        {ElementKind::Finish, 19.0f, 0.0f, {}, {}},
    };
    engine::Scene scene;
    std::vector<RoadCreator::BuiltElement> built;
    RoadCreator::BuildRoadSection(scene, layout, nullptr, &built).Init();
    // The anchor's first child is the item's root.
    const auto rootOf = [&](size_t element) -> SceneObject* {
        return &built[element].element->transform().GetChild(0)->gameObject();
    };
    // Stops at null when the chain of parents runs out, so a depth that is too large fails the
    // comparison instead of dereferencing null.
    const auto up = [](SceneObject* o, int depth) {
        for (int i = 0; i < depth && o != nullptr; ++i)
            o = o->parent();
        return o;
    };

    struct Case {
        const char* tag;
        size_t element;
        // Steps up from the tagged object to the root its contact switches off.
        int depth;
    };
    // The element column is an index into the layout above, so reordering that list means
    // renumbering here. Depth 0 for Finish says the tagged object is itself the root, while a good
    // door sits three levels below its pair.
    const Case cases[] = {
        {"Cash", 0, 1},  {"Ammo", 1, 2}, {"Medkit", 2, 2}, {"GoodDoor", 3, 3},
        {"Trash", 4, 1}, {"Npc", 5, 1},  {"Finish", 6, 0},
    };
    for (const Case& c : cases) {
        const std::vector<SceneObject*> tagged = scene.FindAllWithTag(c.tag);
        ASSERT_EQ(tagged.size(), 1u) << c.tag;
        EXPECT_EQ(up(tagged[0], c.depth), rootOf(c.element)) << c.tag;
    }

    // The bad door names its pair instead of counting up to it.
    SceneObject* bad = scene.FindWithTag("BadDoor");
    ASSERT_NE(bad, nullptr);
    auto* choice = bad->GetComponent<game::ChoiseDoorController>();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->getParent(), rootOf(3));
    EXPECT_EQ(up(bad, 3), rootOf(3));

    // What the dressing hides by index is a look of its own, never the trigger.
    SceneObject* trash = scene.FindWithTag("Trash");
    EXPECT_EQ(trash->parent()->transform().GetChild(0)->gameObject().name(), "decoration");
    for (const char* door : {"GoodDoor", "BadDoor"}) {
        SceneObject* d = scene.FindWithTag(door);
        // Asserted before GetChild(2), which needs a third child to exist.
        ASSERT_GE(d->parent()->transform().childCount(), 3) << door;
        EXPECT_EQ(d->parent()->transform().GetChild(2)->gameObject().name(), "sign") << door;
    }
    // A pedestrian walks between waypoints beside it and animates its third child.
    SceneObject* walker = scene.FindWithTag("Npc");
    // The waypoints are siblings of the tagged walker, looked up by name under their shared
    // parent.
    EXPECT_NE(walker->parent()->transform().Find("right"), nullptr);
    EXPECT_NE(walker->parent()->transform().Find("left"), nullptr);
    EXPECT_EQ(walker->transform().GetChild(2)->gameObject().name(), "figure");
}

TEST(RoadSectionBuilder, TemplateCopiesAreWholeSections) {
    engine::Scene scene;
    const engine::Template t = RoadCreator::RoadSectionTemplate("corner", Corner());
    // The copy is moved 50 along z, so the corner's last point (10, 0, 10) must come out as (10,
    // 0, 60).
    SceneObject& copy = scene.Instantiate(t, {0, 0, 50}, engine::Quaternion::Identity());
    auto* section = copy.GetComponent<RoadCreator::GroupPath>();
    ASSERT_NE(section, nullptr);
    section->Init();
    EXPECT_TRUE(Near(section->EndPoint(), {10, 0, 60}));
    EXPECT_NE(copy.GetComponent<engine::MeshRenderer>()->drawnMesh(), nullptr);
}

}  // namespace
