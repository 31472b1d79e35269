#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "support/CountingScene.h"

namespace {

// One whole engine frame over 1,000 objects with two components each.
void BM_Frame1000Objects(benchmark::State& state) {
    engine::Engine engine;
    testsupport::BuildBusyScene(engine.scene(), 1000);
    engine.Frame(1.f / 60.f);
    for (auto _ : state)
        engine.Frame(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_Frame1000Objects);

void BM_FindAllWithTag(benchmark::State& state) {
    engine::Engine engine;
    testsupport::BuildBusyScene(engine.scene(), 1000);
    std::vector<engine::SceneObject*> found;
    found.reserve(200);
    for (auto _ : state) {
        found.clear();
        engine.scene().FindAllWithTag("Cash", found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK(BM_FindAllWithTag);

void BM_FindWithTagFirst(benchmark::State& state) {
    engine::Engine engine;
    testsupport::BuildBusyScene(engine.scene(), 1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.scene().FindWithTag("Cash"));
}
BENCHMARK(BM_FindWithTagFirst);

class Lone final : public engine::Component {};

// A lookup by type, as the game makes on a pick-up, of the one component of its kind, on the
// last of 1,000 objects: the scene's index answers without asking every component for it.
void BM_FindObjectOfTypeLast(benchmark::State& state) {
    engine::Engine engine;
    testsupport::BuildBusyScene(engine.scene(), 1000);
    engine.scene().CreateObject("last").AddComponent<Lone>();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.scene().FindObjectOfType<Lone>());
}
BENCHMARK(BM_FindObjectOfTypeLast);

// GetComponent of a type the object lacks, behind the four it has, as interface code asks
// each frame of every parent: the casts are remembered per concrete type.
void BM_GetComponentMissing(benchmark::State& state) {
    engine::Engine engine;
    engine::SceneObject& o = engine.scene().CreateObject("o");
    o.AddComponent<testsupport::Spinner>();
    o.AddComponent<testsupport::Drifter>();
    o.AddComponent<testsupport::Spinner>();
    o.AddComponent<testsupport::Drifter>();
    for (auto _ : state)
        benchmark::DoNotOptimize(o.GetComponent<Lone>());
}
BENCHMARK(BM_GetComponentMissing);

class Idle final : public engine::Component {
  public:
    void OnStart() override { ++started; }
    void OnFrame() override { ++frames; }
    long started = 0;
    long frames = 0;
};

// A frame of the same scene with N inactive objects that never started (hidden scenery, a
// pool's unused copies): waiting for their start, they cost nothing per frame.
void BM_FrameWithInactiveUnstarted(benchmark::State& state) {
    engine::Engine engine;
    testsupport::BuildBusyScene(engine.scene(), 1000);
    for (int64_t i = 0; i < state.range(0); ++i) {
        engine::SceneObject& o = engine.scene().CreateObject("hidden");
        o.AddComponent<Idle>();
        o.AddComponent<Idle>();
        o.SetActive(false);
    }
    engine.Frame(1.f / 60.f);
    for (auto _ : state)
        engine.Frame(1.f / 60.f);
}
BENCHMARK(BM_FrameWithInactiveUnstarted)->ArgName("inactive")->Arg(0)->Arg(300);

}  // namespace
