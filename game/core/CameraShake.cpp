/*
 * Passes a shake request on as a single animator trigger.
 */
#include "game/core/CameraShake.h"

namespace game {

void CameraShake::ShakeCamera() {
    if (engine::Animator* animator = CamerShakeAnimator.get())
        animator->SetTrigger(kTrigger);
}

}  // namespace game
