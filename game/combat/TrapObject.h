#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

namespace game {

// An armed figure on a trash pile. Only its death is here so far: the runner's attack on its
// pile and the final blast end it.
class TrapObject : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> DayingObjects;
    engine::Ref<engine::SceneObject> Gun;
    // The visible figure, whose animation controller plays "Dying".
    engine::Ref<engine::SceneObject> Enemy;
    engine::Ref<engine::SceneObject> Player;
    engine::Ref<engine::SceneObject> Ammo;
    engine::Ref<engine::SceneObject> MedKit;
    engine::Ref<engine::Image> HealthGage;
    std::vector<engine::Ref<engine::SceneObject>> Cloth;
    std::vector<engine::Ref<engine::SceneObject>> Hat;
    bool OneTime = false;
    bool IsAlive = false;
    float Health = 0.f;
    float TotalHealth = 0.f;

    // The figure stays in its dying animation; the component goes, and with it all it does.
    void Death();
};

}  // namespace game
