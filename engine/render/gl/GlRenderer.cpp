/*
 * Turns a scene into one frame of OpenGL calls. The public Render binds a framebuffer, then
 * Impl::Render clears it, finds where the camera's view lies, has DrawView run the 3D passes there
 * and puts the interface on top. The passes share one GPU cache and one set of statistics, and the
 * order they run in decides what covers what. GL state carries over from step to step, so a
 * scissor or depth setting left by one affects the next.
 */
#include "engine/render/gl/GlRenderer.h"

#include "engine/render/gl/FrameTarget.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/BackdropPass.h"
#include "engine/render/gl/GlResourceCache.h"
#include "engine/render/gl/MeshPass.h"
#include "engine/render/gl/OverlayPass.h"
#include "engine/render/gl/RenderView.h"
#include "engine/services/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// The pixels of the camera's normalised viewport in a window of that size, at least one.
Rect ViewPixels(const Camera& camera, int width, int height) {
    // Rounds the edges and subtracts, instead of rounding the size, so two views that share an
    // edge meet without a gap. At width 1001, a view from 0 to 0.5 ends at pixel 501, and one from
    // 0.5 to 1 starts there, 500 wide.
    const Rect v = camera.viewportRect();
    const int x0 = static_cast<int>(std::lround(v.x * static_cast<float>(width)));
    const int y0 = static_cast<int>(std::lround(v.y * static_cast<float>(height)));
    const int x1 = static_cast<int>(std::lround((v.x + v.width) * static_cast<float>(width)));
    const int y1 = static_cast<int>(std::lround((v.y + v.height) * static_cast<float>(height)));
    return {static_cast<float>(x0), static_cast<float>(y0),
            static_cast<float>(std::max(x1 - x0, 1)), static_cast<float>(std::max(y1 - y0, 1))};
}

