#pragma once

#include "engine/draw/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// Gives the scene's render settings an endless ground at this object's height, in `color`,
// while the component is active: the way to lay ground under scenery without drawing a ground
// mesh. The ground leaves with the component (deactivated, destroyed, or its scene unloaded),
// unless another plane has taken its place in the meantime. Without render settings among the
// engine's services it does nothing.
class GroundPlane final : public Component {
  public:
    Color color{0.4f, 0.4f, 0.4f, 1.0f};

    void OnActivate() override;
    // Follows the object's height and the colour, should either change.
    void OnFrame() override;
    void OnDeactivate() override;
};

}  // namespace engine
