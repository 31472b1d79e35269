/*
 * Shifts the first material's texture offset by UvSpeed, working on a private copy.
 */
#include "game/core/UvScrollingAnimation.h"

#include "engine/render/MeshRenderer.h"

namespace game {

void UvScrollingAnimation::OnFrame() {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr || renderer->materials.empty() || renderer->materials[0] == nullptr)
        return;
    std::shared_ptr<engine::Material>& material = renderer->materials[0];
    // Holds on the first frame and again after another material is put in the slot.
    if (material != own_) {
        own_ = std::make_shared<engine::Material>(*material);
        material = own_;
    }
    material->textureOffset += UvSpeed;
}

}  // namespace game
