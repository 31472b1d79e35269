#include <benchmark/benchmark.h>

#include "app/AutoplayBot.h"
#include "content/Scenes.h"
#include "game/ui/SaveKeys.h"
#include "game/ui/UiManager.h"
#include "support/RunFixture.h"

namespace {

// The bot's own share of a frame on the longest layout, as it plays: the run is played by
// the bot up to `range(0)` frames in, and from there one frame of the game and one look of
// the bot follow each other, so every look finds the runner moved on (the level starts over
// when it ends). Only the looks are timed.
void BM_BotLook(benchmark::State& state) {
    std::vector<std::string> errors;
    testsupport::RunFixture run(
        content::LoadLevelLayouts(content::DefaultLevelsDir(), content::kLevelCount, errors));
    game::save::WriteInt(*run.store, game::save::CurrentLevel, 28);
    run.Load();
    app::AutoplayBot bot(run.engine());
    run.engine().input().SetSource(&bot);
    run.Frame(static_cast<int>(state.range(0)));
    engine::InputFrame frame;
    for (auto _ : state) {
        state.PauseTiming();
        run.Frame();
        state.ResumeTiming();
        bot.Sample(frame);
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_BotLook)->Arg(600)->Arg(2400)->Unit(benchmark::kMicrosecond);

}  // namespace
