#pragma once

#include <memory>

#include "engine/anim/AnimatorController.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {
class CameraController;
class CameraShake;
}  // namespace game

namespace content {

// The run's camera in two parts: the follow moves the rig, and the shake moves only the view
// below it, which carries the camera. The view rests at the rig's own placement, so once a
// shake is over the camera stands exactly where the follow put it.
struct CameraRig {
    engine::SceneObject* rig = nullptr;
    engine::SceneObject* view = nullptr;
    engine::Camera* camera = nullptr;
    game::CameraController* follow = nullptr;
    game::CameraShake* shake = nullptr;
};

inline constexpr const char* kCameraViewName = "View";

CameraRig BuildCameraRig(engine::Scene& scene, engine::Vector3 position);

// "Still" holds the view at rest; the trigger "CameraShakeTrigger" plays "Shake" (from its
// start, also mid-shake), which jolts the view and dies away, then goes back to "Still".
std::shared_ptr<const engine::AnimatorController> CameraShakeController();

}  // namespace content