// glClear ignores the viewport but obeys the scissor box, so that box limits the fill. The scissor
// test is left on for the caller to switch off.
void ClearRect(Rect r, Color c) {
    glScissor(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
              static_cast<int>(r.height));
    glEnable(GL_SCISSOR_TEST);
    glClearColor(c.r, c.g, c.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

// Members are built in declaration order: error must exist before the passes that write into it
// during construction, and the cache, declared ahead of the passes, is destroyed after them.
struct GlRenderer::Impl {
    explicit Impl(const Options& o)
        : options(o),
          overlay(o.fonts, o.regularFont, o.boldFont, &error),
          meshes(&error),
          backdrop(&error) {
        ok = error.empty();
        if (!ok) {
            Log::Error("render: " + error);
            return;
        }
        // The bake ran while the programs were built (and, with fonts handed in, while the
        // game was built and the window opened). What is left is waited for here rather than
        // in the first frame: a wait there would come between the frame loop reading the
        // window's size and drawing at it.
        overlay.FinishFonts();
    }

    void Render(const Scene& scene, const RenderSettings& settings, const UiSystem* ui,
                std::span<const ParticleBuffer> particles, int width, int height);
    void DrawView(const Camera& camera, Rect pixels, bool fullView, Color backdropColor,
                  const Drawables& drawables, const RenderSettings& settings,
                  std::span<const ParticleBuffer> particles);

    Options options;
    // The first shader that failed to build, if any.
    std::string error;
    bool ok = false;
    GlResourceCache cache;
    // First, so its fonts bake while the other passes build their programs.
    OverlayPass overlay;
    MeshPass meshes;
    BackdropPass backdrop;
    bool reportedGlError = false;
    RenderStats stats;
};

// Draws the 3D view inside pixels. Expects the depth buffer to be cleared already and, when
// fullView is true, the colour too; Render does both. Leaves the scissor test off for the
// interface.
void GlRenderer::Impl::DrawView(const Camera& camera, Rect pixels, bool fullView,
                                Color backdropColor, const Drawables& drawables,
                                const RenderSettings& settings,
                                std::span<const ParticleBuffer> particles) {
    const int vw = static_cast<int>(pixels.width), vh = static_cast<int>(pixels.height);
    glViewport(static_cast<int>(pixels.x), static_cast<int>(pixels.y), vw, vh);
    glScissor(static_cast<int>(pixels.x), static_cast<int>(pixels.y), vw, vh);
    glEnable(GL_SCISSOR_TEST);
    if (!fullView) {
        glClearColor(backdropColor.r, backdropColor.g, backdropColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const RenderView view = RenderView::Of(camera, vw, vh, settings);
    // Prepare runs once for both mesh draws. The backdrop goes between them: at the far plane it
    // fills only what the first draw left uncovered, and anything the second draw blends has the
    // sky behind it.
    meshes.Prepare(drawables, view, cache, stats);
    meshes.Draw(view, settings, cache.whiteTexture(), false, stats);
    backdrop.Draw(view, settings, stats);
    meshes.Draw(view, settings, cache.whiteTexture(), true, stats);
    overlay.DrawWorld(drawables, particles, view, settings, stats);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::Impl::Render(const Scene& scene, const RenderSettings& settings,
                              const UiSystem* ui, std::span<const ParticleBuffer> particles,
                              int width, int height) {
    stats = {};
    cache.Sweep();
    width = std::max(width, 1);
    height = std::max(height, 1);

    // The clear below must reach the whole window: a scissor box left on would clip it, and with
    // depth writes off glClear would keep the old depth values.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    const Camera* camera = ok ? Camera::main(scene) : nullptr;
    const Rect view = camera != nullptr ? ViewPixels(*camera, width, height) : Rect{};
    // The view starts as the backdrop's plain colour; bars around it (a window of another
    // shape) get their own colour first.
    const bool fullView = view.x <= 0 && view.y <= 0 && view.width >= static_cast<float>(width) &&
                          view.height >= static_cast<float>(height);
    const Color backdropColor = camera != nullptr
                                    ? BackdropClearColor(settings, camera->transform().position())
                                    : settings.skyBottomColor;
    // With bars, the whole window takes their colour here and DrawView then repaints its own
    // rectangle. Depth is cleared for the whole window either way, so DrawView clears only colour.
    const Color clear = camera != nullptr && fullView ? backdropColor : options.barColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ok)
        return;

    glDisable(GL_CULL_FACE);
    // Less-or-equal, because the sky's vertices sit at depth 1.0, the very value the buffer was
    // cleared to; GL_LESS would reject the sky everywhere.
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    overlay.BindFont();

    if (camera != nullptr) {
        static const Drawables kNothing;
        const Engine* engine = scene.engine();
        DrawView(*camera, view, fullView, backdropColor,
                 engine != nullptr ? engine->drawables() : kNothing, settings, particles);
    } else {
        // Nothing to look through (a loading screen): the portrait area shows the clear colour.
        ClearRect(Canvas::LetterboxFor(static_cast<float>(width), static_cast<float>(height)),
                  settings.clearColor);
        // ClearRect left the test on, which would cut the interface to that rectangle.
        glDisable(GL_SCISSOR_TEST);
    }

    if (ui != nullptr)
        overlay.DrawInterface(*ui, cache, width, height, stats);
    // The start of Render sets neither of these, so they are left here as the next frame should
    // find them.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);

    // glGetError runs even after a report, which takes the pending flag out of GL. The code is
    // printed in decimal: GL_INVALID_OPERATION, 0x0502, appears as 1282.
    if (const GLenum glError = glGetError(); glError != GL_NO_ERROR && !reportedGlError) {
        reportedGlError = true;
        Log::Error("render: OpenGL reported error " + std::to_string(glError) + " in a frame");
    }
}

GlRenderer::GlRenderer() : GlRenderer(Options{}) {}

GlRenderer::GlRenderer(const Options& options)
    : impl_(std::make_unique<Impl>(options)), target_(std::make_unique<FrameTarget>()) {}

GlRenderer::~GlRenderer() = default;

bool GlRenderer::ok() const {
    return impl_->ok;
}

bool GlRenderer::Render(Engine& engine, int width, int height, Target target) {
    static const RenderSettings kDefaults;
    const RenderSettings* settings = engine.Find<RenderSettings>();
    const ParticleSystem* particles = engine.Find<ParticleSystem>();
    return Render(engine.scene(), settings != nullptr ? *settings : kDefaults,
                  engine.Find<UiSystem>(),
                  particles != nullptr ? std::span<const ParticleBuffer>(particles->buffers())
                                       : std::span<const ParticleBuffer>(),
                  width, height, target);
}

bool GlRenderer::Render(const Scene& scene, const RenderSettings& settings, const UiSystem* ui,
                        std::span<const ParticleBuffer> particles, int width, int height,
                        Target target) {
    if (target == Target::Window) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        impl_->Render(scene, settings, ui, particles, width, height);
        return true;
    }
    // On failure Impl::Render does not run, so lastFrame() still describes the frame before.
    if (!FramebufferFits(width, height))
        return false;
    impl_->Render(scene, settings, ui, particles, width, height);
    target_->Present();
    return true;
}

// Remembers one failed size; width 0 means none. After 3000x2000 failed, 3200x2000 is refused at
// once without another log line, while 2900x2400 is tried because it is narrower. A new failure
// replaces the record and a success clears it.
bool GlRenderer::FramebufferFits(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // A size at least as large as one that failed would fail again.
    if (outOfMemoryWidth_ > 0 && width >= outOfMemoryWidth_ && height >= outOfMemoryHeight_)
        return false;
    if (target_->Begin(width, height)) {
        outOfMemoryWidth_ = outOfMemoryHeight_ = 0;
        return true;
    }
    outOfMemoryWidth_ = width;
    outOfMemoryHeight_ = height;
    Log::Error("render: out of graphics memory for a " + std::to_string(width) + "x" +
               std::to_string(height) + " frame; not drawing until the window is smaller");
    return false;
}

void GlRenderer::Finish() {
    glFinish();
}

// The reference stays valid while the renderer lives, but the next drawn frame resets its numbers.
const RenderStats& GlRenderer::lastFrame() const {
    return impl_->stats;
}

size_t GlRenderer::cachedMeshes() const {
    return impl_->cache.meshCount();
}

size_t GlRenderer::cachedTextures() const {
    return impl_->cache.textureCount();
}

}  // namespace engine
