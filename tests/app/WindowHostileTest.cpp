// A window pushed around from outside: resized far past what can be drawn, asked to quit by
// key or by the game.

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/WindowLoop.h"
#include "engine/Engine.h"
#include "support/DemoScene.h"
#include "support/Process.h"

#ifdef COINROAD_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace {

constexpr const char* kChildVariable = "COINROAD_WINDOW_HOSTILE";

#ifdef COINROAD_HAVE_X11
// Resizes every top-level window of that title, the way a window manager would; returns how
// many there were.
int ResizeWindows(Display* display, ::Window window, const char* title, int width, int height) {
    int found = 0;
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        if (std::string(name) == title) {
            XResizeWindow(display, window, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
            ++found;
        }
        XFree(name);
    }
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i)
            found += ResizeWindows(display, children[i], title, width, height);
        if (children != nullptr)
            XFree(children);
    }
    return found;
}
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
    std::atomic<bool> done{false};
    std::thread outside([&done] {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        const auto pause = [](int ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        };
        // However slow the machine, the window is there before it is pushed around.
        for (int tries = 0; tries < 300 && !done; ++tries) {
            const int found =
                ResizeWindows(display, DefaultRootWindow(display), "coinroad", 32767, 32767);
            XFlush(display);
            if (found > 0)
                break;
            pause(100);
        }
        pause(500);
        ResizeWindows(display, DefaultRootWindow(display), "coinroad", 720, 1280);
        XFlush(display);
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
