#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// An axis-aligned box.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size on each axis

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.f; }
    bool Contains(Vector3 p) const;
    void Encapsulate(Vector3 p);
};

// Vertex data with sub-meshes: each sub-mesh is a list of triangles (three indices each) drawn
// with its own material. Built by code (roads, figures, props) and shared between holders.
class Mesh {
  public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count) {
        subMeshes_.resize(static_cast<size_t>(count < 0 ? 0 : count));
    }
    // Sets one sub-mesh's triangles, growing the sub-mesh list if needed.
    void SetTriangles(std::vector<uint32_t> triangles, int subMesh);
    const std::vector<uint32_t>& GetTriangles(int subMesh) const;
    size_t indexCount() const;

    // Bounds of the vertices; an empty mesh has zero bounds at the origin.
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    // Bumped on every change made through the setters, so a renderer or a collider knows
    // when to rebuild what it made from this mesh.
    uint64_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    // Every index within the vertex list, every triangle whole, normals and uv (when present)
    // one per vertex. A mesh built from bad data is refused by those who use it.
    bool Valid(std::string* why = nullptr) const;

  private:
    std::string name_;
    std::vector<std::vector<uint32_t>> subMeshes_;
    Bounds bounds_;
    uint64_t version_ = 0;
};

using SharedMesh = std::shared_ptr<const Mesh>;

}  // namespace engine
