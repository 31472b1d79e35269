/*
 * Works a launcher from player input or from code that calls Fire directly. OnFrame turns it,
 * switches the weapon kind and repeats shots while firing is set. Fire reads the kind chosen by
 * bombType, makes short-lived copies for the flash, shell and pellets, and launches a shot lent by
 * ObjectPooler. The optional turn of the launcher comes last, when the shot has already been
 * placed and pushed.
 */
#include "game/combat/projectileActor.h"

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameEvents.h"
#include "game/combat/ObjectPooler.h"

namespace game {

namespace {

// One step of each turning cycle per value of seq.
constexpr engine::Vector3 kMinorSteps[6] = {{0, 1, 0},  {1, 1, 0}, {1, -3, 0},
                                            {-2, 1, 0}, {1, 1, 1}, {-1, -1, -1}};
// The steps cancel out: 25 - 50 + 25 about y, then the same about x, so six turns of this kind
// alone end at the starting rotation.
constexpr engine::Vector3 kMajorSteps[6] = {{0, 25, 0}, {0, -50, 0}, {0, 25, 0},
                                            {25, 0, 0}, {-50, 0, 0}, {25, 0, 0}};

}  // namespace

void projectileActor::OnStart() {
    const engine::Input& input = engine().input();
    // Names are resolved to ids once here, and OnFrame works with the ids.
    horizontalButton_ = input.FindButton("Horizontal");
    horizontalAxis_ = input.FindAxis("Horizontal");
    fire2_ = input.FindButton("Fire2");
    if (UImaster)
        ShowName();
    if (swarmMissileLauncher)
        projectileSimFire = 5;
}

void projectileActor::OnFrame() {
    const engine::Input& input = engine().input();
    const float dt = engine().clock().deltaTime();
    if (input.GetButton(horizontalButton_)) {
        const float a = input.GetAxis(horizontalAxis_);
        // Only the sign of the axis counts: the speed is 25 degrees per second either way, or 0.4
        // degrees in a frame of 0.016 seconds.
        Turn({0.f, (a < 0.f ? -25.f : 25.f) * dt, 0.f});
    }
    if (input.GetKeyDown(engine::Key::D))
        Switch(-1);
    if (input.GetButtonDown(fire2_) || input.GetKeyDown(engine::Key::A))
        Switch(+1);
    if (const projectile* k = Current()) {
        // Both delays add up: with a cooldown of 0.2 and a rapidFireDelay of 0.1, the timer must
        // pass 0.3 seconds before the next shot.
        if (k->rapidFire && firing && firingTimer > k->rapidFireCooldown + rapidFireDelay) {
            Fire();
            firingTimer = 0.f;
        }
    }
    if (firing)
        firingTimer += dt;
}

const projectileActor::projectile* projectileActor::Current() const {
    // An empty bombList or an index set out of range gives null, and callers treat that as having
    // no weapon.
    if (bombType < 0 || bombType >= static_cast<int>(bombList.size()))
        return nullptr;
    return &bombList[static_cast<size_t>(bombType)];
}

void projectileActor::ShowName() {
    engine::Text* label = UiText.get();
    const projectile* k = Current();
    if (label != nullptr && k != nullptr)
        label->SetText(k->name);
}

void projectileActor::Switch(int value) {
    bombType += value;
    // With three kinds, 2 + 1 gives 0 and 0 - 1 gives 2. A larger jump also lands on the first or
    // last kind; the excess is not carried over.
    if (bombType < 0)
        bombType = static_cast<int>(bombList.size()) - 1;
    else if (bombType >= static_cast<int>(bombList.size()))
        bombType = 0;
    if (UImaster)
        ShowName();
}

void projectileActor::Turn(engine::Vector3 degrees) {
    // Composed onto the current local rotation, so the steps build up from call to call.
    transform().SetLocalRotation(transform().localRotation() * engine::Quaternion::Euler(degrees));
}

void projectileActor::TurnStep(const engine::Vector3 (&steps)[6]) {
    // seq is a public field, so it is checked before it indexes the table; when out of range it
    // stays as it is and nothing turns.
    if (seq < 0 || seq > 5)
        return;
    Turn(steps[seq]);
    seq = (seq + 1) % 6;
}

void projectileActor::RandomizeRotation() {
    TurnStep(kMinorSteps);
}

void projectileActor::Major_RandomizeRotation() {
    TurnStep(kMajorSteps);
}

engine::SceneObject* projectileActor::CopyAt(const engine::Template& t,
                                             const engine::SceneObject* locator) {
    if (!t.valid() || locator == nullptr)
        return nullptr;
    engine::SceneObject& copy =
        scene().Instantiate(t, locator->transform().position(), locator->transform().rotation());
    // Removal is scheduled at once, so callers need not keep or destroy the copy.
    scene().Destroy(&copy, copyLifetime);
    return &copy;
}

void projectileActor::Fire() {
    // Without its shaker or its spawn point the launcher cannot fire at all.
    if (CameraShake) {
        // The type needs its namespace here because the bool member CameraShake hides the bare
        // name.
        game::CameraShake* shaker = CameraShakeCaller.get();
        if (shaker == nullptr)
            return;
        shaker->ShakeCamera();
    }
    const projectile* k = Current();
    engine::SceneObject* spawn = spawnLocator.get();
    if (k == nullptr || spawn == nullptr)
        return;
    // Flash and shell come before the pool is asked: with no free shot they still appear, but
    // nothing is launched and no pellets follow.
    CopyAt(k->muzzleflare, spawnLocatorMuzzleFlare.get());
    if (k->hasShells)
        CopyAt(k->shellTemplate, shellLocator.get());

    ObjectPooler* pool = ObjectPooler::SharedInstance.get();
    engine::SceneObject* shot = pool == nullptr ? nullptr
                                : Final         ? pool->GetFinalBulletObject()
                                                : pool->GetPooledObject();
    if (shot == nullptr)
        return;
    const engine::Transform& at = spawn->transform();
    // Place, activate, then push: the shot starts at the spawn point and the force goes to a body
    // that is already active.
    shot->transform().SetPositionAndRotation(at.position(), at.rotation());
    shot->SetActive(true);
    Events(*this).Shot(combat::Enemy);
    engine::Random& random = engine().random();
    engine::Rigidbody* body = shot->GetComponent<engine::Rigidbody>();
    if (body != nullptr)
        body->AddForce(at.forward() * random.Range(k->min, k->max), engine::ForceMode::Force);

    // Pellets come on top of the pooled shot, and each needs its own locator: with 8 pellets and 5
    // locators only the first 5 can appear.
    if (k->shotgunBehavior) {
        for (int i = 0; i < k->shotgunPellets; ++i) {
            const engine::SceneObject* locator =
                i < static_cast<int>(shotgunLocator.size()) ? shotgunLocator[i].get() : nullptr;
            engine::SceneObject* pellet = CopyAt(k->bombTemplate, locator);
            if (pellet == nullptr)
                continue;
            // The locator cannot be null here, since CopyAt returns null for a null locator and
            // the loop has then moved on.
            if (auto* pelletBody = pellet->GetComponent<engine::Rigidbody>())
                pelletBody->AddForce(locator->transform().forward() * random.Range(k->min, k->max),
                                     engine::ForceMode::Force);
        }
    }
    if (Torque && body != nullptr)
        body->AddTorque(at.up() * random.Range(Tor_min, Tor_max), engine::ForceMode::Force);
    // Both turns advance the same seq: with both switched on, a shot at seq 0 takes minor step 0
    // and major step 1, and the next shot starts at 2.
    if (MinorRotate)
        RandomizeRotation();
    if (MajorRotate)
        Major_RandomizeRotation();
}

}  // namespace game
