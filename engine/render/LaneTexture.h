#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/Color.h"
#include "engine/render/Texture.h"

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

// An RGBA8 road texture, repeating in both directions. Sizes are kept within 4..1024 and the
// lane count within 1..8; the same style always gives the same pixels.
std::shared_ptr<Texture> MakeLaneTexture(const LaneTextureStyle& style = {});

}  // namespace engine
