/*
 * Runs the engine inside a desktop window and saves pictures of what it draws. Each pass of the
 * loop takes in window events, advances the game unless paused, fits the view, renders, offers the
 * picture to the caller and then shows it. Screenshots read back the rendered frame, so they are
 * taken before the swap. An input scope lends the engine its input source for the length of the
 * loop and undoes that on the way out.
 */
#include "app/WindowLoop.h"

#include "app/WrittenFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "engine/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/platform/SdlInputSource.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/FontAtlas.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/Screenshot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// Without vsync an interactive window would redraw as fast as it can and burn a core.
constexpr auto kPacedFrame = std::chrono::microseconds(16667);

// Puts back whatever fed the input before the window did, and lets the sound go on.
class InputScope {
  public:
    // The earlier source is remembered before the new one replaces it. Neither is owned, so both
    // must outlive this object.
    InputScope(engine::Engine& engine, engine::InputSource& source)
        : engine_(engine), previous_(engine.input().source()) {
        engine.input().SetSource(&source);
    }
    ~InputScope() {
        // The loop can end while paused, for instance when an unfocused window is closed, so the
        // mixer is resumed here too.
        engine_.input().SetSource(previous_);
        if (auto* mixer = engine_.Find<engine::AudioMixer>())
            mixer->Pause(false);
    }
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

  private:
    engine::Engine& engine_;
    engine::InputSource* previous_;
};

}  // namespace

bool SaveShot(const std::string& dir, const std::string& name, int width, int height) {
    std::string error;
    if (SaveScreenshot((std::filesystem::path(dir) / (name + ".png")).string(), width, height,
                       &error))
        return true;
    std::fprintf(stderr, "coinroad: %s\n", error.c_str());
    return false;
}

// `error` is written through without a check, so it must not be null. Call this while the rendered
// frame can still be read, before the buffers are swapped.
bool SaveScreenshot(const std::string& path, int width, int height, std::string* error) {
    const std::vector<uint8_t> png =
        engine::EncodePng(width, height, engine::ReadFrame(width, height));
    if (png.empty()) {
        *error = "screenshot: no pixels to write to " + path;
        return false;
    }
    if (WriteWholeFile(path, {reinterpret_cast<const char*>(png.data()), png.size()}, error))
        return true;
    *error = "screenshot: " + *error;
    return false;
}

bool DisplayAvailable() {
    // The qualifier matters: a bare name would make this function call itself.
    return engine::DisplayAvailable();
}

void FitViewToScreen(engine::Engine& engine, int width, int height) {
    // A side of 0 counts as 1, which keeps the divisions for the viewport below finite.
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    if (auto* ui = engine.Find<engine::UiSystem>()) {
        ui->SetScreenSize(w, h);
    } else {
        for (engine::SceneObject* root : engine.scene().roots()) {
            if (auto* canvas = root->GetComponent<engine::Canvas>())
                canvas->SetScreenSize(w, h);
        }
    }
    if (engine::Camera* camera = engine::Camera::main(engine.scene())) {
        const engine::Rect box = engine::Canvas::LetterboxFor(w, h);
        camera->SetPixelSize(static_cast<int>(w), static_cast<int>(h));
        // The viewport is in fractions of the screen: a box at x 300 and 400 wide on a screen 1000
        // wide becomes x 0.3, width 0.4.
        camera->SetViewportRect({box.x / w, box.y / h, box.width / w, box.height / h});
    }
}

std::shared_ptr<engine::FontAtlas> StartFontBake() {
    // The default options name the same font files as the renderer in RunWindowed, which changes
    // only `fonts` in its own options.
    const engine::GlRenderer::Options defaults;
    auto fonts = std::make_shared<engine::FontAtlas>();
    fonts->StartLoad(defaults.regularFont, defaults.boldFont);
    return fonts;
}

