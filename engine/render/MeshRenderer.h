#pragma once

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

// Draws a shared mesh with the object's placement: sub-mesh i with materials[i]. A sub-mesh
// without a material (past the end of the list, or null) is not drawn, which is how a mesh
// keeps a sub-mesh that shows nothing.
class MeshRenderer final : public Component {
  public:
    SharedMesh mesh;
    std::vector<std::shared_ptr<Material>> materials;
    bool visible = true;

    const Material* MaterialFor(int subMesh) const {
        if (subMesh < 0 || subMesh >= static_cast<int>(materials.size()))
            return nullptr;
        return materials[static_cast<size_t>(subMesh)].get();
    }
    // Whether the renderer has anything to do for this holder this frame.
    bool ShouldDraw() const { return visible && mesh != nullptr && isActiveAndEnabled(); }
    // The mesh's bounds carried into world space: the box around the eight moved corners.
    Bounds WorldBounds() const;

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    friend class Drawables;
    // Where it stands in the engine's Drawables while active; -1 when not listed.
    int drawSlot_ = -1;
};

}  // namespace engine
