/*
 * Ties a renderer to its engine's list of drawables and works out its box in world space.
 * Activation adds it and deactivation removes it; both do nothing when the scene has no engine.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/Engine.h"

namespace engine {

Bounds MeshRenderer::WorldBounds() const {
    if (mesh == nullptr)
        return {transform().position(), {}};
    const Bounds& local = mesh->bounds();
    const Matrix4 toWorld = transform().localToWorldMatrix();
    // Corner 0, with no bits set, is the local minimum, so the loop starts at 1; corner 5, for
    // example, is +x, -y, +z.
    Bounds world{toWorld.MultiplyPoint3x4(local.min()), {}};
    for (int corner = 1; corner < 8; ++corner) {
        const Vector3 e = local.extents;
        const Vector3 offset{corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y,
                             corner & 4 ? e.z : -e.z};
        world.Encapsulate(toWorld.MultiplyPoint3x4(local.center + offset));
    }
    return world;
}

void MeshRenderer::OnActivate() {
    if (Engine* e = scene().engine())
        e->drawables().Add(*this);
}

void MeshRenderer::OnDeactivate() {
    if (Engine* e = scene().engine())
        e->drawables().Remove(*this);
}

}  // namespace engine
