#include "engine/platform/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>

#include "engine/platform/SdlInputSource.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

std::string SdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

// SDL falls back to drivers that draw nowhere when there is no display; a window there would
// run unseen. They count only when asked for by name.
bool RealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr)
        return false;
    const std::string name = driver;
    return (name != "offscreen" && name != "dummy") || std::getenv("SDL_VIDEODRIVER") != nullptr;
}

// Probing for a display server that is not there makes some client libraries print to
// stderr; without any of these set there is nothing to find.
bool DisplayNamed() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
           std::getenv("SDL_VIDEODRIVER") != nullptr;
}

// The desktop's usable area may be smaller than a phone-shaped window; keep the shape and
// shrink to fit, leaving room for the window frame.
void FitToDesktop(int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return;
    const float room = 0.92f;
    const float scale = std::min({1.0f, usable.w * room / static_cast<float>(width),
                                  usable.h * room / static_cast<float>(height)});
    if (scale < 1.0f) {
        width = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
        height = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
    }
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error != nullptr)
            *error = why;
        return nullptr;
    };
    // Fingers are handled as fingers; mice as mice. The synthesised copies would double up.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The first click on an unfocused window is a tap like any other.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!DisplayNamed())
        return fail("no display to open a window on (DISPLAY is not set)");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(SdlError("no display to open a window on"));
    std::unique_ptr<Window> w(new Window());
    if (!RealDisplay())
        return fail("no display to open a window on (only SDL's offscreen driver is there)");

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    int width = std::max(config.width, 1);
    int height = std::max(config.height, 1);
    if (config.fitToDesktop)
        FitToDesktop(width, height);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (w->window_ == nullptr)
        return fail(SdlError("cannot open a window"));
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_ == nullptr)
        return fail(SdlError("cannot get an OpenGL 3.3 core context"));
    if (SDL_GL_MakeCurrent(w->window_, w->context_) != 0)
        return fail(SdlError("cannot use the OpenGL context"));
    // A window manager that honours the limit never lets the window grow past it.
    {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(w->window_, &dw, &dh);
        const int scale = std::max(1, dw / std::max(width, 1));
        SDL_SetWindowMaximumSize(w->window_, kMaxDrawableSide / scale, kMaxDrawableSide / scale);
    }

    const int version = epoxy_gl_version();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* versionText = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    w->renderer_ = renderer != nullptr ? renderer : "unknown";
    if (version < 33) {
        return fail("the OpenGL context is version " +
                    std::string(versionText != nullptr ? versionText : "?") + " (" + w->renderer_ +
                    "); 3.3 core is needed");
    }
    Log::Info("OpenGL " + std::string(versionText != nullptr ? versionText : "?") + " on " +
              w->renderer_);
    w->vsync_ = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!config.vsync)
        SDL_GL_SetSwapInterval(0);
    return w;
}

Window::~Window() {
    if (context_ != nullptr)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Window::WindowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

WindowEvents Window::Pump(SdlInputSource& input, int waitMilliseconds) {
    WindowEvents out;
    SDL_Event event;
    bool have = waitMilliseconds > 0 ? SDL_WaitEventTimeout(&event, waitMilliseconds) != 0
                                     : SDL_PollEvent(&event) != 0;
    while (have) {
        if (event.type == SDL_QUIT) {
            out.quit = true;
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_q &&
                   (event.key.keysym.mod & KMOD_CTRL) != 0) {
            out.quit = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_RESIZED:
                    calmFrames_ = 0;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    calmFrames_ = 0;
                    int dw = 0, dh = 0;
                    SDL_GL_GetDrawableSize(window_, &dw, &dh);
                    if (!Drawable(dw, dh))
                        HoldToLimit();
                    break;
                }
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out.focused = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out.focused = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    out.minimized = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    out.minimized = false;
                    break;
                default:
                    break;
            }
        } else {
            input.HandleEvent(event);
        }
        have = SDL_PollEvent(&event) != 0;
    }
    return out;
}

bool Window::SafeToDraw(int& width, int& height) {
    SDL_GL_GetDrawableSize(window_, &width, &height);
    const int sdlWidth = width, sdlHeight = height;
    const auto count = [&] {
        calmFrames_ = width == sdlWidth && height == sdlHeight
                          ? std::min(calmFrames_ + 1, kSettledFrames)
                          : 0;
    };
#ifdef ENGINE_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        // The driver reads the size from the server at its first draw after a swap. Holding
        // the server between our look and that draw keeps another client's resize out of it.
        Display* display = info.info.x11.display;
        XGrabServer(display);
        ::Window root = 0;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        if (XGetGeometry(display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth) !=
            0) {
            width = static_cast<int>(w);
            height = static_cast<int>(h);
        }
        const bool fits = Drawable(width, height);
        count();
        if (fits) {
            // The window's own framebuffer, whatever the last frame left bound.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width, height);
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        }
        XUngrabServer(display);
        XFlush(display);
        if (!fits)
            HoldToLimit();
        else
            SDL_GetWindowSize(window_, &lastGoodWidth_, &lastGoodHeight_);
        return fits;
    }
#endif
    count();
    if (Drawable(width, height)) {
        SDL_GetWindowSize(window_, &lastGoodWidth_, &lastGoodHeight_);
        return true;
    }
    HoldToLimit();
    return false;
}

void Window::HoldToLimit() {
    calmFrames_ = 0;
    // Back to the last size that was drawn, or failing that to the limit itself.
    int w = lastGoodWidth_, h = lastGoodHeight_;
    if (w <= 0 || h <= 0) {
        SDL_GetWindowSize(window_, &w, &h);
        w = std::clamp(w, 1, kMaxDrawableSide);
        h = std::clamp(h, 1, kMaxDrawableSide);
    }
    SDL_SetWindowSize(window_, w, h);
}

bool DisplayAvailable() {
    if (!DisplayNamed() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    const bool any = RealDisplay() && SDL_GetNumVideoDisplays() > 0;
    // Found, it stays up: the window asked for next would only connect to it all over again,
    // which costs a windowed start as much as the check itself.
    if (!any)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return any;
}

}  // namespace engine
