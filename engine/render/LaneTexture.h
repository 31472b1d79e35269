#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/draw/Color.h"
#include "engine/draw/Texture.h"
#include "engine/render/UvCut.h"

namespace engine {

// How the generated road surface looks. Across the texture (u) sit the edge lines and the
// dashed lines between lanes; along it (v) the dashes repeat once per tile, so the texture
// tiles seamlessly along v as the road's texture coordinates run on.
struct LaneTextureStyle {
    int width = 256;
    int height = 256;
    int lanes = 3;
    Color asphalt = Color::FromBytes(62, 64, 72);
    Color laneLine = Color::FromBytes(236, 236, 228);
    Color edgeLine = Color::FromBytes(250, 206, 60);
    // Fractions of the width: how wide the lines are, how far the edge lines sit from the
    // border of the texture.
    float laneLineWidth = 0.022f;
    float edgeLineWidth = 0.03f;
    float edgeInset = 0.035f;
    // The painted part of each dash period (the rest is a gap).
    float dashFraction = 0.5f;
    // How much the asphalt's grain varies the colour (0 = flat).
    float grain = 0.05f;
    uint32_t seed = 7;
};

// The style's numbers held to their limits (sizes 4..1024, 1..8 lanes, line widths and the
// inset within a fifth of the width, NaN as 0): the texture and a surface painted with the
// style in the renderer both draw from these, so the two look alike.
struct LaneLayout {
    int lanes = 3;
    float edgeInset = 0.0f;
    float edgeWidth = 0.0f;
    float laneWidth = 0.0f;
    float dash = 0.0f;
    float grain = 0.0f;

    // Where the inner sides of the two edge lines lie; the lane lines part the space between.
    float innerLo() const { return edgeInset + edgeWidth; }
    float innerHi() const { return 1.0f - edgeInset - edgeWidth; }

    static LaneLayout Of(const LaneTextureStyle& style);
};

// An RGBA8 road texture, repeating in both directions. Sizes are kept within 4..1024 and the
// lane count within 1..8; the same style always gives the same pixels.
std::shared_ptr<Texture> MakeLaneTexture(const LaneTextureStyle& style = {});

}  // namespace engine

namespace engine {

// Where the texture of a style is painted: the edge lines the whole way along, the lane lines
// where their dashes are (once per tile), each `margin` wider on every side (in texture units;
// a few texels keep the filtered edges of the lines inside). Outside these rectangles a style
// without grain is the plain asphalt colour, so a road can be drawn in that colour and only
// these parts with the texture.
std::vector<UvRect> PaintedRects(const LaneTextureStyle& style, float margin);

}  // namespace engine
