/*
 * Checks how a GroundPlane component writes its height and colour into the shared RenderSettings.
 * The changes are looked at after an engine frame, and when two planes exist the later one holds
 * the ground until it goes away.
 */
#include "engine/render/GroundPlane.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/render/RenderSettings.h"

using namespace engine;

namespace {

TEST(GroundPlane, LaysTheGroundWhileActiveAndOnlyItsHolderTakesItAway) {
    // Declared before the engine, so it is destroyed after the engine that was given its address.
    RenderSettings settings;
    Engine engine;
    engine.Provide(&settings);
    SceneObject& a = engine.scene().CreateObject("ground a");
    a.transform().SetLocalPosition({3, -5, 2});
    a.AddComponent<GroundPlane>().color = Color::Red();
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(settings.ground);
    // Only the object's height counts; its x and z play no part in the settings.
    EXPECT_EQ(settings.groundHeight, -5.0f);
    EXPECT_EQ(settings.groundColor, Color::Red());

    // It follows its object.
    a.transform().SetLocalPosition({0, -7, 0});
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(settings.groundHeight, -7.0f);

    // A second plane takes over; the first going away leaves the second's ground.
    SceneObject& b = engine.scene().CreateObject("ground b");
    b.transform().SetLocalPosition({0, 1, 0});
    b.AddComponent<GroundPlane>().color = Color::Blue();
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(settings.groundHeight, 1.0f);
    // Plane a no longer holds the ground, so switching it off must not clear what b wrote.
    a.SetActive(false);
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(settings.ground);
    EXPECT_EQ(settings.groundColor, Color::Blue());

    // Its holder destroyed, the ground is gone.
    engine.scene().Destroy(&b);
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(settings.ground);
}

}  // namespace
