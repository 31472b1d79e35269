#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace RurevurazEdozodaved {

// A snow gift drifting about the scene. Once set off it flies to the stack's first free slot
// (looked for again every frame, so two in flight aim at the same slot until one lands),
// adds its gift there and hides.
class SnowFX : public engine::Component {
  public:
    static constexpr float kSpeed = 10.f;
    static constexpr float kLandingDistance = 0.1f;

    bool Move = false;
    // The slot it flies to, chosen every frame.
    engine::Ref<engine::SceneObject> Target;

    // Sets it off; its own animation stops moving it.
    void Gift();
    void OnFrame() override;
};

}  // namespace RurevurazEdozodaved
