#include "game/player/PlayerController.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"

using namespace game;

namespace {

// A runner at the origin facing +z with its body as first child, and a camera behind it.
class Steering : public ::testing::Test {
  protected:
    Steering() : input(&engine.input()) {
        engine.input().SetSource(&input);
        engine::Scene& scene = engine.scene();
        engine::SceneObject& camObject = scene.CreateObject("camera");
        camObject.transform().SetPosition({0, 4, -6});
        camera = &camObject.AddComponent<engine::Camera>();
        engine::SceneObject& player = scene.CreateObject("Player");
        body = &scene.CreateObject("body", &player);
        runner = &player.AddComponent<PlayerController>();
        runner->mainCamera = camera;
    }
    // One frame: the runner's start on the first, then one steering step.
    void Step(float dt = 1.f / 60.f) {
        engine.Frame(dt);
        runner->DoFrame();
    }
    float BodyX() const { return body->transform().localPosition().x; }
    // The body offset a drag from x0 to x1 (pixels, at mid height) asks for.
    float DragOffset(float x0, float x1) const {
        const float w0 = camera->ScreenToWorldPoint({x0, 640, 5.5f}).x;
        const float w1 = camera->ScreenToWorldPoint({x1, 640, 5.5f}).x;
        return (w1 - w0) * 2.2f;
    }

    engine::Engine engine;
    engine::ScriptedInputSource input;
    engine::Camera* camera;
    engine::SceneObject* body;
    PlayerController* runner;
};

TEST_F(Steering, DragsAreRelativeAndHeldWithinTwoUnits) {
    Step();  // start: no pointer yet
    ASSERT_EQ(runner->head.get(), body);
    const float small = DragOffset(360, 400);
    ASSERT_GT(small, 0.1f);
    ASSERT_LT(small, 1.f);

    // 1/45 s or longer closes the whole gap in one step.
    const float slow = 1.f / 45.f;
    for (int i = 0; i < 12; ++i)
        Step(slow);
    input.PointerDown(input.frame(), {360, 640});
    Step(slow);
    input.PointerMove(input.frame(), {400, 640});
    Step(slow);
    EXPECT_NEAR(BodyX(), small, 1e-4f);
    input.PointerUp(input.frame());
    Step(slow);
    EXPECT_NEAR(BodyX(), small, 1e-4f);  // stops where it is

    // A second drag starts from where the body is, and the two add up.
    input.PointerDown(input.frame(), {360, 640});
    Step(slow);
    input.PointerMove(input.frame(), {400, 640});
    Step(slow);
    EXPECT_NEAR(BodyX(), 2 * small, 1e-4f);

    // However far the finger goes, the target stops at the edge.
    input.PointerMove(input.frame(), {5000, 640});
    Step(slow);
    EXPECT_FLOAT_EQ(BodyX(), 2.f);
    input.PointerMove(input.frame(), {-5000, 640});
    Step(slow);
    EXPECT_FLOAT_EQ(BodyX(), -2.f);
}

TEST_F(Steering, AtNinetyFramesASecondHalfTheGapClosesPerStep) {
    const float fast = 1.f / 90.f;
    for (int i = 0; i < 12; ++i)
        Step(fast);
    input.PointerDown(input.frame(), {360, 640});
    Step(fast);
    input.PointerMove(input.frame(), {5000, 640});
    Step(fast);
    EXPECT_NEAR(BodyX(), 1.f, 1e-4f);
    Step(fast);
    EXPECT_NEAR(BodyX(), 1.5f, 1e-4f);
}

TEST_F(Steering, NoControlMeansTheBodyIsNotWritten) {
    Step();
    body->transform().SetLocalPosition({0.7f, 0.3f, 1.f});
    runner->canControll = false;
    input.PointerDown(input.frame(), {360, 640});
    Step();
    EXPECT_EQ(body->transform().localPosition(), engine::Vector3(0.7f, 0.3f, 1.f));
    runner->canControll = true;
    Step();
    // Steering writes the offset it keeps and the height of the step before; z stays.
    EXPECT_EQ(body->transform().localPosition().z, 1.f);
}

TEST_F(Steering, MoveToAndTheFirstRunnerStays) {
    runner->MoveTo({3, 4});
    EXPECT_EQ(runner->transform().position(), engine::Vector3(3, 4, 0));
    EXPECT_EQ(PlayerController::instance.get(), runner);
    auto& second = engine.scene().CreateObject("second").AddComponent<PlayerController>();
    EXPECT_EQ(PlayerController::instance.get(), runner);
    engine.scene().Destroy(&runner->gameObject());
    EXPECT_EQ(PlayerController::instance.get(), nullptr);
    (void)second;
}

}  // namespace

namespace {

// A runner travelling along its heading with the camera riding behind it, as in a run: the
// finger's sideways travel is measured along the runner's own right.
TEST(SteeringOnAnyHeading, AStillFingerHoldsTheLineAndADragMovesTheSameWay) {
    float offsetAtZero = 0.f;
    for (float heading : {0.f, 90.f, 270.f}) {
        SCOPED_TRACE(heading);
        engine::Engine engine;
        engine::ScriptedInputSource input(&engine.input());
        engine.input().SetSource(&input);
        engine::Scene& scene = engine.scene();
        engine::SceneObject& player = scene.CreateObject("Player");
        engine::SceneObject& body = scene.CreateObject("body", &player);
        engine::SceneObject& camObject = scene.CreateObject("camera", &player);
        camObject.transform().SetLocalPosition({0, 4, -6});
        auto& runner = player.AddComponent<PlayerController>();
        runner.mainCamera = &camObject.AddComponent<engine::Camera>();
        player.transform().SetPositionAndRotation({30, 0, -40},
                                                  engine::Quaternion::Euler(0, heading, 0));
        const auto step = [&] {
            engine.Frame(1.f / 45.f);
            player.transform().Translate(player.transform().forward() * 0.3f);
            runner.DoFrame();
        };
        step();
        input.PointerDown(input.frame(), {360, 640});
        for (int i = 0; i < 40; ++i)
            step();
        EXPECT_NEAR(body.transform().localPosition().x, 0.f, 1e-3f) << "a still finger";
        input.PointerMove(input.frame(), {400, 640});
        step();
        step();
        const float offset = body.transform().localPosition().x;
        EXPECT_GT(offset, 0.1f) << "right on the screen is the runner's right";
        if (heading == 0.f)
            offsetAtZero = offset;
        EXPECT_NEAR(offset, offsetAtZero, 1e-3f);
    }
}

}  // namespace
