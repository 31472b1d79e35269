#pragma once

#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace engine {

class SdlInputSource;

// What the window's queue said since the last pump, besides input.
struct WindowEvents {
    // The window was closed, or Ctrl+Q pressed: both end the game the same way.
    bool quit = false;
    // The latest change seen, if any.
    std::optional<bool> focused;
    std::optional<bool> minimized;
};

struct WindowConfig {
    std::string title;
    // In screen units; a high-DPI screen gives the window more pixels than this.
    int width = 720;
    int height = 1280;
    bool resizable = true;
    bool vsync = true;
    // Shrink the window (keeping its shape) when the desktop is too small for it. Off for
    // screenshots, which must come out at the size asked for.
    bool fitToDesktop = true;
};

// An SDL window with an OpenGL 3.3 core context, current on the calling thread for the
// window's life. Opening it starts SDL's video subsystem, closing it stops it again.
class Window {
  public:
    // Null when there is no display or no GL 3.3 context can be had; `error` then says which
    // in one line.
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The size in pixels that GL draws, which is what every pixel coordinate of the engine
    // means; larger than the window size on a high-DPI screen.
    void DrawableSize(int& width, int& height) const;
    // Whether a drawable of that many pixels may be drawn into. A software rasteriser asked
    // for a huge one runs out of memory and then crashes on its own threads, so the window
    // is held to kMaxDrawableSide pixels a side (it shrinks back when something outside
    // makes it larger), and the frame loop draws nothing while it is larger.
    static constexpr int kMaxDrawableSide = 2560;
    static bool Drawable(int width, int height) {
        return width > 0 && height > 0 && width <= kMaxDrawableSide && height <= kMaxDrawableSide;
    }
    // Whether the window may be drawn into now, asked of the display server itself where it
    // can be: the driver sizes its buffers from the server's answer, and a resize from
    // outside reaches the server before it reaches SDL's queue. An oversized window is
    // shrunk back on the way. `width` and `height` get the size that was found.
    bool SafeToDraw(int& width, int& height);
    // Whether the window's size has held still for a while: no resize heard of, and the
    // server's size and SDL's agreeing, for the last kSettledFrames looks of SafeToDraw. Until
    // then the frame loop draws through a framebuffer of its own (GlRenderer::Target), which
    // keeps the driver from sizing the window's buffers while a frame is drawn.
    static constexpr int kSettledFrames = 30;
    bool settled() const { return calmFrames_ >= kSettledFrames; }
    void WindowSize(int& width, int& height) const;
    void Swap();
    // Empties the queue: input goes to `input`, the rest comes back summed up (Ctrl+Q comes
    // back as quit, not as input). A resize past the drawable limit is undone. With a wait
    // above 0 it sleeps up to that many milliseconds for the first event (a paused game
    // need not spin).
    WindowEvents Pump(SdlInputSource& input, int waitMilliseconds = 0);
    // Whether the driver took the swap interval; without it the loop paces frames itself.
    bool vsync() const { return vsync_; }
    const std::string& rendererName() const { return renderer_; }
    SDL_Window* sdl() const { return window_; }

  private:
    Window() = default;
    // Puts an oversized window back to the last size that was drawn.
    void HoldToLimit();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    std::string renderer_;
    int lastGoodWidth_ = 0;
    int lastGoodHeight_ = 0;
    int calmFrames_ = 0;
};

// Whether a window could be opened here (SDL finds a video display). Meant to be asked once
// at start-up: when a display is found, SDL's video subsystem is left running for the window
// that follows.
bool DisplayAvailable();

}  // namespace engine
