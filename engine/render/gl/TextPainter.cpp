/*
 * Lays text out through the font atlas and adds one quad per glyph quad to a batch. Screen uses
 * the layout's coordinates directly at z = 0, while World carries them onto a plane spanned by two
 * given axes. Both add nothing while the atlas is not loaded or the text is empty, and both take
 * colours and outline from StyleFor.
 */
#include "engine/render/gl/TextPainter.h"

namespace engine {

QuadBatch::Style TextPainter::StyleFor(Color color, const std::optional<Color>& outline) const {
    QuadBatch::Style style;
    style.color = color;
    style.look = QuadBatch::Look::Glyph;
    // Without an outline the rim is the face colour gone clear, so edges blend toward nothing
    // rather than toward black.
    style.outline = {color.r, color.g, color.b, 0.0f};
    if (outline) {
        const float width = kOutlineWidth * FontAtlas::kBaseLineHeight;
        style.outline = *outline;
        // The outer edge lies below the glyph's own threshold by the outline width converted to
        // distance-field steps; dividing by 255 brings it to 0..1.
        style.outlineEdge = (FontAtlas::kOnEdge - width * FontAtlas::kDistanceScale) / 255.0f;
    }
    return style;
}

void TextPainter::Screen(QuadBatch& batch, std::string_view text, const FontAtlas::Layout& layout,
                         Color color, const std::optional<Color>& outline) {
    if (!atlas_.loaded() || text.empty())
        return;
    // The scratch list is shared by both methods, so it is emptied before each layout.
    quads_.clear();
    atlas_.LayOut(text, layout, quads_);
    const QuadBatch::Style style = StyleFor(color, outline);
    for (const FontAtlas::Quad& q : quads_) {
        const Vector3 c[4] = {{q.x0, q.y0, 0}, {q.x1, q.y0, 0}, {q.x1, q.y1, 0}, {q.x0, q.y1, 0}};
        batch.AddQuad(c, {q.u0, q.v0}, {q.u1, q.v1}, style);
    }
}

void TextPainter::World(QuadBatch& batch, std::string_view text, const FontAtlas::Layout& layout,
                        Vector3 origin, Vector3 right, Vector3 up, Color color,
                        const std::optional<Color>& outline) {
    if (!atlas_.loaded() || text.empty())
        return;
    quads_.clear();
    atlas_.LayOut(text, layout, quads_);
    const QuadBatch::Style style = StyleFor(color, outline);
    // The axes carry the scale: with right of length 2, a layout x of 3 lands 6 units from the
    // origin.
    const auto at = [&](float x, float y) { return origin + right * x + up * y; };
    for (const FontAtlas::Quad& q : quads_) {
        const Vector3 c[4] = {at(q.x0, q.y0), at(q.x1, q.y0), at(q.x1, q.y1), at(q.x0, q.y1)};
        batch.AddQuad(c, {q.u0, q.v0}, {q.u1, q.v1}, style);
    }
}

}  // namespace engine
