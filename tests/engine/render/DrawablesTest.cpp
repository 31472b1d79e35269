/*
 * Checks the engine's running lists of mesh renderers and labels to draw, and the world matrix
 * kept for each entry. Components enter and leave the lists as they are enabled, disabled or
 * destroyed, or as an object above them is switched, with no frame run in between.
 */
#include "engine/render/Drawables.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/WorldText.h"

using namespace engine;

namespace {

bool Listed(const Engine& e, const MeshRenderer* r) {
    const auto& list = e.drawables().meshes();
    return std::any_of(list.begin(), list.end(), [&](const auto& x) { return x.item == r; });
}

// Only what is active and enabled is listed, however it got there or left, and leaving from
// the middle keeps the rest findable.
TEST(Drawables, ListsWhatIsActiveAndEnabled) {
    Engine e;
    Scene& scene = e.scene();
    SceneObject& group = scene.CreateObject("group");
    MeshRenderer* r[4];
    for (MeshRenderer*& p : r)
        p = &scene.CreateObject("piece", &group).AddComponent<MeshRenderer>();
    auto& label = scene.CreateObject("label").AddComponent<WorldText>();
    EXPECT_EQ(e.drawables().meshes().size(), 4u);
    EXPECT_EQ(e.drawables().labels().size(), 1u);

    // Two ways out of the list: one by disabling the component, the other by switching off its own
    // object.
    r[1]->SetEnabled(false);
    r[0]->gameObject().SetActive(false);
    EXPECT_FALSE(Listed(e, r[0]));
    EXPECT_FALSE(Listed(e, r[1]));
    EXPECT_TRUE(Listed(e, r[2]) && Listed(e, r[3]));
    group.SetActive(false);
    EXPECT_TRUE(e.drawables().meshes().empty());
    group.SetActive(true);
    r[1]->SetEnabled(true);
    // Switching the group back on returns r[1], r[2] and r[3], but r[0] stays out because its own
    // object is still inactive.
    EXPECT_EQ(e.drawables().meshes().size(), 3u);
    EXPECT_FALSE(Listed(e, r[0]));

    // Destroy takes entries off the lists at once; the later FlushDestroyed must leave the
    // remaining two alone.
    scene.Destroy(&r[2]->gameObject());
    scene.Destroy(&label.gameObject());
    EXPECT_FALSE(Listed(e, r[2]));
    EXPECT_TRUE(Listed(e, r[1]) && Listed(e, r[3]));
    EXPECT_TRUE(e.drawables().labels().empty());
    scene.FlushDestroyed();
    EXPECT_EQ(e.drawables().meshes().size(), 2u);
}

TEST(Drawables, ThePlacementFollowsTheObjectAndItsParents) {
    Engine e;
    SceneObject& parent = e.scene().CreateObject("parent");
    SceneObject& child = e.scene().CreateObject("child", &parent);
    child.transform().SetLocalPosition({1, 0, 0});
    child.AddComponent<MeshRenderer>();
    // Holding a reference into the list works here because nothing is added or removed afterwards.
    const auto& entry = e.drawables().meshes().at(0);
    // Transforming the origin gives the matrix's translation, which is the object's world
    // position.
    const auto at = [&] { return Drawables::WorldOf(entry).MultiplyPoint3x4({}); };
    EXPECT_EQ(at(), (Vector3{1, 0, 0}));
    parent.transform().SetLocalPosition({0, 5, 0});
    EXPECT_EQ(at(), (Vector3{1, 5, 0}));
    child.transform().SetLocalPosition({2, 0, 0});
    EXPECT_EQ(at(), (Vector3{2, 5, 0}));
    EXPECT_EQ(at(), child.transform().position());
}

}  // namespace
