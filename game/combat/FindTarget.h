#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// Names a trash pile for missile shots. The pick is the last pile within reach in lookup
// order, not the nearest; with none in reach the earlier pick stands, gone or not.
class FindTarget : public engine::Component {
  public:
    float Distance = 0.f;
    float NearDistance = 0.f;
    engine::Ref<engine::SceneObject> MYEnemy;

    void FindTargetNear();
};

}  // namespace game
