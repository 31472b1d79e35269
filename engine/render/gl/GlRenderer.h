#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/draw/Color.h"

namespace engine {

class Engine;
class FontAtlas;
class FrameTarget;
class Scene;
class UiSystem;
struct ParticleBuffer;
struct RenderSettings;

// What the last frame cost, for the benchmark and the frame loop's statistics.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    // Mesh pieces drawn (one per object and sub-mesh) and the instanced draws they took.
    int meshInstances = 0;
    int meshBatches = 0;
    // Mesh pieces left out because they lay outside the view.
    int culled = 0;
};

// Draws a scene with OpenGL 3.3 core, through the main camera, in three passes: the meshes
// (MeshPass: batched, instanced, lit and fogged), the sky and ground behind them
// (BackdropPass), then world labels, particles and the interface on top (OverlayPass). The 3D
// view goes into the camera's viewport (the frame loop fits it to the interface's letterbox);
// the rest of the window is cleared to a dark bar colour. What is drawn comes from the
// engine's Drawables, not from a walk of the tree. GPU copies of meshes and textures are
// cached by object and version and freed once the object is gone.
//
// Needs a current GL 3.3 (or later) core context for its whole life, and must be destroyed
// before that context. Reads the scene and never changes it.
class GlRenderer {
  public:
    struct Options {
        std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        Color barColor{0.035f, 0.035f, 0.045f, 1.0f};
        // Fonts already baking (FontAtlas::StartLoad), so the bake can begin before the
        // window opens; null bakes regularFont and boldFont from construction on.
        std::shared_ptr<FontAtlas> fonts;
    };

    GlRenderer();
    explicit GlRenderer(const Options& options);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when a shader failed to build (logged); Render then only clears.
    bool ok() const;

    // Where a frame is drawn. Straight into the window's framebuffer is the cheap way; through
    // a framebuffer of our own (FrameTarget) costs a full-screen copy more, and keeps the
    // driver from sizing anything of its own while the frame is drawn: for frames while the
    // window's size is still changing from outside.
    enum class Target { Window, OwnFramebuffer };

    // A frame of the engine's scene into the default framebuffer of that many pixels, with
    // the RenderSettings, UiSystem and particles of the ParticleSystem the engine provides
    // (defaults and nothing where it provides none). False when nothing was drawn because GL
    // ran out of memory for a framebuffer of our own of that size (said in one line); such
    // frames are not tried again until the size shrinks, so the frame loop should not show
    // them.
    bool Render(Engine& engine, int width, int height, Target target = Target::Window);
    bool Render(const Scene& scene, const RenderSettings& settings, const UiSystem* ui,
                std::span<const ParticleBuffer> particles, int width, int height,
                Target target = Target::Window);
    // Waits until the GPU has finished the frame (for timing).
    void Finish();

    const RenderStats& lastFrame() const;
    size_t cachedMeshes() const;
    size_t cachedTextures() const;

  private:
    // Binds a frame target of that size, or says (once) that GL had no memory for it.
    bool FramebufferFits(int width, int height);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<FrameTarget> target_;
    int outOfMemoryWidth_ = 0;
    int outOfMemoryHeight_ = 0;
};

}  // namespace engine
