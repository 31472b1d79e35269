// Frame cost of the GL renderer on a level-sized scene at 720x1280. Needs a display: run it
// under xvfb-run -a -s "-screen 0 1280x1400x24" (Mesa llvmpipe where there is no GPU), and
// for a 2-core machine with LP_NUM_THREADS=2 taskset -c 0,1.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "app/AutoplayBot.h"
#include "app/Firefight.h"
#include "app/WindowLoop.h"
#include "content/Scenes.h"
#include "engine/platform/Window.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/core/Gameplay.h"
#include "game/ui/SaveKeys.h"
#include "game/ui/UiManager.h"
#include "support/DemoScene.h"
#include "support/RunFixture.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// One window for the whole program: opening a GL context per benchmark would be timed noise.
engine::Window* SharedWindow(std::string* error) {
    static std::string why;
    static std::unique_ptr<engine::Window> window = [&] {
        engine::WindowConfig config;
        config.title = "coinroad render bench";
        config.width = kWidth;
        config.height = kHeight;
        config.vsync = false;
        config.resizable = false;
        config.fitToDesktop = false;
        return engine::Window::Open(config, &why);
    }();
    *error = why;
    return window.get();
}

// The shared window, or a skip that says how to get one.
engine::Window* WindowOrSkip(benchmark::State& state) {
    std::string error;
    engine::Window* window = SharedWindow(&error);
    if (window == nullptr) {
        state.SkipWithError(
            ("skipped, " + error + "; run under xvfb-run -a -s \"-screen 0 1280x1400x24\"")
                .c_str());
    }
    return window;
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Frames drawn in a function of their own before the timed ones, so that an instruction
// counter can be pointed at just them (scripts/render-instructions.sh): a count that does not
// depend on how busy the machine is. COINROAD_COUNTED_FRAMES says how many; none by default.
__attribute__((noinline)) void CountedFrames(engine::GlRenderer& renderer, engine::Engine& engine,
                                             int width, int height) {
    const char* count = std::getenv("COINROAD_COUNTED_FRAMES");
    const int frames = count != nullptr ? std::atoi(count) : 0;
    for (int i = 0; i < frames; ++i) {
        renderer.Render(engine, width, height);
        renderer.Finish();
    }
}

// Times whole frames (drawn, optionally shown, finished) and reports what the last one drew.
void TimeFrames(benchmark::State& state, engine::Window& window, engine::GlRenderer& renderer,
                engine::Engine& engine, int width, int height, bool swap) {
    // A few frames first, so every shader variant is compiled and every buffer made.
    for (int i = 0; i < 4; ++i) {
        renderer.Render(engine, width, height);
        renderer.Finish();
    }
    CountedFrames(renderer, engine, width, height);
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        renderer.Render(engine, width, height);
        if (swap)
            window.Swap();
        renderer.Finish();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double cpuSeconds = ProcessCpuSeconds() - cpuStart;
    const engine::RenderStats& s = renderer.lastFrame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = frames > 0 ? seconds * 1000.0 / frames : 0.0;
    // The processor time of every thread, the rasteriser's included: what a frame costs all
    // the cores together.
    state.counters["cpu_ms_per_frame"] = frames > 0 ? cpuSeconds * 1000.0 / frames : 0.0;
    state.counters["draw_calls"] = s.drawCalls;
    // Of those, the meshes' instanced draws (the rest are the backdrop and the flat pieces).
    state.counters["mesh_draws"] = s.meshBatches;
    // Drawn this frame (the rest of the scene lay outside the view or in full fog).
    state.counters["triangles"] = s.triangles;
    state.counters["culled"] = s.culled;
    state.SetLabel(window.rendererName());
}

void RenderScene(benchmark::State& state, const testsupport::DemoOptions& options, bool swap) {
    engine::Window* window = WindowOrSkip(state);
    if (window == nullptr)
        return;
    testsupport::DemoWorld world(options);
    engine::GlRenderer renderer;
    int width = 0, height = 0;
    window->DrawableSize(width, height);
    app::FitViewToScreen(world.engine(), width, height);
    // A second of play, so particles are out and every mesh and texture is on the GPU.
    for (int i = 0; i < 60; ++i)
        world.engine().Frame(1.0f / 60.0f);
    TimeFrames(state, *window, renderer, world.engine(), width, height, swap);
    state.counters["scene_triangles"] = static_cast<double>(world.triangles());
    state.counters["objects"] = world.meshObjects();
}

// The sky, the road and the runner: the floor under every frame, before any scenery.
void BM_RenderBareRoad(benchmark::State& state) {
    testsupport::DemoOptions options;
    options.props = 0;
    options.labels = false;
    options.particles = false;
    options.interface = false;
    RenderScene(state, options, false);
}

// About 300 objects and 20k triangles with fog, labels, snow and the interface on top.
void BM_RenderLevel(benchmark::State& state) {
    RenderScene(state, {}, false);
}

// The same, shown on the window as the game loop does (the copy to the X server included).
void BM_RenderLevelAndSwap(benchmark::State& state) {
    RenderScene(state, {}, true);
}

std::vector<RoadCreator::RoadLayout> ShippedLayouts() {
    std::vector<std::string> problems;
    return content::LoadLevelLayouts(content::DefaultLevelsDir(), content::kLevelCount, problems);
}

// The game's own run scene on the longest layout, two seconds into the run.
void BM_RenderRunScene(benchmark::State& state) {
    engine::Window* window = WindowOrSkip(state);
    if (window == nullptr)
        return;
    testsupport::RunFixture run(ShippedLayouts());
    game::save::WriteInt(*run.store, game::save::CurrentLevel,
                         static_cast<int32_t>(state.range(0)));
    run.Load();
    run.Frame();
    // Through the play button's operation, so the heads-up display is up as in play.
    game::UiManager::instance->startPlay();
    int width = 0, height = 0;
    window->DrawableSize(width, height);
    for (int i = 0; i < 120; ++i) {
        app::FitViewToScreen(run.engine(), width, height);
        run.Frame();
    }
    engine::GlRenderer renderer;
    TimeFrames(state, *window, renderer, run.engine(), width, height, false);
}

// The finale of a layout as the bot reaches it: the runner at the line, the timing bar
// swinging over the heads-up display, the car and the launcher ahead.
void BM_RenderFinale(benchmark::State& state) {
    engine::Window* window = WindowOrSkip(state);
    if (window == nullptr)
        return;
    testsupport::RunFixture run(ShippedLayouts());
    game::save::WriteInt(*run.store, game::save::CurrentLevel,
                         static_cast<int32_t>(state.range(0)));
    run.Load();
    // Never taps: the bar keeps swinging while the frames are timed.
    app::AutoplayBot bot(run.engine(), 9.f);
    run.engine().input().SetSource(&bot);
    int width = 0, height = 0;
    window->DrawableSize(width, height);
    for (int i = 0; i < 20000; ++i) {
        app::FitViewToScreen(run.engine(), width, height);
        run.Frame();
        const game::UiManager* ui = game::UiManager::instance.get();
        if (ui != nullptr && ui->screen() == game::UiManager::Screen::Finale)
            break;
    }
    run.Frame(30);
    engine::GlRenderer renderer;
    TimeFrames(state, *window, renderer, run.engine(), width, height, false);
}

// The first firefight of a layout as the bot plays it, at the moment --shots pictures it:
// enemies in view firing, shots and bullets in flight, flashes, shells and sparks alive.
void BM_RenderFirefight(benchmark::State& state) {
    engine::Window* window = WindowOrSkip(state);
    if (window == nullptr)
        return;
    int width = 0, height = 0;
    window->DrawableSize(width, height);
    // Plays up to the moment, or through the whole fight; gives the frame its picture is of.
    const auto play = [&](testsupport::RunFixture& run, int stopAt) {
        run.Load();
        app::AutoplayBot bot(run.engine());
        run.engine().input().SetSource(&bot);
        app::FirefightWatch watch;
        int picked = -1;
        for (int frame = 0; frame < 20000 && frame != stopAt && !watch.done(); ++frame) {
            app::FitViewToScreen(run.engine(), width, height);
            run.Frame();
            if (watch.Look(app::LookAtFirefight(run.engine())) !=
                app::FirefightWatch::Verdict::Wait)
                picked = frame;
        }
        run.engine().input().SetSource(nullptr);
        return picked;
    };
    const auto level = static_cast<int32_t>(state.range(0));
    auto run = std::make_unique<testsupport::RunFixture>(ShippedLayouts());
    game::save::WriteInt(*run->store, game::save::CurrentLevel, level);
    const int picked = play(*run, -1);
    // A fight that never had all five at once ended past its best moment: play it again to it.
    if (picked >= 0 && app::LookAtFirefight(run->engine()).kinds() < 5) {
        run = std::make_unique<testsupport::RunFixture>(ShippedLayouts());
        game::save::WriteInt(*run->store, game::save::CurrentLevel, level);
        play(*run, picked + 1);
    }
    state.counters["kinds"] = app::LookAtFirefight(run->engine()).kinds();
    engine::GlRenderer renderer;
    TimeFrames(state, *window, renderer, run->engine(), width, height, false);
}

BENCHMARK(BM_RenderRunScene)->Arg(0)->Arg(4)->Arg(28)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderFinale)->Arg(0)->Arg(28)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderFirefight)->Arg(0)->Arg(28)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderBareRoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderLevelAndSwap)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
