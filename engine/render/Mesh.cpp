/*
 * Keeps a mesh's triangle lists, its box and its change counter in step. SetTriangles and
 * RecalculateBounds each raise the counter, while direct writes to the public vertex arrays do
 * not, so code that fills those arrays calls RecalculateBounds afterwards to refresh the box and
 * signal the change. Valid is a separate check that the setters do not run, so a bad index can be
 * stored until someone asks.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

bool Bounds::Contains(Vector3 p) const {
    const Vector3 lo = min();
    const Vector3 hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// Unpacks the box to its corners, stretches them and packs it again: x from 0 to 2 with a point at
// 5 gives centre 2.5 and half-size 2.5.
void Bounds::Encapsulate(Vector3 p) {
    Vector3 lo = min();
    Vector3 hi = max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

// A negative index is ignored without a version bump; one past the end leaves empty sub-meshes in
// between.
void Mesh::SetTriangles(std::vector<uint32_t> triangles, int subMesh) {
    if (subMesh < 0)
        return;
    if (subMesh >= subMeshCount())
        SetSubMeshCount(subMesh + 1);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(triangles);
    MarkChanged();
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
    static const std::vector<uint32_t> kEmpty;
    if (subMesh < 0 || subMesh >= subMeshCount())
        return kEmpty;
    return subMeshes_[static_cast<size_t>(subMesh)];
}

size_t Mesh::indexCount() const {
    size_t n = 0;
    for (const auto& s : subMeshes_)
        n += s.size();
    return n;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
    } else {
        // Seeded with a real vertex, because growing from a default box would always take in the
        // origin.
        bounds_ = {vertices[0], {}};
        for (const Vector3& v : vertices)
            bounds_.Encapsulate(v);
    }
    MarkChanged();
}

// Stops at the first problem; `why` is left untouched when the mesh passes.
bool Mesh::Valid(std::string* why) const {
    auto fail = [&](const std::string& reason) {
        if (why != nullptr)
            *why = reason;
        return false;
    };
    if (!normals.empty() && normals.size() != vertices.size()) {
        return fail("mesh \"" + name_ + "\": " + std::to_string(normals.size()) + " normals for " +
                    std::to_string(vertices.size()) + " vertices");
    }
    if (!uv.empty() && uv.size() != vertices.size()) {
        return fail("mesh \"" + name_ + "\": " + std::to_string(uv.size()) +
                    " texture coordinates for " + std::to_string(vertices.size()) + " vertices");
    }
    for (size_t s = 0; s < subMeshes_.size(); ++s) {
        const auto& tris = subMeshes_[s];
        if (tris.size() % 3 != 0) {
            return fail("mesh \"" + name_ + "\": sub-mesh " + std::to_string(s) +
                        " has an index count that is not a multiple of 3");
        }
        for (uint32_t i : tris) {
            if (i >= vertices.size()) {
                return fail("mesh \"" + name_ + "\": sub-mesh " + std::to_string(s) + " index " +
                            std::to_string(i) + " is past the " + std::to_string(vertices.size()) +
                            " vertices");
            }
        }
    }
    return true;
}

}  // namespace engine
