#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {
class CameraShake;
class PlayerController;
}  // namespace game

namespace content {

// Arms the run: the scene's pool of shots and bullets with the target finder, the runner's gun
// in its right hand, and the dressing that posts a trap enemy on every trash pile and a sign
// on every door. Call it once the director's object is made, so the dressing starts after the
// director has built the level.
void BuildCombat(engine::Scene& scene, game::PlayerController& runner, engine::SceneObject& body);

}  // namespace content
