#pragma once

namespace engine {
class ClipLibrary;
class Scene;
}  // namespace engine

namespace content {

// The game's synthesised sounds, made once per launch.
const engine::ClipLibrary& GameSounds();

// A looping tune under the menus and the run, on an object that outlives scene loads so the
// tune runs on from one level to the next.
void BuildMusic(engine::Scene& scene);

}  // namespace content
