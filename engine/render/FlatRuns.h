#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

// The surface of `triangles` (indices into `mesh`) in fewer, larger triangles. Two triangles
// in a row that share an edge and make a flat, convex quad are a quad; a row of quads, each
// entered through the edge opposite the one it is left by, becomes one quad where every corner
// along the row lies on the sides of that one, and position, normal and uv are one affine
// function across it. Drawn, it gives the same pixels as before: what changes is only where
// the triangles inside it meet. Long, thin triangles are what a software rasteriser pays most
// for per pixel, and a road laid in half-unit steps is nothing but those towards the horizon.
// A row stops at `longest` (in the mesh's units) along its sides, so that what is worked out
// per corner and is not affine (fog that starts and ends) still comes in pieces that short.
// Triangles that join nothing come back as they were, in their order; those with a corner
// outside the mesh or not a number are left as they are.
// How long a run the renderer draws as one piece: the fog's ramp is some seventy units, so
// its start is drawn at most a twentieth out of true.
inline constexpr float kLongestDrawnRun = 8.0f;

std::vector<uint32_t> JoinFlatRuns(const Mesh& mesh, const std::vector<uint32_t>& triangles,
                                   float longest);

}  // namespace engine
