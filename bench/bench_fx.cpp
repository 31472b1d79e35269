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

}  // namespace
