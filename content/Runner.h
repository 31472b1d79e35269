#pragma once

namespace engine {
class Scene;
class SceneObject;
class WorldText;
}  // namespace engine

namespace content {

struct RunnerParts {
    // The figure under "Player" that steers sideways, with the animator and the collider.
    engine::SceneObject* body = nullptr;
    // The status word floating over the runner's head.
    engine::WorldText* status = nullptr;
    // Where the ladder's fill hangs, just under the status word.
    engine::SceneObject* gaugeAnchor = nullptr;
};

// The runner's figure below `player`, dressed for every rung of the money ladder: the
// animator's "Rich" both straightens the run and puts the clothes on, from a patched grey tee
// and scuffed shoes (0) to a dark suit with a red tie, gold chain, shades and top hat (1).
RunnerParts BuildRunner(engine::Scene& scene, engine::SceneObject& player);

}  // namespace content
