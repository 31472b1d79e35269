#include <benchmark/benchmark.h>

#include "support/alloc/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "content/Scenes.h"
#include "game/core/Gameplay.h"
#include "game/ui/SaveKeys.h"
#include "support/RunFixture.h"

namespace {

std::vector<RoadCreator::RoadLayout> ShippedLayouts() {
    std::vector<std::string> errors;
    return content::LoadLevelLayouts(content::DefaultLevelsDir(), content::kLevelCount, errors);
}

// Loading the run scene again, as the next level or a retry does, with the longest layout:
// the old scene goes, the new one is built, and its first frame generates the level.
void BM_LoadRunScene(benchmark::State& state) {
    testsupport::RunFixture fixture(ShippedLayouts());
    game::save::WriteInt(*fixture.store, game::save::CurrentLevel, 28);
    fixture.Load();
    fixture.Frame();
    for (auto _ : state) {
        fixture.engine().LoadNow(1);
        fixture.Frame();
        benchmark::DoNotOptimize(game::Gameplay::Instance.get());
    }
}
BENCHMARK(BM_LoadRunScene)->Unit(benchmark::kMillisecond);

// One headless frame of a run in progress on layout 28, runner steering with the finger down.
void BM_RunFrame(benchmark::State& state) {
    testsupport::RunFixture fixture(ShippedLayouts());
    game::save::WriteInt(*fixture.store, game::save::CurrentLevel, 28);
    fixture.Load();
    fixture.Frame();
    game::Gameplay::Instance->startPlay();
    fixture.input.PointerDown(fixture.input.frame(), {360, 500});
    fixture.Frame(120);
    const long before = testsupport::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        fixture.Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(testsupport::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
