/*
 * Turns labels, particles, images and interface text into textured quads, gathered on the CPU in a
 * QuadBatch and then drawn with one shader program per look. DrawWorld works in world space with
 * the camera's uniforms and the depth test; DrawInterface works in window pixels with its own
 * SCREEN variants of the programs. Glyph quads sample the font atlas on texture unit 1 and sprites
 * use unit 0. The atlas bakes while the constructor builds programs, so FinishFonts has to run
 * before text can show.
 */
#include "engine/render/gl/OverlayPass.h"

#include "engine/fx/ParticleBuffer.h"
#include "engine/render/Drawables.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlResourceCache.h"
#include "engine/render/gl/RadialFill.h"
#include "engine/render/gl/RenderView.h"
#include "engine/render/gl/WorldImageQuads.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

namespace engine {

namespace {

// Interface text at or above this size (reference pixels) is a title and gets the bold face.
constexpr float kTitleSize = 48.0f;

// Maps pixels with the origin at the bottom left to clip space, column-major. At width 1280, x =
// 320 gives 320 * 2 / 1280 - 1 = -0.5. Width and height must not be zero.
Matrix4 Ortho(float width, float height) {
    Matrix4 m = Matrix4::Identity();
    m.m[0] = 2.0f / width;
    m.m[5] = 2.0f / height;
    m.m[10] = -1.0f;
    m.m[12] = -1.0f;
    m.m[13] = -1.0f;
    return m;
}

// Fonts handed in already baking, or a bake started here. Baking takes longer than building
// every program of the renderer, so it runs meanwhile, and FinishFonts waits for what is
// left of it.
std::shared_ptr<FontAtlas> Baking(std::shared_ptr<FontAtlas> fonts, const std::string& regular,
                                  const std::string& bold) {
    if (fonts == nullptr) {
        fonts = std::make_shared<FontAtlas>();
        fonts->StartLoad(regular, bold);
    }
    return fonts;
}

}  // namespace

// The painter is built from *atlas_, so atlas_ has to be declared before painter_ in the class:
// members initialise in declaration order, not in the order written here.
OverlayPass::OverlayPass(std::shared_ptr<FontAtlas> fonts, const std::string& regularFont,
                         const std::string& boldFont, std::string* error)
    : atlas_(Baking(std::move(fonts), regularFont, boldFont)),
      painter_(*atlas_),
      fontTexture_(GlTexture::Create()) {
    // Indexed like programIds_, which QuadBatch::Draw receives, so this order has to agree with
    // the numbering of QuadBatch::Look.
    const char* looks[QuadBatch::kLooks] = {"#define LOOK_PLAIN\n", "#define LOOK_SPRITE\n",
                                            "#define LOOK_GLYPH\n", "#define LOOK_PARTICLE\n"};
    for (int i = 0; i < QuadBatch::kLooks; ++i) {
        programs_[i].Build("quad", looks[i], shaders::kQuadVertex, shaders::kQuadFragment, error);
        const std::string screen = std::string("#define SCREEN\n") + looks[i];
        screenPrograms_[i].Build("interface quad", screen.c_str(), shaders::kQuadVertex,
                                 shaders::kQuadFragment, error);
    }
    // One error string serves all the builds, so a single failed program leaves every id array
    // unfilled.
    if (!error->empty())
        return;
    for (int i = 0; i < QuadBatch::kLooks; ++i) {
        programIds_[i] = programs_[i].id();
        screenProgramIds_[i] = screenPrograms_[i].id();
        for (const PassProgram* p : {&programs_[i], &screenPrograms_[i]}) {
            // Sampler units are stored in the program and glUniform1i acts on the one in use, so
            // setting them once here lasts for the program's life.
            glUseProgram(p->id());
            glUniform1i(p->sprite, 0);
            glUniform1i(p->font, 1);
        }
    }
    glUseProgram(0);
}

// Leaves unit 0 active, where sprites are bound. Neither DrawWorld nor DrawInterface calls this.
void OverlayPass::BindFont() const {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontTexture_.id());
    glActiveTexture(GL_TEXTURE0);
}

// Blocks until the bake is done, then uploads the atlas; later calls return at once. The flag is
// set whatever the outcome, so a failed load is not tried again.
void OverlayPass::FinishFonts() {
    if (fontUploaded_)
        return;
    fontUploaded_ = true;
    atlas_->Finish();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontTexture_.id());
    // Rows of one-byte texels are packed tightly. With the default alignment of 4, a 510-pixel row
    // would be read as 512 bytes and the glyphs would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t none = 0;
    if (atlas_->loaded()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_->width(), atlas_->height(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, atlas_->pixels().data());
    } else {
        // A single zero texel keeps the texture complete when no font loaded, so sampling it gives
        // zero red.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &none);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // There are no mip levels, and GL's default minifying filter needs them: without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glActiveTexture(GL_TEXTURE0);
}

