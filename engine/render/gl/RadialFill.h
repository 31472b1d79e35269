#pragma once

#include <vector>

#include "engine/draw/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"

namespace engine {

// The part of `rect` a radial fill of `amount` (0..1 of a full turn) shows, as triangles
// (three points each) appended to `out`: a fan around the centre that starts at the middle
// of the origin's edge and sweeps clockwise or counter-clockwise on a y-up screen. The fan
// follows the rect's corners, so the shape is exact and needs no clipping.
void AppendRadialFill(Rect rect, float amount, Image::FillOrigin origin, bool clockwise,
                      std::vector<Vector2>& out);

}  // namespace engine
