#pragma once

namespace engine {
class ClipLibrary;
class Scene;
}  // namespace engine

namespace content {

// Starts making the game's sounds on a worker thread, so that a launch can open its window
// meanwhile. Calling it again, or after GameSounds(), does nothing.
void StartMakingSounds();

// The game's synthesised sounds, made once per launch: waits for StartMakingSounds' work, or
// makes them on the spot when it was never called.
const engine::ClipLibrary& GameSounds();

// A looping tune under the menus and the run, on an object that outlives scene loads so the
// tune runs on from one level to the next.
void BuildMusic(engine::Scene& scene);

}  // namespace content
