#include "game/core/CameraController.h"

#include "engine/Engine.h"

namespace game {

void CameraController::Chase(const engine::Transform& target) {
    if (!chaseEnable_)
        return;
    const float dt = engine().clock().smoothDeltaTime();
    engine::Transform& self = transform();
    // Lerp and Slerp clamp their fraction, so at 50 frames a second or slower the camera
    // lands exactly on its target.
    self.SetPosition(engine::Lerp(self.position(), target.position() + offset, velocity * dt));
    self.SetRotation(engine::Slerp(self.rotation(), target.rotation(), smoothRotate * dt));
}

void CameraController::ChaseImmediate(const engine::Transform& target) {
    engine::Transform& self = transform();
    self.SetPosition(target.position() + offset);
    self.SetRotation(target.rotation());
}

}  // namespace game
