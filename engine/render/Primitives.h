#pragma once

#include <memory>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine {

// Simple solids for figures, props and placeholders: centred on the origin, one sub-mesh,
// normals and texture coordinates per vertex, bounds computed. Front faces wind so that
// Cross(b - a, c - a) points out of the solid, as the road mesh does. Segment and ring counts
// are kept within sane limits (3..256 around, 1..128 up), and negative sizes count as 0; round
// solids reach their full radius along x and z when the segment count is a multiple of 4.
// Each call makes a new mesh; share the result between holders rather than making one per
// object, so the renderer can draw the copies together.

// u runs along x (or z on the side faces), v along the face's other axis, 0..1 on each face.
std::shared_ptr<Mesh> MakeBoxMesh(Vector3 size = Vector3::One());
// In the xz plane facing +y, v growing along +z; `cells` squares along each side.
std::shared_ptr<Mesh> MakePlaneMesh(Vector2 size = Vector2::One(), int cells = 1);
// Upright along y, with caps.
std::shared_ptr<Mesh> MakeCylinderMesh(float radius = 0.5f, float height = 1.0f, int segments = 16);
// Base at -height / 2, tip at +height / 2.
std::shared_ptr<Mesh> MakeConeMesh(float radius = 0.5f, float height = 1.0f, int segments = 16);
std::shared_ptr<Mesh> MakeSphereMesh(float radius = 0.5f, int segments = 16, int rings = 8);
// Upright along y; `height` is the whole length, caps included (never less than 2 * radius).
std::shared_ptr<Mesh> MakeCapsuleMesh(float radius = 0.5f, float height = 2.0f, int segments = 16,
                                      int capRings = 4);

}  // namespace engine
