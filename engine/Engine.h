#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/EngineSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Drawables.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Random.h"
#include "engine/time/FrameClock.h"

namespace engine {

class KeyValueStore;

struct EngineConfig {
    // 50 Hz, whatever the display rate.
    float fixedStep = 0.02f;
    // A long frame runs at most this many steps; the backlog beyond is dropped, so a stall
    // slows the game down instead of freezing it in catch-up.
    int maxStepsPerFrame = 8;
    uint64_t seed = 0;
};

// The frame loop and the services every component reaches through Component::engine().
// One frame: input, pending starts, OnFrame, timers and tweens, fixed physics steps, late
// systems (animators), deferred destruction, then a scene load if one was asked for.
class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Scene& scene() { return scene_; }
    SceneManager& scenes() { return scenes_; }
    FrameClock& clock() { return clock_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Timers& timers() { return scene_.timers(); }
    Tweens& tweens() { return scene_.tweens(); }
    const EngineConfig& config() const { return config_; }
    // What the renderer draws; filled by the components themselves.
    Drawables& drawables() { return drawables_; }
    const Drawables& drawables() const { return drawables_; }

    // The saved-progress store; null when the application runs without one.
    KeyValueStore* store() const { return store_; }
    void SetStore(KeyValueStore* store) { store_ = store; }

    // Makes a service the engine owns (physics world, mixer, interface...), found by type T.
    // One that is an EngineSystem also runs in the frame, in the order the systems were made.
    // At shutdown the scene goes first, while every service its last hooks call on is still
    // there; then the services, the last made first.
    template <class T, class... Args>
    T& Create(Args&&... args);
    // The same for a service made elsewhere (a device chosen by the application).
    template <class T>
    T& Adopt(std::unique_ptr<T> service);
    // Destroys a service made by Create before shutdown (a device another one replaces),
    // withdrawing it from the frame and from every type it was provided as.
    void Discard(const void* service);

    // Services owned elsewhere, or an owned one under another type (an interface it
    // implements). Provide null to withdraw one. Find gives null when none was provided.
    template <class T>
    void Provide(T* service);
    template <class T>
    T* Find() const;

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // Loads a scene at once between frames. Asked for from inside the frame (any hook), it is
    // queued like SceneManager::Load and happens at the frame's load point. False for an index
    // outside the build list.
    bool LoadNow(int buildIndex);
    void Frame(float dt);
    // While paused a frame reads the input and runs only the systems that run while paused;
    // no component hook, timer, physics step or animator moves, and game time stands still.
    // Destruction and scene loads asked for meanwhile still happen at the frame's end.
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    // Asks the application to end the launch after this frame, as closing the window does.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    int physicsStepsLastFrame() const { return stepsLastFrame_; }

  private:
    // The frame up to the deferred destruction: every hook runs in here.
    void RunHooks(float dt);
    void RunPausedHooks();
    template <class T>
    static const void* TypeKey() {
        static const char key = 0;
        return &key;
    }
    struct Service {
        const void* type;
        void* pointer;
    };
    struct Owned {
        void* pointer;
        void (*destroy)(void*);
        EngineSystem* system;
    };

    EngineConfig config_;
    std::vector<Service> services_;
    // In the order made.
    std::vector<Owned> owned_;
    FrameClock clock_;
    Input input_;
    Random random_;
    KeyValueStore* store_ = nullptr;
    std::vector<EngineSystem*> systems_;
    double accumulator_ = 0.0;
    int stepsLastFrame_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
    Drawables drawables_;
    // Last, so the scene goes first: its OnDestroyed hooks may still use the services above.
    Scene scene_;
    SceneManager scenes_;
};

template <class T, class... Args>
T& Engine::Create(Args&&... args) {
    return Adopt(std::make_unique<T>(std::forward<Args>(args)...));
}

template <class T>
T& Engine::Adopt(std::unique_ptr<T> owned) {
    T* service = owned.release();
    EngineSystem* system = nullptr;
    if constexpr (std::is_base_of_v<EngineSystem, T>)
        system = service;
    owned_.push_back({service, [](void* p) { delete static_cast<T*>(p); }, system});
    Provide<T>(service);
    if (system != nullptr)
        AddSystem(system);
    return *service;
}

template <class T>
void Engine::Provide(T* service) {
    for (Service& s : services_) {
        if (s.type == TypeKey<T>()) {
            s.pointer = service;
            return;
        }
    }
    services_.push_back({TypeKey<T>(), service});
}

template <class T>
T* Engine::Find() const {
    // Where this type was found last, in any engine: the slot is looked at first and trusted
    // only if it still holds the type, so no change to the list can make it answer wrong.
    static size_t hint = 0;
    if (hint < services_.size() && services_[hint].type == TypeKey<T>())
        return static_cast<T*>(services_[hint].pointer);
    for (size_t i = 0; i < services_.size(); ++i) {
        if (services_[i].type == TypeKey<T>()) {
            hint = i;
            return static_cast<T*>(services_[i].pointer);
        }
    }
    return nullptr;
}

}  // namespace engine
