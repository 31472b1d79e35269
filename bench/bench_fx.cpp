#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleSystem.h"

namespace {

// The particle pass over N local-space emitters, each five parents deep (a muzzle flash on a
// gun in a hand on a figure), all of them idle: no particles, not playing. Idle emitters cost
// the pass no look at their placement, so the pass stays about as cheap as the bare loop.
void BM_IdleEmitters(benchmark::State& state) {
    engine::ParticleSystem system;
    engine::Engine engine;
    engine.Provide(&system);
    {
        engine::Scene::BuildScope scope(engine.scene());
        for (int64_t i = 0; i < state.range(0); ++i) {
            engine::Transform* parent = nullptr;
            for (int depth = 0; depth < 5; ++depth) {
                engine::SceneObject& o = engine.scene().CreateObject("part");
                o.transform().SetParent(parent, false);
                o.transform().SetLocalPosition({0.1f, 0.2f, 0.3f});
                parent = &o.transform();
            }
            engine::SceneObject& flash = engine.scene().CreateObject("flash");
            flash.transform().SetParent(parent, false);
            auto& emitter = flash.AddComponent<engine::ParticleEmitter>();
            emitter.settings.playOnActivate = false;
            emitter.settings.space = engine::SimulationSpace::Local;
        }
    }
    engine.Frame(1.f / 60.f);
    for (auto _ : state) {
        // A moved root makes every placement below it stale, as a running figure does.
        engine.scene().roots().front()->transform().Translate({0.f, 0.f, 0.01f});
        system.LateFrame(1.f / 60.f);
    }
    state.counters["emitters"] = system.emitterCount();
}
BENCHMARK(BM_IdleEmitters)->ArgName("emitters")->Arg(100);

// The particle pass over N world-space trails that never stop (a runner's dust, a flame):
// about twenty particles alive in each, ageing, moving, shrinking and fading, a few born and
// a few dying every frame. Undrawn (a headless run), the same pass keeps only their clocks.
void LiveTrails(benchmark::State& state, bool drawn) {
    engine::ParticleSystem system;
    system.SetDrawn(drawn);
    engine::Engine engine;
    engine.Provide(&system);
    {
        engine::Scene::BuildScope scope(engine.scene());
        for (int64_t i = 0; i < state.range(0); ++i) {
            engine::SceneObject& o = engine.scene().CreateObject("trail");
            o.transform().SetLocalPosition({static_cast<float>(i), 0.f, 0.f});
            auto& emitter = o.AddComponent<engine::ParticleEmitter>();
            engine::EmitterSettings& s = emitter.settings;
            s.maxParticles = 32;
            s.rate = 50.f;
            s.loop = true;
            s.lifetime = {0.3f, 0.5f};
            s.speed = {0.5f, 1.f};
            s.startSize = 0.2f;
            s.endSize = 0.02f;
            s.startColor = engine::Color{1.f, 0.8f, 0.5f, 1.f};
            s.endColor = engine::Color{0.4f, 0.4f, 0.4f, 0.f};
            s.gravityFactor = 0.2f;
        }
    }
    for (int i = 0; i < 60; ++i)
        engine.Frame(1.f / 60.f);
    for (auto _ : state)
        system.LateFrame(1.f / 60.f);
    state.counters["particles"] = system.particleCount();
}
void BM_LiveTrails(benchmark::State& state) {
    LiveTrails(state, true);
}
BENCHMARK(BM_LiveTrails)->ArgName("emitters")->Arg(50);
void BM_UndrawnTrails(benchmark::State& state) {
    LiveTrails(state, false);
}
BENCHMARK(BM_UndrawnTrails)->ArgName("emitters")->Arg(50);

}  // namespace
