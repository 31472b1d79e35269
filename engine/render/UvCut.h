#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/render/Mesh.h"

namespace engine {

// A rectangle in texture space (the mesh's uv after scale and offset, as a material reads
// them). With `repeatV` it stands once in every whole unit along v: v in [k + vLo, k + vHi]
// for every integer k, as on a texture that repeats; otherwise v in [vLo, vHi] once, which
// by default is all of v.
struct UvRect {
    float uLo = 0.0f, uHi = 1.0f;
    float vLo = -std::numeric_limits<float>::infinity();
    float vHi = std::numeric_limits<float>::infinity();
    bool repeatV = false;
};

// The parts of one sub-mesh's triangles that lie within any of the rectangles, cut exactly
// along their sides (position, normal and uv interpolated), lifted `lift` along their normals
// and kept in the source's winding, as a new one-sub-mesh mesh with bounds. This is how a
// large surface is drawn plain and only its painted parts with the texture: the pieces lie on
// the surface in the same texture coordinates. A missing sub-mesh, a mesh without uv or
// normals, and triangles with a coordinate that is not finite give nothing; overlapping
// rectangles give overlapping pieces. A repeating rectangle is cut at most 4096 times from any
// one triangle, so a triangle stretched over absurd texture ranges stays cheap.
std::shared_ptr<Mesh> CutByUv(const Mesh& source, int subMesh, const std::vector<UvRect>& rects,
                              Vector2 uvScale = {1.0f, 1.0f}, Vector2 uvOffset = {},
                              float lift = 0.0f);

// CutByUv with its last answer kept: a source with the same name, vertices, normals, uv and
// triangles, cut the same way, gets the same mesh back instead of being cut again. Anything
// that differs (compared bit for bit) makes a new cut, which replaces the kept one; the kept
// cut lives as long as the cache.
class UvCutCache {
  public:
    SharedMesh Cut(const Mesh& source, int subMesh, const std::vector<UvRect>& rects,
                   Vector2 uvScale = {1.0f, 1.0f}, Vector2 uvOffset = {}, float lift = 0.0f);

  private:
    bool Holds(const Mesh& source, int subMesh, const std::vector<UvRect>& rects, Vector2 uvScale,
               Vector2 uvOffset, float lift) const;

    SharedMesh cut_;
    Mesh from_;
    int subMesh_ = 0;
    std::vector<UvRect> rects_;
    Vector2 uvScale_;
    Vector2 uvOffset_;
    float lift_ = 0.0f;
};

}  // namespace engine
