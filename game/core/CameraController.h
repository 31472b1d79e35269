#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace game {

// Trails the runner's follow point: each chase eases the camera's world position toward the
// target plus a fixed world-axis offset, then its rotation toward the target's, at rates
// scaled by the smoothed frame time. No smoothing state is kept between frames.
class CameraController : public engine::Component {
  public:
    float velocity = 50.f;
    float smoothRotate = 50.f;
    // In world axes: it does not turn with the target.
    engine::Vector3 offset;

    bool ChaseEnable() const { return chaseEnable_; }
    void SetChaseEnable(bool enable) { chaseEnable_ = enable; }

    void Chase(const engine::Transform& target);
    void ChaseImmediate(const engine::Transform& target);

  private:
    bool chaseEnable_ = true;
};

}  // namespace game
