#include <benchmark/benchmark.h>

#include "support/alloc/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "content/Scenes.h"
#include "game/core/Gameplay.h"
#include "game/player/PlayerController.h"
#include "game/ui/SaveKeys.h"
#include "game/ui/UiManager.h"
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

// Every shipped layout once, in turn, as a run plays its levels: the next level's scene is
// built and its first frame generates the level. No layout comes twice, so a load reuses only
// what every level shares.
void BM_LoadNextLevel(benchmark::State& state) {
    const std::vector<RoadCreator::RoadLayout> layouts = ShippedLayouts();
    testsupport::RunFixture fixture(layouts);
    fixture.Load();
    fixture.Frame();
    int32_t level = 1;
    for (auto _ : state) {
        game::save::WriteInt(*fixture.store, game::save::CurrentLevel, level++);
        fixture.engine().LoadNow(1);
        fixture.Frame();
        benchmark::DoNotOptimize(game::Gameplay::Instance.get());
    }
}
BENCHMARK(BM_LoadNextLevel)->Unit(benchmark::kMillisecond)->Iterations(content::kLevelCount - 1);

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

// One headless frame of a run as it is played: the heads-up display live (bars, progress,
// the fill over the runner), a floating label always in flight (a new one each second, as
// long as one lives), the runner steering on layout 28. The level starts over before the
// finish, so every timed frame is one of the road. Allocations are counted in the frames
// that create nothing: no label spawned by the bench, and no object made or freed by the
// game (a contact's own label counts as made).
void BM_RunFrameWithHud(benchmark::State& state) {
    testsupport::RunFixture fixture(ShippedLayouts());
    game::save::WriteInt(*fixture.store, game::save::CurrentLevel, 28);
    const auto play = [&fixture] {
        fixture.Load();
        fixture.Frame();
        game::UiManager::instance->startPlay();
        fixture.input.PointerDown(fixture.input.frame(), {360, 500});
        fixture.Frame(120);
    };
    play();
    long quietAllocs = 0;
    int64_t quietFrames = 0;
    int64_t frame = 0;
    for (auto _ : state) {
        if (++frame % 1500 == 0) {
            state.PauseTiming();
            play();
            state.ResumeTiming();
        }
        game::UiManager* ui = game::UiManager::instance.get();
        const bool spawn = frame % 60 == 1;
        if (spawn && ui != nullptr) {
            // A loss label: no coins, so no store write in the timed frame.
            ui->newCollected(game::PlayerController::instance->transform().position(), -0.1f);
        }
        const long before = testsupport::AllocationCount();
        const uint64_t tree = fixture.engine().scene().treeVersion();
        fixture.Frame();
        if (!spawn && frame % 60 != 2 && fixture.engine().scene().treeVersion() == tree) {
            quietAllocs += testsupport::AllocationCount() - before;
            ++quietFrames;
        }
    }
    state.counters["allocs_per_quiet_frame"] =
        quietFrames > 0 ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0;
}
BENCHMARK(BM_RunFrameWithHud)->Unit(benchmark::kMicrosecond);

}  // namespace
