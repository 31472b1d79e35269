#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/draw/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/gl/FontAtlas.h"
#include "engine/render/gl/QuadBatch.h"

namespace engine {

// Turns laid-out glyphs into batch pieces, flat on the screen or standing in the world.
class TextPainter {
  public:
    // The outline's width as a fraction of the line height.
    static constexpr float kOutlineWidth = 0.07f;

    explicit TextPainter(FontAtlas& atlas) : atlas_(atlas) {}

    // Screen pixels, y up; the layout's box is the widget's screen rect.
    void Screen(QuadBatch& batch, std::string_view text, const FontAtlas::Layout& layout,
                Color color, const std::optional<Color>& outline);
    // The layout is in world units around the origin; x runs along `right` and y along `up`
    // (unit vectors, scaled by the caller for the object's scale).
    void World(QuadBatch& batch, std::string_view text, const FontAtlas::Layout& layout,
               Vector3 origin, Vector3 right, Vector3 up, Color color,
               const std::optional<Color>& outline);

  private:
    QuadBatch::Style StyleFor(Color color, const std::optional<Color>& outline) const;

    FontAtlas& atlas_;
    std::vector<FontAtlas::Quad> quads_;
};

}  // namespace engine
