#pragma once

#include <functional>
#include <vector>

namespace engine {

class Scene;

// The build list and scene loading. A load asked for from anywhere (any hook of a frame, a
// builder, a scene-loaded handler) happens at one point of the frame, after the deferred
// destruction: every object not marked persistent is destroyed, then the scene at that index is
// built. The last load asked for before that point wins.
class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;
    using LoadedHandler = std::function<void(int buildIndex)>;
    using BuildList = std::vector<Builder>;

    explicit SceneManager(Scene& scene) : scene_(scene) {}

    // The scenes of the launch mode, by build index, chosen once at launch: a later choice
    // replaces the whole list (the scene already built stays until the next load).
    void SetBuildList(BuildList list) { builders_ = std::move(list); }
    int sceneCount() const { return static_cast<int>(builders_.size()); }
    // -1 until the first load.
    int activeIndex() const { return active_; }
    // Queues a load; false (and an error line) for an index outside the build list.
    bool Load(int buildIndex);
    bool loadPending() const { return pending_ >= 0; }
    // Carries out a queued load; the engine calls this at the end of a frame. While the scene
    // is walked it does nothing and the load stays queued.
    bool ApplyPendingLoad();

    // Called after every load with the new index. Returns an id for Unsubscribe.
    int OnSceneLoaded(LoadedHandler handler);
    void Unsubscribe(int id);

  private:
    struct Subscriber {
        int id;
        LoadedHandler handler;
    };
    Scene& scene_;
    std::vector<Builder> builders_;
    std::vector<Subscriber> subscribers_;
    int nextSubscriberId_ = 1;
    int active_ = -1;
    int pending_ = -1;
};

}  // namespace engine
