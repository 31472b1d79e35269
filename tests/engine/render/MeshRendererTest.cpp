/*
 * Checks when a mesh renderer reports itself drawable, which mesh it hands out and how its world
 * bounds follow its transform. Each test builds its own engine, adds a renderer to a fresh scene
 * object and changes the mesh, maker, materials or placement step by step, so later expectations
 * rest on the state left by earlier lines.
 */
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include "../math/MathTestHelpers.h"
#include "engine/Engine.h"

using namespace engine;

namespace {

TEST(MeshRenderer, SubMeshesWithoutAMaterialAreNotDrawn) {
    Engine engine;
    SceneObject& o = engine.scene().CreateObject("road");
    auto& r = o.AddComponent<MeshRenderer>();
    EXPECT_FALSE(r.ShouldDraw());  // no mesh yet

    auto mesh = std::make_shared<Mesh>("Mesh1");
    mesh->vertices = {{-1, 0, 0}, {1, 0, 0}, {1, 2, 4}};
    mesh->RecalculateBounds();
    r.mesh = mesh;
    auto top = Material::Create("top", Color::Gray());
    r.materials = {top, nullptr};
    // Slot 1 exists but holds null, 2 is past the end and -1 is below the start; each gives null
    // instead of failing. The empty slot does not stop the renderer as a whole from counting as
    // drawable.
    EXPECT_EQ(r.MaterialFor(0), top.get());
    EXPECT_EQ(r.MaterialFor(1), nullptr);
    EXPECT_EQ(r.MaterialFor(2), nullptr);
    EXPECT_EQ(r.MaterialFor(-1), nullptr);
    EXPECT_TRUE(r.ShouldDraw());
    r.visible = false;
    EXPECT_FALSE(r.ShouldDraw());
    r.visible = true;
    o.SetActive(false);
    EXPECT_FALSE(r.ShouldDraw());
}

// A mesh made when drawn is made once, at the first ask, and not at all when a mesh is set
// first; a null maker only clears.
TEST(MeshRenderer, AMeshMadeWhenDrawnIsMadeOnceAndOnlyWhenAskedFor) {
    Engine engine;
    auto& r = engine.scene().CreateObject("paint").AddComponent<MeshRenderer>();
    const auto made = std::make_shared<Mesh>("made");
    const auto set = std::make_shared<Mesh>("set");
    int calls = 0;
    const auto maker = [&]() -> SharedMesh {
        ++calls;
        return made;
    };

    r.mesh = set;
    r.MakeMeshWhenDrawn(maker);
    EXPECT_EQ(r.mesh, nullptr);
    // A waiting maker is enough to count as drawable, and asking must not run it, so the count is
    // still 0 on the next line.
    EXPECT_TRUE(r.ShouldDraw());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(r.drawnMesh(), made);
    EXPECT_EQ(r.drawnMesh(), made);
    EXPECT_EQ(calls, 1);

    r.MakeMeshWhenDrawn(maker);
    // A mesh assigned after the maker wins over it: the count stays at 1 from the earlier half.
    r.mesh = set;
    EXPECT_EQ(r.drawnMesh(), set);
    EXPECT_EQ(calls, 1);

    r.MakeMeshWhenDrawn(nullptr);
    EXPECT_EQ(r.drawnMesh(), nullptr);
    EXPECT_FALSE(r.ShouldDraw());
}

TEST(MeshRenderer, WorldBoundsFollowThePlacement) {
    Engine engine;
    SceneObject& o = engine.scene().CreateObject("box");
    auto& r = o.AddComponent<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    // The half sizes 1, 1 and 3 differ between x and z, so a turn that was left out would show in
    // the extents.
    mesh->vertices = {{-1, -1, -3}, {1, 1, 3}};
    mesh->RecalculateBounds();
    r.mesh = mesh;
    o.transform().SetPosition({10, 0, 0});
    o.transform().SetEulerAngles({0, 90, 0});
    o.transform().SetLocalScale({2, 1, 1});
    const Bounds b = r.WorldBounds();
    // Scaled first (x: 1 -> 2), then a quarter turn about y swaps the x and z extents.
    EXPECT_TRUE(Near(b.center, {10, 0, 0}, 1e-4f));
    EXPECT_TRUE(Near(b.extents, {3, 1, 2}, 1e-4f));
}

}  // namespace
