#include "content/CameraRig.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "game/core/CameraController.h"
#include "game/core/CameraShake.h"

namespace content {

using engine::Track;

CameraRig BuildCameraRig(engine::Scene& scene, engine::Vector3 position) {
    CameraRig r;
    r.rig = &scene.CreateObject("Main Camera");
    r.rig->transform().SetPosition(position);
    r.follow = &r.rig->AddComponent<game::CameraController>();
    r.view = &scene.CreateObject(kCameraViewName, r.rig);
    r.view->SetTag(engine::Camera::kMainCameraTag);
    r.camera = &r.view->AddComponent<engine::Camera>();
    auto& animator = r.rig->AddComponent<engine::Animator>(CameraShakeController());
    r.shake = &r.rig->AddComponent<game::CameraShake>();
    r.shake->CamerShakeAnimator = &animator;
    return r;
}

std::shared_ptr<const engine::AnimatorController> CameraShakeController() {
    static const auto controller = [] {
        // Sideways and up-down jolts in the view's own axes with a little roll and pitch, each
        // weaker than the last, ending at rest. About a fifth of a unit at the start moves the
        // road a few dozen pixels: felt, without losing sight of the runner.
        auto shake = engine::AnimationClip::Make(
            "Camera Shake", 0.4f, false,
            {Track::Position(kCameraViewName, {{0, {0, 0, 0}},
                                               {0.04f, {0.24f, -0.16f, 0}},
                                               {0.09f, {-0.22f, 0.18f, 0}},
                                               {0.15f, {0.16f, 0.1f, 0}},
                                               {0.21f, {-0.12f, -0.12f, 0}},
                                               {0.27f, {0.07f, 0.06f, 0}},
                                               {0.33f, {-0.03f, -0.02f, 0}},
                                               {0.4f, {0, 0, 0}}})
                 .WithRotation({{0, {0, 0, 0}},
                                {0.04f, {-0.8f, 0, 1.6f}},
                                {0.09f, {0.7f, 0, -1.4f}},
                                {0.15f, {-0.4f, 0, 0.9f}},
                                {0.21f, {0.3f, 0, -0.5f}},
                                {0.3f, {0, 0, 0.2f}},
                                {0.4f, {0, 0, 0}}})});
        // "Still" has no clip: the view is put back to its rest placement, not to the clip's
        // last key, so no rounding of the blend can leave it a hair off the rig.
        return engine::AnimatorControllerBuilder("Camera")
            .Trigger(game::CameraShake::kTrigger)
            .State("Still", nullptr)
            .State("Shake", shake)
            .FromAnyState("Shake")
            .WhenTrigger(game::CameraShake::kTrigger)
            .CanTransitionToSelf()
            .Transition("Shake", "Still")
            .ExitTime(1.f)
            .Build();
    }();
    return controller;
}

}  // namespace content
