#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/KeptStorage.h"

namespace engine {

// Draws a shared mesh with the object's placement: sub-mesh i with materials[i]. A sub-mesh
// without a material (past the end of the list, or null) is not drawn, which is how a mesh
// keeps a sub-mesh that shows nothing.
class MeshRenderer final : public Component {
  public:
    SharedMesh mesh;
    // Almost always one entry, made and dropped by the thousand at each level load: a heap
    // block for each cost more than the rest of the renderer's making.
    std::vector<std::shared_ptr<Material>, detail::KeptAllocator<std::shared_ptr<Material>>>
        materials;
    bool visible = true;

    const Material* MaterialFor(int subMesh) const {
        if (subMesh < 0 || subMesh >= static_cast<int>(materials.size()))
            return nullptr;
        return materials[static_cast<size_t>(subMesh)].get();
    }
    // For a mesh that is dear to make and may never be drawn (a run without a screen draws
    // nothing): `make` is called, and `mesh` set to what it gives, the first time drawnMesh()
    // is asked for. Until then `mesh` is null; a mesh set in the meantime wins and the maker is
    // dropped. A null `make` just clears the mesh.
    void MakeMeshWhenDrawn(std::function<SharedMesh()> make) {
        mesh = nullptr;
        make_ = std::move(make);
    }
    // The mesh to draw, made first if it waits to be.
    const SharedMesh& drawnMesh() {
        if (make_) {
            if (mesh == nullptr)
                mesh = make_();
            make_ = nullptr;
        }
        return mesh;
    }
    // Whether the renderer has anything to do for this holder this frame.
    bool ShouldDraw() const {
        return visible && (mesh != nullptr || make_ != nullptr) && isActiveAndEnabled();
    }
    // The bounds of `mesh` as it stands carried into world space: the box around the eight
    // moved corners. A mesh still waiting to be made counts as none.
    Bounds WorldBounds() const;

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    friend class Drawables;
    // Where it stands in the engine's Drawables while active; -1 when not listed.
    int drawSlot_ = -1;
    std::function<SharedMesh()> make_;
};

}  // namespace engine
