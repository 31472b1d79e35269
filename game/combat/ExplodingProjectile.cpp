#include "game/combat/ExplodingProjectile.h"

#include "engine/Engine.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GameEvents.h"
#include "game/combat/FindTarget.h"
#include "game/combat/ObjectPooler.h"
#include "game/core/Tags.h"

namespace game {

void ExplodingProjectile::OnStart() {
    // The pool makes its shots active for a moment when it fills; this is the first flight.
    thisRigidbody = GetComponent<engine::Rigidbody>();
    if (FindTarget* finder = scene().FindObjectOfType<FindTarget>()) {
        finder->FindTargetNear();
        if (Missile && finder->MYEnemy)
            missileTarget = finder->MYEnemy;
    }
    thisCollider = GetComponent<engine::Collider>();
    previousPosition = transform().position();
}

void ExplodingProjectile::OnActivate() {
    // A shot from the pool flies again and again: each flight starts from where it is set
    // down, at rest, with its clock, its collider and its trail as at its first.
    previousPosition = transform().position();
    timer = 0.f;
    scene().timers().Stop(spend_);
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    if (engine::Collider* c = thisCollider.get())
        c->SetEnabled(true);
    if (engine::SceneObject* trail = particleKillGroup.get())
        trail->SetActive(true);
}

void ExplodingProjectile::OnFrame() {
    timer += engine().clock().deltaTime();
    if (explodeOnTimer && timer >= explosionTimer)
        Explode();
}

void ExplodingProjectile::OnPhysicsStep() {
    engine::Rigidbody* body = thisRigidbody.get();
    if (Missile) {
        // The missile only gathers speed; it flies by its launch and the physics, not after
        // its target.
        projectileSpeed += projectileSpeed * projectileSpeedMultiplier;
    }
    if (LookRotation && timer >= 0.05f && body != nullptr) {
        const engine::Vector3 v = body->velocity();
        if (engine::Length(v) > 1e-5f)
            transform().SetRotation(engine::Quaternion::LookRotation(v, engine::Vector3::Up()));
    }
    CheckCollision(previousPosition);
    if (gameObject().activeInHierarchy())
        previousPosition = transform().position();
}

void ExplodingProjectile::CheckCollision(engine::Vector3 prevPos) {
    const engine::PhysicsWorld* world = engine().Find<engine::PhysicsWorld>();
    if (world == nullptr)
        return;
    const engine::Vector3 now = transform().position();
    const engine::Vector3 way = now - prevPos;
    const float length = engine::Length(way);
    if (length <= 1e-6f)
        return;
    engine::RaycastHit hit;
    // The shot's own collider lies at the end of the ray: it is not what it strikes.
    if (!world->Raycast(prevPos, way / length, hit, length, false, &gameObject()))
        return;
    transform().SetPosition(hit.point);
    Events(*this).Hit(combat::Enemy, hit.collider->gameObject().tag());
    Effect(impactTemplate, hit.point,
           engine::Quaternion::FromToRotation(engine::Vector3::Forward(), hit.normal));
    if (!explodeOnTimer && !Missile)
        Spend();
}

void ExplodingProjectile::OnSolidContact(const engine::Contact& contact) {
    if (contact.other == nullptr || contact.other->gameObject().CompareTag(tags::FX))
        return;
    const engine::Quaternion r =
        ignorePrevRotation
            ? engine::Quaternion::Identity()
            : engine::Quaternion::FromToRotation(engine::Vector3::Forward(), contact.normal);
    Events(*this).Hit(combat::Enemy, contact.other->gameObject().tag());
    Effect(impactTemplate, contact.point, r);
    if (Missile) {
        if (engine::Collider* c = thisCollider.get())
            c->SetEnabled(false);
        if (engine::SceneObject* trail = particleKillGroup.get())
            trail->SetActive(false);
        if (engine::Rigidbody* body = thisRigidbody.get())
            body->SetVelocity({});
        if (!scene().timers().IsPending(spend_))
            spend_ = After(kMissileRemoval, [this] { Spend(); });
    } else if (!explodeOnTimer) {
        Spend();
    }
}

void ExplodingProjectile::Explode() {
    Effect(explosionTemplate, transform().position(), engine::Quaternion::Identity());
    Spend();
}

void ExplodingProjectile::Effect(const engine::Template& t, engine::Vector3 at,
                                 engine::Quaternion rotation) {
    if (!t.valid())
        return;
    engine::SceneObject& copy = scene().Instantiate(t, at, rotation);
    scene().Destroy(&copy, effectLifetime);
}

void ExplodingProjectile::Spend() {
    const ObjectPooler* pool = ObjectPooler::SharedInstance.get();
    if (pool == nullptr || !pool->Holds(gameObject())) {
        scene().Destroy(&gameObject());
        return;
    }
    gameObject().SetActive(false);
}

}  // namespace game
