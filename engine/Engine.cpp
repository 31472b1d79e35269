#include "engine/Engine.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {

// A level load frees a scene and builds the next, megabytes each way. Left to itself the heap
// hands its freed top back to the system at the unload and faults the same pages in again,
// zeroed, while the next level is built; and a block past its mapping threshold is mapped and
// unmapped anew at every load. Both are kept instead: the next level needs them as much.
void KeepFreedMemory() {
#if defined(__GLIBC__)
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        return true;
    }();
    (void)once;
#endif
}

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(config), random_(config.seed), scene_(this), scenes_(scene_) {
    KeepFreedMemory();
}

Engine::~Engine() {
    scene_.Clear();
    // Nothing reaches a service from here on, so none can find another already gone.
    services_.clear();
    systems_.clear();
    while (!owned_.empty()) {
        const Owned last = owned_.back();
        owned_.pop_back();
        last.destroy(last.pointer);
    }
}

void Engine::Discard(const void* service) {
    auto it = std::find_if(owned_.begin(), owned_.end(),
                           [service](const Owned& o) { return o.pointer == service; });
    if (it == owned_.end())
        return;
    const Owned owned = *it;
    owned_.erase(it);
    std::erase_if(services_, [service](const Service& s) { return s.pointer == service; });
    if (owned.system != nullptr)
        RemoveSystem(owned.system);
    owned.destroy(owned.pointer);
}

void Engine::AddSystem(EngineSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) {
        systems_.push_back(system);
    }
}

void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(systems_, system);
}

bool Engine::LoadNow(int buildIndex) {
    if (!scenes_.Load(buildIndex))
        return false;
    // Asked for from a hook: the scene is being walked, so the load waits for the frame's
    // load point.
    if (scene_.walking())
        return true;
    return scenes_.ApplyPendingLoad();
}

void Engine::Frame(float dt) {
    {
        // Every hook of the frame runs inside this scope, so none can free the tree under a
        // walk; what they ask for happens below.
        Scene::WalkScope walk(scene_);
        if (paused_) {
            RunPausedHooks();
        } else {
            RunHooks(dt);
        }
    }
    scene_.FlushDestroyed();
    scenes_.ApplyPendingLoad();
}

void Engine::RunPausedHooks() {
    clock_.TickPaused();
    input_.BeginFrame();
    for (size_t i = 0; i < systems_.size(); ++i) {
        if (systems_[i]->RunsWhilePaused())
            systems_[i]->LateFrame(0.0f);
    }
}

void Engine::RunHooks(float dt) {
    clock_.Tick(dt);
    input_.BeginFrame();
    scene_.StartPending();
    scene_.RunFrame();
    scene_.timers().Advance(clock_.time());
    scene_.tweens().Advance(clock_.deltaTime());

    const double step = config_.fixedStep;
    accumulator_ += clock_.deltaTime();
    stepsLastFrame_ = 0;
    while (accumulator_ >= step && stepsLastFrame_ < config_.maxStepsPerFrame) {
        scene_.RunPhysicsStep();
        for (size_t i = 0; i < systems_.size(); ++i)
            systems_[i]->FixedStep(config_.fixedStep);
        accumulator_ -= step;
        ++stepsLastFrame_;
    }
    if (accumulator_ >= step)
        accumulator_ = 0.0;

    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->LateFrame(clock_.deltaTime());
}

}  // namespace engine
