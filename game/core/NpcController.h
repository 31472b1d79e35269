#pragma once

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// A pedestrian. It walks to and fro between two waypoints that share its parent, at 1 unit a
// second; a crash with the runner makes it harmless: its contact volume is switched off, so
// it cannot be hit twice.
class NpcController : public engine::Component {
  public:
    static constexpr float kSpeedParameter = 0.8f;
    static constexpr float kArrived = 0.1f;

    engine::Ref<engine::Collider> trigger;
    bool patroll = false;
    // Set by the scene. The walk steps along normalize(waypoint - self) taken in the
    // pedestrian's own axes after it turns, which leads it straight to the waypoint only when
    // both lie on its parent's z line through it, `right` at the larger z.
    engine::Ref<engine::SceneObject> right;
    engine::Ref<engine::SceneObject> left;

    void OnStart() override;
    void OnFrame() override;

    void crached() {
        if (engine::Collider* c = trigger.get())
            c->SetEnabled(false);
    }

  private:
    engine::Ref<engine::Animator> anim;
    bool rightDirection = true;
};

}  // namespace game
