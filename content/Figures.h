#pragma once

#include <memory>

#include "engine/anim/AnimatorController.h"
#include "engine/draw/Color.h"

namespace engine {
class Scene;
class SceneObject;
class Transform;
}  // namespace engine

namespace content {

struct FigureLook {
    engine::Color skin;
    engine::Color shirt;
    engine::Color pants;
    engine::Color shoes;
    engine::Color hair;
};

// A figure of simple parts about 1.8 units tall standing on its object's origin, facing +z.
// Its animated joints are named "hips", "hips/legL", "hips/legR", "torso", "torso/head",
// "torso/armL" and "torso/armR" below the object that carries the animator.
engine::SceneObject& BuildFigure(engine::Scene& scene, engine::Transform* parent, const char* name,
                                 const FigureLook& look);

// The runner's states: "Orc Idle" (before play and at the finish), "Running" (blended by the
// float "Rich" between a hurried and a swaggering run), "Jump" (raises "Final" halfway),
// "Zombie Attack_3" (raises "AttackFinish" at its end), "Dying" (raises "Daying" at its end)
// and "Dance" (on the trigger "Win"); the bool "bad" slumps the run.
std::shared_ptr<const engine::AnimatorController> RunnerController();

// A pedestrian's stroll for an animator on the object holding a figure named "figure": one
// state, "Walk", played at the speed of the float "Speed".
std::shared_ptr<const engine::AnimatorController> WalkerController();

}  // namespace content
