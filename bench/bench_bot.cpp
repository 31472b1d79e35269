#include <benchmark/benchmark.h>

#include "app/AutoplayBot.h"
#include "content/Scenes.h"
#include "game/ui/SaveKeys.h"
#include "support/RunFixture.h"

namespace {

// One look of the bot on the longest layout, as it plays: the bot plays the run up to
// `range(0)` frames in, and the scene then stands still while it looks again and again, so each
// look weighs what lies before the runner there.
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
        bot.Sample(frame);
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_BotLook)->Arg(600)->Arg(2400)->Unit(benchmark::kMicrosecond);

}  // namespace
