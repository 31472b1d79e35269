#pragma once

#include <memory>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Template.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace content {

// The armed thug the dressing posts on every trash pile: a TrapObject root with its trigger
// volume, a hooded figure ("Enemy") holding a rifle or a shotgun (drawn at random, the
// launcher's kind follows the gun), a health gauge over its head, three cloths and three
// hats to draw from. Its shots shake the scene's camera (the first CameraShake when it is made).
engine::Template TrapEnemy();

// "Rifle Idle" (a guard's sway), "Gunplay" (one shot's recoil, back to idle after) and
// "Dying" (falls back, raising "Daying" at its end).
std::shared_ptr<const engine::AnimatorController> EnemyController();

// The signs the dressing sets on the doors in place of the plain ones: a gold coin with a
// green plus on the good door, a red skull-and-cross on hazard stripes on the bad one.
engine::Template GoodDoorMarker();
engine::Template BadDoorMarker();

// Guards standing by the final scene's car, below `finalScene` (which holds the FinalFight),
// so the blast takes them with it. They stand beyond the enemies' range from the finish line:
// a runner who may no longer shoot is not left under fire while it waits for its tap.
void PostCarGuards(engine::Scene& scene, engine::SceneObject& finalScene);

}  // namespace content
