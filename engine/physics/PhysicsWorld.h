#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Raycast.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

// The physics of the running scene. The application creates it and hands it to the engine
// (AddSystem and Provide<PhysicsWorld>) before any scene is built; colliders and rigid bodies
// join it as they become active. Each fixed step reads the transforms of static and
// kinematic bodies (only those that moved are pushed on), steps once, writes the dynamic
// bodies' poses back to their transforms, then tells the components about contacts that began
// in that step: OnTriggerContact once per trigger contact, OnSolidContact once per solid
// contact. Contact handlers may destroy or switch off anything, themselves included.
//
// Deterministic: the same scene fed the same steps gives the same poses to the bit.
//
// Destroy it after withdrawing it from the engine (Provide<PhysicsWorld>(nullptr),
// RemoveSystem), or after the engine: colliders still in it are let go, and from then on
// they are simply out of any world.
class PhysicsWorld final : public EngineSystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float step) override;

    Vector3 gravity() const;
    void SetGravity(Vector3 gravity);

    // The closest collider along the ray within maxDistance. A collider the ray starts inside
    // is not hit. Triggers are skipped unless asked for; so is every collider on `ignore` and
    // its descendants. The world is seen as of its last step, plus colliders added since.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 bool hitTriggers = false, const SceneObject* ignore = nullptr) const;
    // Replaces out with the colliders whose shapes overlap the sphere, each once.
    void OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& out,
                       bool hitTriggers = false) const;

    size_t bodyCount() const;
    uint64_t stepCount() const;

  private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    // Serial 0 asks for a new one; a rebuild passes the old one so its contacts go on.
    bool Add(Collider& collider, uint32_t serial = 0);
    void Remove(Collider& collider);
    void Rebuild(Collider& collider);
    void ApplySettings(Rigidbody& rigidbody);
    void SyncBeforeStep();
    void SyncAfterStep();
    void CollectContacts();
    void DispatchContacts();

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
