#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// Starts the camera's shake. What the shake looks like, and that it ends where the follow has
// put the camera, is up to the animation the animator plays on the trigger.
class CameraShake : public engine::Component {
  public:
    static constexpr const char* kTrigger = "CameraShakeTrigger";

    engine::Ref<engine::Animator> CamerShakeAnimator;

    // Without an animator the shot goes off unshaken.
    void ShakeCamera();
};

}  // namespace game
