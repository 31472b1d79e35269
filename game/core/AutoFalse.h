#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// Switches its object off for good once the runner is farther away than Time, ahead or
// behind.
class AutoFalse : public engine::Component {
  public:
    // A distance in world units, for all its name.
    float Time = 0.f;

    void OnStart() override;
    void OnFrame() override;

  private:
    engine::Ref<engine::SceneObject> Player;
};

}  // namespace game
