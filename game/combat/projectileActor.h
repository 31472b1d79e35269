#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/input/InputFrame.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "game/core/CameraShake.h"

namespace game {

// The launcher of a trap enemy's gun. Each shot flashes at the muzzle, may eject a shell,
// takes a shot object from the pool, sets it at the spawn point and pushes it off with a
// random force; a shotgun adds pellets of its own. It can also switch weapon kinds, turn
// itself and fire repeatedly on its own; the trap enemies drive it one shot at a time.
class projectileActor : public engine::Component {
  public:
    // One weapon kind.
    struct projectile {
        std::string name;
        // The shotgun pellet: a copy with a rigid body per pellet, not pooled.
        engine::Template bombTemplate;
        engine::Template muzzleflare;
        float min = 0.f;
        float max = 0.f;
        bool rapidFire = false;
        float rapidFireCooldown = 0.f;
        bool shotgunBehavior = false;
        int shotgunPellets = 0;
        engine::Template shellTemplate;
        bool hasShells = false;
    };

    bool Mizzile = false;
    // Shots come from the pool's final-fight list instead of the enemies' one.
    bool Final = false;
    // Forward is the launch direction, up the spin axis.
    engine::Ref<engine::SceneObject> spawnLocator;
    engine::Ref<engine::SceneObject> spawnLocatorMuzzleFlare;
    engine::Ref<engine::SceneObject> shellLocator;
    engine::Ref<engine::Animator> recoilAnimator;
    std::vector<engine::Ref<engine::SceneObject>> shotgunLocator;
    std::vector<projectile> bombList;
    std::string FauxName;
    engine::Ref<engine::Text> UiText;
    bool UImaster = true;
    bool CameraShake = true;
    float rapidFireDelay = 0.f;
    engine::Ref<game::CameraShake> CameraShakeCaller;
    float firingTimer = 0.f;
    bool firing = false;
    int bombType = 0;
    bool swarmMissileLauncher = false;
    int projectileSimFire = 1;
    bool Torque = false;
    float Tor_min = 0.f;
    float Tor_max = 0.f;
    bool MinorRotate = false;
    bool MajorRotate = false;
    // Shared by both turning cycles, 0 to 5.
    int seq = 0;
    // How long a flash, a shell or a pellet made by a shot stays in the scene at most: an
    // effect that does not remove itself sooner goes then, so a long fight keeps the number
    // of objects bounded.
    float copyLifetime = 3.f;

    void OnStart() override;
    void OnFrame() override;

    void Fire();
    // Moves bombType by value, wrapping at both ends.
    void Switch(int value);
    void RandomizeRotation();
    void Major_RandomizeRotation();

  private:
    const projectile* Current() const;
    void ShowName();
    // A copy of t at the locator's world placement, removed after copyLifetime; null when
    // the template or the locator is missing.
    engine::SceneObject* CopyAt(const engine::Template& t, const engine::SceneObject* locator);
    void Turn(engine::Vector3 degrees);
    // The turn of step seq of a cycle, and seq on to the next step.
    void TurnStep(const engine::Vector3 (&steps)[6]);

    engine::ButtonId horizontalButton_ = engine::kNoButton;
    engine::AxisId horizontalAxis_ = engine::kNoAxis;
    engine::ButtonId fire2_ = engine::kNoButton;
};

}  // namespace game
