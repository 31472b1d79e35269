/*
 * Runs the scrolling component inside an engine and checks the texture offset it produces. The
 * speed is added once per engine frame to a material the renderer holds for itself, so another
 * renderer on the same shared material is left untouched.
 */
#include "game/core/UvScrollingAnimation.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/render/MeshRenderer.h"

namespace {

TEST(UvScrollingAnimation, ScrollsItsOwnCopyOfTheMaterialOncePerFrame) {
    engine::Engine eng;
    auto shared = engine::Material::Create("water");
    engine::SceneObject& water = eng.scene().CreateObject("water");
    auto& renderer = water.AddComponent<engine::MeshRenderer>();
    renderer.materials = {shared};
    water.AddComponent<game::UvScrollingAnimation>().UvSpeed = {0.25f, -0.5f};
    engine::SceneObject& other = eng.scene().CreateObject("other");
    other.AddComponent<engine::MeshRenderer>().materials = {shared};

    // Frame time plays no part: a long frame and a short one step alike.
    eng.Frame(1.0f / 60.0f);
    eng.Frame(0.5f);
    // The renderer's entry is a copy by now, so it is read again from the list; the local pointer
    // still names the original.
    ASSERT_NE(renderer.materials[0], shared);
    // Two frames give 2 * 0.25 = 0.5 and 2 * -0.5 = -1, both exact in binary.
    EXPECT_EQ(renderer.materials[0]->textureOffset, (engine::Vector2{0.5f, -1.0f}));
    EXPECT_EQ(renderer.materials[0]->name, "water");
    EXPECT_EQ(shared->textureOffset, engine::Vector2{});
}

TEST(UvScrollingAnimation, WithoutAMaterialThereIsNothingToScroll) {
    engine::Engine eng;
    engine::SceneObject& bare = eng.scene().CreateObject("bare");
    bare.AddComponent<game::UvScrollingAnimation>().UvSpeed = {1, 1};
    engine::SceneObject& empty = eng.scene().CreateObject("empty");
    empty.AddComponent<engine::MeshRenderer>();
    empty.AddComponent<game::UvScrollingAnimation>().UvSpeed = {1, 1};
    eng.Frame(1.0f / 60.0f);
    EXPECT_TRUE(empty.GetComponent<engine::MeshRenderer>()->materials.empty());
}

}  // namespace
