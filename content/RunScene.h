#pragma once

namespace engine {
class Scene;
}

namespace content {

struct GameContent;

// The run: director and level generator, the runner named "Player" with its body as first
// child and its camera follow point, the camera with its controller.
void BuildRunScene(engine::Scene& scene, const GameContent& content);

}  // namespace content
