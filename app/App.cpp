#include "app/App.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/InspectRoad.h"
#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/services/Log.h"
#include "engine/store/DataDir.h"
#include "engine/store/KeyValueStore.h"

namespace app {

std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options) {
    CLI::App cli{"coinroad: a runner game on a road built from control points"};
    cli.add_flag("--headless", options.headless, "Run the simulation without a window");
    cli.add_option("--frames", options.frames, "Run this many frames, then exit")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", options.seed, "Seed for random numbers; the same seed repeats a run");
    cli.add_option("--data-dir", options.dataDir,
                   "Directory of saved progress (default $XDG_DATA_HOME/coinroad)");
    cli.add_option("--inspect-road", options.inspectRoad,
                   "Build the road section of a layout file and print it as JSON, then exit");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(cli.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "coinroad: %s (see --help)\n", e.what());
        return 2;
    }
    return std::nullopt;
}

namespace {

uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

int Run(const Options& options) {
    if (options.inspectRoad)
        return InspectRoad(*options.inspectRoad);
    const std::filesystem::path dataDir =
        options.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(options.dataDir);
    std::string error;
    if (!engine::PrepareDataDir(dataDir, &error)) {
        std::fprintf(stderr, "coinroad: %s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<engine::KeyValueStore> store =
        engine::KeyValueStore::Open(dataDir / "progress.db", &error);
    if (!store) {
        std::fprintf(stderr, "coinroad: %s\n", error.c_str());
        return 2;
    }

    if (!options.headless) {
        engine::Log::Info("this build has no window yet; running headless");
    }
    const int64_t frames = options.frames > 0 ? options.frames : kDefaultHeadlessFrames;

    engine::EngineConfig config;
    config.seed = options.seed.value_or(ClockSeed());
    engine::Engine engine(config);
    engine.SetStore(store.get());
    content::RegisterScenes(engine.scenes());
    engine.LoadNow(0);
    for (int64_t i = 0; i < frames; ++i)
        engine.Frame(kHeadlessFrameTime);

    std::printf("{\"frames\":%lld,\"seconds\":%.6f,\"scene\":%d,\"seed\":%llu}\n",
                static_cast<long long>(frames), engine.clock().time(),
                engine.scenes().activeIndex(), static_cast<unsigned long long>(config.seed));
    return 0;
}

}  // namespace app
