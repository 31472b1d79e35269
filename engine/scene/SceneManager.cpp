#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/services/Log.h"

namespace engine {

bool SceneManager::Load(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        Log::Error("scene build index " + std::to_string(buildIndex) +
                   " is not in the build list (" + std::to_string(sceneCount()) + " scenes)");
        return false;
    }
    pending_ = buildIndex;
    return true;
}

bool SceneManager::ApplyPendingLoad() {
    if (pending_ < 0)
        return false;
    // From inside a hook the load waits for the frame's load point, like any other.
    if (scene_.walking())
        return false;
    const int index = pending_;
    pending_ = -1;
    scene_.Unload();
    active_ = index;
    // The builders and the handlers below call hooks: a load they ask for waits its turn.
    Scene::WalkScope walk(scene_);
    {
        Scene::BuildScope scope(scene_);
        builders_[static_cast<size_t>(index)](scene_);
    }
    // Copy: a handler may subscribe or unsubscribe while we call them.
    const std::vector<Subscriber> subscribers = subscribers_;
    for (const Subscriber& s : subscribers) {
        const bool stillThere = std::any_of(subscribers_.begin(), subscribers_.end(),
                                            [&](const Subscriber& x) { return x.id == s.id; });
        if (stillThere)
            s.handler(index);
    }
    return true;
}

int SceneManager::OnSceneLoaded(LoadedHandler handler) {
    subscribers_.push_back({nextSubscriberId_, std::move(handler)});
    return nextSubscriberId_++;
}

void SceneManager::Unsubscribe(int id) {
    std::erase_if(subscribers_, [id](const Subscriber& s) { return s.id == id; });
}

}  // namespace engine
