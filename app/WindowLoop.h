#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/core/Product.h"

namespace engine {
class Engine;
class FontAtlas;
class InputSource;
}  // namespace engine

namespace app {

struct WindowOptions {
    std::string title{game::kProductName};
    int width = 720;
    int height = 1280;
    // Stop after this many frames; 0 runs until the window is closed.
    int64_t frames = 0;
    // With a path, the last frame is also written there as a PNG (and the window keeps the
    // size asked for, however small the desktop).
    std::string screenshotPath;
    bool vsync = true;
    // Above 0, every frame advances the game by exactly this much instead of the time that
    // really passed, so a scripted run looks the same however fast the machine draws.
    float fixedFrameTime = 0.0f;
    // When set, the game reads this (a bot, a replay) instead of the window's mouse and keys;
    // closing and resizing the window still work. Not owned.
    engine::InputSource* input = nullptr;
    // The renderer's fonts, when their bake was started before the game was built (see
    // StartFontBake); null bakes them once the window is open.
    std::shared_ptr<engine::FontAtlas> fonts;
    // Called once the window and the renderer are up, before the first frame: the game's first
    // scene is built here, so that the window opens while the sounds it plays are still being
    // made (see content::StartMakingSounds).
    std::function<void()> buildFirstScene;
    // Called after every frame is drawn, with the drawable's size, before it is shown: a
    // chance to read the picture. False stops the loop with exit code 2 (its message printed).
    std::function<bool(int width, int height)> afterRender;
};

// The frame just drawn, as a PNG written whole or not at all; false with a one-line reason.
bool SaveScreenshot(const std::string& path, int width, int height, std::string* error);
// One of --shots' pictures, dir/name.png; false, with the reason told on stderr, where it
// could not be written.
bool SaveShot(const std::string& dir, const std::string& name, int width, int height);

// A real frame's time is cut to this before it reaches the game: after a stall (a dragged
// window, a debugger) the game slows down instead of jumping.
inline constexpr float kMaxFrameTime = 0.1f;

// Whether a window can be opened here.
bool DisplayAvailable();

// Hands the drawable's pixel size to the interface (through the UiSystem when the engine
// provides one, else to every root canvas) and fits the main camera's viewport to the
// interface's letterbox, so the 3D view and the widgets share one portrait area.
void FitViewToScreen(engine::Engine& engine, int width, int height);

// Starts baking the renderer's fonts on worker threads, so the bake overlaps building the
// game and opening the window instead of delaying the first frame.
std::shared_ptr<engine::FontAtlas> StartFontBake();

// Opens the window and runs the engine in it: events feed the input, the game advances by
// the real frame time (at most kMaxFrameTime; physics keeps its own fixed step inside), the
// frame is drawn, then shown. Losing focus pauses the game and its sound until focus comes
// back; runs with a frame budget ignore focus, since they are scripted. Closing the window
// ends the loop. Returns the exit code: 0 when the window was closed or the frames ran out
// (after writing the screenshot), 2 with a one-line message on stderr when no window, no
// GL 3.3 context or no screenshot file could be had.
int RunWindowed(engine::Engine& engine, const WindowOptions& options);

}  // namespace app
