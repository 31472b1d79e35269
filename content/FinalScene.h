#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace content {

// The scene past the finish line, under `anchor` (the finish's place on the road): the car the
// final blast wrecks, its wreck, the blast and the failed blast, and a rocket on its launcher,
// held by a FinalFight on the scene's root.
void BuildFinalScene(engine::Scene& scene, engine::SceneObject& anchor);

}  // namespace content
