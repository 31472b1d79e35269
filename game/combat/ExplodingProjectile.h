#pragma once

#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"

namespace game {

// A shot of the enemies' launcher. Between two physics steps it casts a ray along the way it
// came, so a fast shot cannot pass through a wall unseen; a hit, by ray or by collision,
// leaves an impact effect where it struck. Timed shots explode when their time is up. A shot
// the pool owns goes back to it (inactive) when it is spent; any other shot is destroyed.
class ExplodingProjectile : public engine::Component {
  public:
    engine::Template impactTemplate;
    engine::Template explosionTemplate;
    float thrust = 0.f;
    engine::Ref<engine::Rigidbody> thisRigidbody;
    // Switched off when a missile strikes, and on again when the shot flies anew.
    engine::Ref<engine::SceneObject> particleKillGroup;
    engine::Ref<engine::Collider> thisCollider;
    // Keep the shot turned along its flight.
    bool LookRotation = true;
    bool Missile = false;
    engine::Ref<engine::SceneObject> missileTarget;
    float projectileSpeed = 0.f;
    float projectileSpeedMultiplier = 0.f;
    // Impacts of collisions are made unrotated.
    bool ignorePrevRotation = false;
    bool explodeOnTimer = false;
    float explosionTimer = 0.f;
    // Seconds of the current flight.
    float timer = 0.f;
    // Where the shot was at the end of the last physics step.
    engine::Vector3 previousPosition;
    // How long an impact or explosion effect stays at most, unless it removes itself sooner.
    float effectLifetime = 3.f;
    // After a missile strikes, how long it lies before it is spent.
    static constexpr double kMissileRemoval = 5.0;

    void OnStart() override;
    void OnActivate() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnSolidContact(const engine::Contact& contact) override;

    // The ray from prevPos to where the shot is now; a hit moves the shot there.
    void CheckCollision(engine::Vector3 prevPos);
    void Explode();

  private:
    void Effect(const engine::Template& t, engine::Vector3 at, engine::Quaternion rotation);
    // Back to the pool, or gone when the pool does not hold it.
    void Spend();

    engine::TimerHandle spend_;
};

}  // namespace game
