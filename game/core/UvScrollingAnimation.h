#pragma once

#include <memory>

#include "engine/math/Vector2.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace game {

// Scrolls the main texture of the renderer on its own object (water, moving stripes). The step
// is taken per frame, not per second, so the scrolling follows the frame rate.
class UvScrollingAnimation final : public engine::Component {
  public:
    engine::Vector2 UvSpeed;

    void OnFrame() override;

  private:
    // The object's own copy of its first material: materials are shared between renderers, and
    // the scroll must not move every other holder of the same look.
    std::shared_ptr<engine::Material> own_;
};

}  // namespace game