// Locals are destroyed in reverse order: the scope puts the old input source back before `input`
// goes, and the renderer goes while its window still exists.
int RunWindowed(engine::Engine& engine, const WindowOptions& options) {
    engine::WindowConfig config;
    config.title = options.title;
    config.width = options.width;
    config.height = options.height;
    config.vsync = options.vsync;
    config.fitToDesktop = options.screenshotPath.empty();
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open(config, &error);
    if (window == nullptr) {
        std::fprintf(stderr, "coinroad: %s\n", error.c_str());
        return 2;
    }
    engine::GlRenderer::Options look;
    look.fonts = options.fonts;
    engine::GlRenderer renderer(look);
    if (!renderer.ok()) {
        std::fprintf(stderr, "coinroad: the renderer's shaders did not build on %s\n",
                     window->rendererName().c_str());
        return 2;
    }
    if (options.buildFirstScene)
        options.buildFirstScene();
    // Made even when options.input takes its place, because the window's event pump needs
    // somewhere to deliver events.
    engine::SdlInputSource input(engine.input());
    InputScope scope(engine, options.input != nullptr ? *options.input : input);

    const bool scripted = options.frames > 0;
    bool focused = true;
    bool minimized = false;
    bool paused = false;
    bool oversized = false;
    Clock::time_point last = Clock::now();
    int64_t frame = 0;
    for (;;) {
        const Clock::time_point frameStart = Clock::now();
        int dw = 0, dh = 0, ww = 0, wh = 0;
        window->DrawableSize(dw, dh);
        window->WindowSize(ww, wh);
        input.SetScreen(ww, wh, dw, dh);

        // While paused, sleep on the queue instead of spinning.
        const engine::WindowEvents events = window->Pump(input, paused ? 250 : 0);
        if (events.quit || engine.quitRequested())
            return 0;
        // A scripted run goes on whatever the window manager does with its window.
        if (!scripted) {
            // An empty value means no news, so the last known state stands.
            focused = events.focused.value_or(focused);
            minimized = events.minimized.value_or(minimized);
        }
        // Acts only on a change of state. Held keys are let go because their release may happen
        // while another window has the focus.
        if (const bool pause = !focused || minimized; pause != paused) {
            paused = pause;
            input.ReleaseAll();
            if (auto* mixer = engine.Find<engine::AudioMixer>())
                mixer->Pause(paused);
        }

        const Clock::time_point now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        // Updated on paused passes too, so time spent away does not pile up into the first frame
        // after resuming.
        last = now;
        // A measured 0.25 s becomes 0.1 s; with a fixed frame time the measurement is ignored.
        dt = options.fixedFrameTime > 0.0f ? options.fixedFrameTime
                                           : std::clamp(dt, 0.0f, kMaxFrameTime);
        // Paused passes neither advance the game nor count as frames, but the picture is still
        // redrawn below.
        if (!paused) {
            FitViewToScreen(engine, dw, dh);
            engine.Frame(dt);
            ++frame;
        }
        // Again, for a scene the frame may have just loaded.
        FitViewToScreen(engine, dw, dh);
        // Too large a window is not drawn into (it shrinks back by itself), nor shown.
        int sw = 0, sh = 0;
        const bool drawable = window->SafeToDraw(sw, sh);
        // `oversized` remembers the previous pass, so the message appears once each time the
        // window grows too large, not on every pass.
        if (!drawable && !oversized) {
            std::fprintf(stderr,
                         "coinroad: the window is %dx%d pixels, more than %d a side; not drawing "
                         "until it is smaller\n",
                         sw, sh, engine::Window::kMaxDrawableSide);
        }
        oversized = !drawable;
        // The server's size is the one the driver draws at.
        if (drawable && (sw != dw || sh != dh)) {
            dw = sw;
            dh = sh;
            FitViewToScreen(engine, dw, dh);
        }
        const bool drawn =
            drawable &&
            renderer.Render(engine, dw, dh,
                            window->settled() ? engine::GlRenderer::Target::Window
                                              : engine::GlRenderer::Target::OwnFramebuffer);
        // Runs before the frame budget is checked, so the last frame is offered as well.
        if (drawn && options.afterRender && !options.afterRender(dw, dh))
            return 2;
        // Catches a quit asked for during this pass; the loop then ends without showing the frame
        // or writing the screenshot.
        if (engine.quitRequested())
            return 0;

        // With a budget of 3, the third pass raises `frame` to 3, renders, and leaves here before
        // its swap.
        if (scripted && frame >= options.frames) {
            if (!options.screenshotPath.empty() && !drawn) {
                std::fprintf(stderr, "coinroad: screenshot: the last frame could not be drawn\n");
                return 2;
            }
            if (!options.screenshotPath.empty()) {
                if (!SaveScreenshot(options.screenshotPath, dw, dh, &error)) {
                    std::fprintf(stderr, "coinroad: %s\n", error.c_str());
                    return 2;
                }
            }
            return 0;
        }
        if (drawn)
            window->Swap();
        // Time is counted from the top of the pass: 5000 microseconds of work leave 11667 to
        // sleep, while a long wait for events leaves none. Scripted runs are not slowed.
        if (!window->vsync() && !scripted) {
            const auto spent = Clock::now() - frameStart;
            if (spent < kPacedFrame) {
                std::this_thread::sleep_for(kPacedFrame - spent);
            }
        }
    }
}

}  // namespace app