void OverlayPass::DrawWorld(const Drawables& drawables, std::span<const ParticleBuffer> particles,
                            const RenderView& view, const RenderSettings& settings,
                            RenderStats& stats) {
    quads_.Clear();
    for (const auto& entry : drawables.labels()) {
        const WorldText& w = *entry.item;
        if (w.text().empty())
            continue;
        const Matrix4& world = Drawables::WorldOf(entry);
        const Vector3 origin = Column(world, 3);
        const Vector3 sx = Column(world, 0);
        const Vector3 sy = Column(world, 1);
        // A billboard takes the camera's axes but keeps the object's scale: an x column of length
        // 2 gives view.right * 2, whatever its rotation. Lengths are positive, so a mirroring
        // scale does not flip the text.
        const Vector3 right = w.billboard ? view.right * Length(sx) : sx;
        const Vector3 up = w.billboard ? view.up * Length(sy) : sy;
        FontAtlas::Layout layout;
        layout.face = FontAtlas::Face::Bold;
        layout.lineHeight = w.size;
        layout.anchor = w.alignment;
        painter_.World(quads_, w.text(), layout, origin, right, up, w.color, w.outlineColor);
    }
    AddWorldImages(drawables, view, quads_);
    QuadBatch::Style style;
    style.look = QuadBatch::Look::Particle;
    for (const ParticleBuffer& b : particles) {
        for (int i = 0; i < b.count; ++i) {
            const size_t k = static_cast<size_t>(i);
            const Vector3 p = b.toWorld.MultiplyPoint3x4(b.position[k]);
            // Half the size, since the corners lie on either side of the centre: size 0.4 puts
            // them 0.2 away along each camera axis.
            const float h = b.SizeOf(i) * 0.5f;
            const Vector3 r = view.right * h;
            const Vector3 u = view.up * h;
            const Vector3 c[4] = {p - r - u, p + r - u, p + r + u, p - r + u};
            style.color = b.ColorOf(i);
            quads_.AddQuad(c, {0, 0}, {1, 1}, style);
        }
    }
    if (quads_.empty())
        return;
    for (const PassProgram& p : programs_)
        SetFrameUniforms(p, view, settings);
    // Meshes in front still hide these quads, but the quads write no depth, so see-through ones
    // cannot cut holes in each other. The mask goes back on afterwards because glClear obeys it
    // too.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    stats.drawCalls += quads_.Draw(programIds_);
    glDepthMask(GL_TRUE);
}

void OverlayPass::AddImage(const UiSystem::DrawItem& item, GlResourceCache& cache,
                           QuadBatch& batch) {
    const Image& image = *item.image;
    QuadBatch::Style style;
    style.color = item.color;
    // A missing or zero-sized sprite falls back to a plain rectangle in the item's colour.
    if (image.sprite != nullptr && image.sprite->width() > 0 && image.sprite->height() > 0) {
        style.look = QuadBatch::Look::Sprite;
        batch.SetSprite(cache.Get(image.sprite));
    } else {
        style.look = QuadBatch::Look::Plain;
    }
    const Rect uv = image.uvRect;
    if (image.fillMethod == Image::FillMethod::Radial360) {
        radial_.clear();
        AppendRadialFill(item.screenRect, image.fillAmount(), image.fillOrigin, image.fillClockwise,
                         radial_);
        const Rect& r = item.screenRect;
        // Three points make a triangle; the bound drops an incomplete group at the end.
        for (size_t i = 0; i + 2 < radial_.size(); i += 3) {
            Vector3 p[3];
            Vector2 t[3];
            for (size_t k = 0; k < 3; ++k) {
                const Vector2 q = radial_[i + k];
                p[k] = {q.x, q.y, 0};
                // The point's fraction across the full rectangle picks the same fraction of
                // uvRect: with r.x = 100 and width 200, q.x = 150 lands a quarter of the way
                // along.
                t[k] = {uv.x + (q.x - r.x) / r.width * uv.width,
                        uv.y + (q.y - r.y) / r.height * uv.height};
            }
            batch.AddTriangle(p, t, style);
        }
        return;
    }
    const Rect r = image.FilledRect(item.screenRect);
    // Written as negated comparisons so that a NaN size is rejected along with zero and negative
    // ones.
    if (!(r.width > 0.0f) || !(r.height > 0.0f))
        return;
    const Rect t = image.FilledUv();
    const Vector3 c[4] = {{r.xMin(), r.yMin(), 0},
                          {r.xMax(), r.yMin(), 0},
                          {r.xMax(), r.yMax(), 0},
                          {r.xMin(), r.yMax(), 0}};
    batch.AddQuad(c, t.min(), t.max(), style);
}

void OverlayPass::DrawInterface(const UiSystem& ui, GlResourceCache& cache, int width, int height,
                                RenderStats& stats) {
    ui.CollectDrawList(uiItems_);
    if (uiItems_.empty())
        return;
    interface_.Clear();
    for (const UiSystem::DrawItem& item : uiItems_) {
        if (item.image != nullptr) {
            AddImage(item, cache, interface_);
        } else if (item.text != nullptr) {
            const Text& t = *item.text;
            FontAtlas::Layout layout;
            // The size is tested before scaling, so the face does not change with the window: size
            // 40 at scale 2 is laid out 80 pixels high and stays regular unless outlined.
            layout.face = t.outlineColor || t.fontSize >= kTitleSize ? FontAtlas::Face::Bold
                                                                     : FontAtlas::Face::Regular;
            layout.lineHeight = t.fontSize * item.scale;
            layout.anchor = t.alignment;
            layout.box = item.screenRect;
            layout.wrap = true;
            painter_.Screen(interface_, t.text(), layout, item.color, t.outlineColor);
        }
    }
    // Item rectangles are in pixels of the whole window, while the 3D view may have used a smaller
    // viewport. It is not restored here.
    glViewport(0, 0, width, height);
    const Matrix4 ortho = Ortho(static_cast<float>(width), static_cast<float>(height));
    for (const PassProgram& p : screenPrograms_) {
        glUseProgram(p.id());
        glUniformMatrix4fv(p.matrix, 1, GL_FALSE, ortho.m);
    }
    // List order alone decides what covers what. With the test off GL writes no depth either, so
    // the mask needs no change.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    stats.drawCalls += interface_.Draw(screenProgramIds_, QuadBatch::Order::GatheredFlat);
}

}  // namespace engine
