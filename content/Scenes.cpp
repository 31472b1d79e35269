#include "content/Scenes.h"

#include "engine/Engine.h"

namespace content {

namespace {

// The first scene of every launch: it only hands over to the run scene.
class SceneLoader final : public engine::Component {
  public:
    void OnStart() override { engine().scenes().Load(1); }
};

void BuildLoadingScene(engine::Scene& scene) {
    scene.CreateObject("Loading").AddComponent<SceneLoader>();
}

void BuildRunScene(engine::Scene& scene) {
    scene.CreateObject("Run");
}

}  // namespace

void RegisterScenes(engine::SceneManager& scenes) {
    scenes.AddScene(BuildLoadingScene);
    scenes.AddScene(BuildRunScene);
}

}  // namespace content
