#pragma once

#include <memory>

namespace engine {
class Scene;
}

namespace content {

struct GameContent;

// The run: director and level generator, the runner named "Player" with its body as first
// child and its camera follow point, the camera with its controller.
void BuildRunScene(engine::Scene& scene, std::shared_ptr<const GameContent> content);

}  // namespace content
