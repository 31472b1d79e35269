#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// The runner's gun. A shot is a pooled bullet set down at the muzzle; the bullet steers and
// flies by itself from then on.
class GunHolder : public engine::Component {
  public:
    // The muzzle: a new bullet takes its world placement.
    engine::Ref<engine::SceneObject> ShellExtrutor;
    engine::Ref<engine::SceneObject> RPG;
    engine::Ref<engine::SceneObject> Gun;
    engine::Ref<engine::SceneObject> Shell;
    // World units per second of every runner bullet.
    float Ejectspeed = 0.f;

    // With every bullet in flight the shot shows nothing: the pool never grows in play.
    void Fire(bool IsEnemy);
};

}  // namespace game
