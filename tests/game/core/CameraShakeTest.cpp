/*
 * Shakes a camera first without and then with an animator linked, and checks that the trigger is
 * set on the linked one.
 */
#include "game/core/CameraShake.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/anim/AnimatorControllerBuilder.h"

namespace {

TEST(CameraShake, FiresTheShakeTriggerOnItsAnimatorAndGoesOffQuietlyWithoutOne) {
    engine::Engine engine;
    engine::SceneObject& camera = engine.scene().CreateObject("camera");
    auto& shake = camera.AddComponent<game::CameraShake>();
    // Nothing is linked yet; the call just has to return.
    shake.ShakeCamera();

    auto& animator =
        camera.AddComponent<engine::Animator>(engine::AnimatorControllerBuilder("camera")
                                                  .Trigger("CameraShakeTrigger")
                                                  .State("Still", nullptr)
                                                  .Build());
    shake.CamerShakeAnimator = &animator;
    EXPECT_FALSE(animator.IsTriggerSet("CameraShakeTrigger"));
    shake.ShakeCamera();
    // No frame runs in between, so no transition can use up the trigger first.
    EXPECT_TRUE(animator.IsTriggerSet("CameraShakeTrigger"));
}

}  // namespace
