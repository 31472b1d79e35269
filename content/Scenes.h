#pragma once

namespace engine {
class SceneManager;
}

namespace content {

// Fills the build list: index 0 the loading scene, which loads index 1 as soon as it starts;
// index 1 the run scene.
void RegisterScenes(engine::SceneManager& scenes);

}  // namespace content
