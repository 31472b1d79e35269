// A window pushed around from outside: resized far past what can be drawn, asked to quit by
// key or by the game.

#include <gtest/gtest.h>
// After gtest: X11 defines None, which gtest uses as a name.
#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/WindowLoop.h"
#include "engine/Engine.h"
#include "engine/platform/Window.h"
#include "support/DemoScene.h"
#include "support/Process.h"

namespace {

constexpr const char* kChildVariable = "COINROAD_WINDOW_HOSTILE";

#ifdef COINROAD_HAVE_X11
#endif

// Asks to quit from inside the game after a number of frames, as a pause panel's quit would.
class QuitAfter final : public engine::EngineSystem {
  public:
    QuitAfter(engine::Engine& engine, int frames) : engine_(engine), left_(frames) {}
    void LateFrame(float) override {
        if (--left_ == 0)
            engine_.RequestQuit();
    }

  private:
    engine::Engine& engine_;
    int left_;
};

}  // namespace

// Runs only inside the copy started by the test below; skipped in a plain test run.
TEST(WindowHostileChild, HugeResizeThenCtrlQ) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "started by WindowHostile under a virtual display";
#ifndef COINROAD_HAVE_X11
    GTEST_SKIP() << "built without X11";
#else
    testsupport::DemoWorld world;
    app::WindowOptions options;
    options.vsync = false;
    // The window's id, taken on the loop's own thread once it draws, and the frames drawn.
    std::atomic<unsigned long> id{0};
    std::atomic<int> frames{0};
    options.afterRender = [&id, &frames](int, int) {
        ++frames;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (id == 0 && SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &info) == SDL_TRUE &&
            info.subsystem == SDL_SYSWM_X11) {
            id = info.info.x11.window;
        }
        return true;
    };
    std::atomic<bool> done{false};
    std::thread outside([&done, &id, &frames] {
        const auto pause = [](int ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        };
        // However slow the machine, the window is there before it is pushed around, and its
        // size has held long enough that frames go straight into it: the first push lands on
        // a frame drawn there, the second on one drawn through the loop's own framebuffer.
        while ((id == 0 || frames < 2 * engine::Window::kSettledFrames) && !done)
            pause(20);
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        const auto resize = [&](unsigned w, unsigned h) {
            XResizeWindow(display, id, w, h);
            XFlush(display);
        };
        resize(32767, 32767);
        pause(500);
        resize(720, 1280);
        pause(500);
        XCloseDisplay(display);
        while (!done) {
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.sym = SDLK_q;
            key.key.keysym.mod = KMOD_LCTRL;
            SDL_PushEvent(&key);
            pause(100);
        }
    });
    // No frame budget: only the key ends this run.
    EXPECT_EQ(app::RunWindowed(world.engine(), options), 0);
    done = true;
    outside.join();

    // The game itself may ask, long before the frames run out.
    options.afterRender = nullptr;
    QuitAfter quit(world.engine(), 5);
    world.engine().AddSystem(&quit);
    options.frames = 100000;
    EXPECT_EQ(app::RunWindowed(world.engine(), options), 0);
    world.engine().RemoveSystem(&quit);
#endif
}

TEST(WindowHostile, SurvivesAHugeResizeAndQuitsWithExitZero) {
    const std::string xvfbRun = testsupport::FindOnPath("xvfb-run");
    if (xvfbRun.empty())
        GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
    const char* asan = std::getenv("ASAN_OPTIONS");
    const auto run = testsupport::RunProcess(
        xvfbRun, {"-a", "-s", "-screen 0 1280x1400x24", "env", std::string(kChildVariable) + "=1",
                  std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                      (asan != nullptr && *asan != '\0' ? ":" : "") + "detect_leaks=0",
                  std::filesystem::read_symlink("/proc/self/exe").string(),
                  "--gtest_filter=WindowHostileChild.*"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out << run.err;
}
