#pragma once

#include <utility>

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace engine {

// The triangles of a shared mesh (all sub-meshes), for static scenery such as the road. The
// world copies them when it builds the body, so later edits of the mesh need SetMesh again.
// Under a Rigidbody it follows its transform like a kinematic body; it is never dynamic.
// A mesh that fails Mesh::Valid or has no triangles is refused with an error line, and the
// collider stays out of the world.
class MeshCollider final : public Collider {
  public:
    MeshCollider() = default;
    explicit MeshCollider(SharedMesh mesh) : mesh_(std::move(mesh)) {}

    const SharedMesh& mesh() const { return mesh_; }
    void SetMesh(SharedMesh mesh) {
        mesh_ = std::move(mesh);
        ShapeChanged();
    }

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Mesh;
        s.mesh = mesh_.get();
        return s;
    }

  private:
    SharedMesh mesh_;
};

}  // namespace engine
