#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/gl/FontAtlas.h"
#include "engine/render/gl/PassProgram.h"
#include "engine/render/gl/QuadBatch.h"
#include "engine/render/gl/TextPainter.h"
#include "engine/ui/UiSystem.h"

namespace engine {

class Drawables;
class GlResourceCache;
struct ParticleBuffer;
struct RenderSettings;
struct RenderStats;
struct RenderView;

// Everything drawn as flat pieces over the meshes: world labels and particles in the 3D view
// (depth-tested, fogged, not writing depth), and the interface over the whole window. Text
// comes from one distance-field atlas of the two faces, kept on texture unit 1.
class OverlayPass {
  public:
    // On failure `error` names the program that did not build. Without fonts already baking
    // the two files are baked from now on, off the calling thread.
    OverlayPass(std::shared_ptr<FontAtlas> fonts, const std::string& regularFont,
                const std::string& boldFont, std::string* error);

    // Waits for the glyphs and uploads them; once, and before any frame (see GlRenderer).
    void FinishFonts();
    // Puts the font atlas on its unit for the frame.
    void BindFont() const;
    void DrawWorld(const Drawables& drawables, std::span<const ParticleBuffer> particles,
                   const RenderView& view, const RenderSettings& settings, RenderStats& stats);
    void DrawInterface(const UiSystem& ui, GlResourceCache& cache, int width, int height,
                       RenderStats& stats);

  private:
    void AddImage(const UiSystem::DrawItem& item, GlResourceCache& cache, QuadBatch& batch);

    // In the 3D view, fogged; and over the window (no fog, no depth to carry).
    PassProgram programs_[QuadBatch::kLooks];
    GLuint programIds_[QuadBatch::kLooks] = {};
    PassProgram screenPrograms_[QuadBatch::kLooks];
    GLuint screenProgramIds_[QuadBatch::kLooks] = {};
    std::shared_ptr<FontAtlas> atlas_;
    TextPainter painter_;
    // The 3D view's pieces, and the interface's (apart, so a steady interface is not sent again).
    QuadBatch quads_;
    QuadBatch interface_;
    GlTexture fontTexture_;
    bool fontUploaded_ = false;
    // Kept between frames so a steady frame allocates nothing.
    std::vector<UiSystem::DrawItem> uiItems_;
    std::vector<Vector2> radial_;
};

}  // namespace engine
