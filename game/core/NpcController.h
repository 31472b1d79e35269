#pragma once

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// A pedestrian. A crash with the runner makes it harmless: its contact volume is switched off,
// so it cannot be hit twice.
class NpcController : public engine::Component {
  public:
    engine::Ref<engine::Collider> trigger;
    bool patroll = false;

    void OnStart() override {
        trigger = gameObject().GetComponentInChildren<engine::Collider>();
        rightDirection = true;
    }

    void crached() {
        if (engine::Collider* c = trigger.get())
            c->SetEnabled(false);
    }

  private:
    bool rightDirection = true;
};

}  // namespace game
