#include "engine/Engine.h"

#include <algorithm>

namespace engine {

Engine::Engine(EngineConfig config)
    : config_(config), random_(config.seed), scene_(this), scenes_(scene_) {}

Engine::~Engine() = default;

void Engine::AddSystem(EngineSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) {
        systems_.push_back(system);
    }
}

void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(systems_, system);
}

bool Engine::LoadNow(int buildIndex) {
    return scenes_.Load(buildIndex) && scenes_.ApplyPendingLoad();
}

void Engine::Frame(float dt) {
    if (paused_) {
        clock_.TickPaused();
        input_.BeginFrame();
        for (size_t i = 0; i < systems_.size(); ++i) {
            if (systems_[i]->RunsWhilePaused())
                systems_[i]->LateFrame(0.0f);
        }
        scene_.FlushDestroyed();
        scenes_.ApplyPendingLoad();
        return;
    }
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
    scene_.FlushDestroyed();
    scenes_.ApplyPendingLoad();
}

}  // namespace engine
