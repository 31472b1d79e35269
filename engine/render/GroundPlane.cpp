/*
 * Writes the ground fields of the shared RenderSettings each frame while groundOwner points at
 * this component. The latest plane to activate takes ownership, and the earlier one then neither
 * writes nor clears.
 */
#include "engine/render/GroundPlane.h"

#include "engine/Engine.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void GroundPlane::OnActivate() {
    if (auto* settings = engine().Find<RenderSettings>())
        settings->groundOwner = this;
    // Fills the settings at once rather than at the next frame.
    OnFrame();
}

void GroundPlane::OnFrame() {
    auto* settings = engine().Find<RenderSettings>();
    if (settings == nullptr || settings->groundOwner != this)
        return;
    settings->ground = true;
    settings->groundHeight = transform().position().y;
    settings->groundColor = color;
}

void GroundPlane::OnDeactivate() {
    auto* settings = engine().Find<RenderSettings>();
    if (settings == nullptr || settings->groundOwner != this)
        return;
    settings->ground = false;
    settings->groundOwner = nullptr;
}

}  // namespace engine
