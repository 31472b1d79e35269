/*
 * Checks how a camera closes in on a target's position and rotation. Chase covers a share of the
 * gap that depends on the smoothed frame time, so the tests first run frames of constant length;
 * ChaseImmediate covers all of it. Frames by themselves do not move the camera, so each result
 * comes from the calls made here.
 */
#include "game/core/CameraController.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace game;

namespace {

TEST(CameraController, EasesTowardTheTargetAtTheSmoothedFrameRate) {
    struct Case {
        float dt;
        float closed;  // share of the gap closed in one chase
    };
    // The share is dt / 0.02, capped at 1: 1/60 s gives 5/6 and 0.05 s still gives 1.
    const Case cases[] = {{0.02f, 1.f}, {0.05f, 1.f}, {1.f / 60.f, 5.f / 6.f}, {0.01f, 0.5f}};
    for (const Case& c : cases) {
        engine::Engine engine;
        auto& cam = engine.scene().CreateObject("cam").AddComponent<CameraController>();
        cam.offset = {0, 3, -6};
        engine::SceneObject& target = engine.scene().CreateObject("target");
        target.transform().SetPosition({10, 0, 20});
        target.transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
        for (int i = 0; i < 12; ++i)
            engine.Frame(c.dt);  // fill the smoothing window

        cam.Chase(target.transform());
        // The camera starts at the origin and heads for target plus offset, (10, 3, 14). At a
        // share of 5/6 the 90 degree turn has 15 left.
        const engine::Vector3 p = cam.transform().position();
        EXPECT_NEAR(p.x, 10.f * c.closed, 1e-4f) << c.dt;
        EXPECT_NEAR(p.y, 3.f * c.closed, 1e-4f) << c.dt;
        EXPECT_NEAR(p.z, 14.f * c.closed, 1e-4f) << c.dt;
        EXPECT_NEAR(engine::Angle(cam.transform().rotation(), target.transform().rotation()),
                    90.f * (1.f - c.closed), 1e-2f)
            << c.dt;
    }
}

TEST(CameraController, OffsetStaysInWorldAxesAndTheSwitchHolds) {
    engine::Engine engine;
    auto& cam = engine.scene().CreateObject("cam").AddComponent<CameraController>();
    cam.offset = {0, 3, -6};
    engine::SceneObject& target = engine.scene().CreateObject("target");
    target.transform().SetPosition({4, 1, 9});
    target.transform().SetRotation(engine::Quaternion::Euler(0, -70, 0));
    for (int i = 0; i < 5; ++i)
        engine.Frame(0.02f);

    cam.Chase(target.transform());
    // (4, 1, 9) plus (0, 3, -6); the target's yaw of -70 does not swing the offset.
    EXPECT_EQ(cam.transform().position(), engine::Vector3(4, 4, 3));

    cam.SetChaseEnable(false);
    target.transform().SetPosition({0, 0, 0});
    cam.Chase(target.transform());
    EXPECT_EQ(cam.transform().position(), engine::Vector3(4, 4, 3));
    // The switch holds back Chase but not this call.
    cam.ChaseImmediate(target.transform());
    EXPECT_EQ(cam.transform().position(), engine::Vector3(0, 3, -6));
    EXPECT_TRUE(engine::SameRotation(cam.transform().rotation(), target.transform().rotation()));
}

}  // namespace
