#include "engine/render/MeshRenderer.h"

namespace engine {

Bounds MeshRenderer::WorldBounds() const {
    if (mesh == nullptr)
        return {transform().position(), {}};
    const Bounds& local = mesh->bounds();
    const Matrix4 toWorld = transform().localToWorldMatrix();
    Bounds world{toWorld.MultiplyPoint3x4(local.min()), {}};
    for (int corner = 1; corner < 8; ++corner) {
        const Vector3 e = local.extents;
        const Vector3 offset{corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y,
                             corner & 4 ? e.z : -e.z};
        world.Encapsulate(toWorld.MultiplyPoint3x4(local.center + offset));
    }
    return world;
}

}  // namespace engine
