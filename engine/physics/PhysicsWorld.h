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
struct ColliderShape;
namespace detail {
struct PhysicsBody;
enum class BodyKind : uint8_t;
}  // namespace detail

// The physics of the running scene. The application creates it and hands it to the engine
// (AddSystem and Provide<PhysicsWorld>) before any scene is built; colliders join it as they
// become active. Each fixed step pushes on the static and kinematic bodies whose transforms
// changed, steps once, writes the dynamic bodies' poses back to their transforms, then tells
// the components about the contacts that began in that step:
// - a trigger contact (a trigger and another collider whose shapes truly overlap) calls
//   OnTriggerContact(other) on the trigger's object, and on the other side's object when
//   that side has a Rigidbody;
// - a solid contact (two solid colliders touching, one of them dynamic) calls OnSolidContact
//   on both sides' objects.
// A collider whose Rigidbody sits on an ancestor tells that ancestor's object too. Each
// contact is told once, as it begins; one that ends and begins again is told again, and so
// is one whose collider left the world and came back. Only enabled components on active
// objects hear, in their order on the object. Handlers may destroy or switch off anything,
// themselves included: a contact stops being told once either collider is destroyed, and the
// step's later contacts with a collider that has left the world are dropped.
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
    // Takes the body out of the world, parked or not, and frees it.
    void Remove(Collider& collider);
    void Rebuild(Collider& collider);
    // A collider switched off keeps its body out of every pair, query and step; switched on
    // again, the same body goes back (a pooled shot costs no allocation), unless its shape's
    // scale or its Rigidbody changed meanwhile, which builds it anew.
    void Park(Collider& collider);
    // Out of the step lists, its Rigidbody let go and what rested on it woken.
    void Withdraw(detail::PhysicsBody& body);
    bool Resume(Collider& collider);
    // Its Rigidbody came, went or changed kind: rebuilds the body only if that changes it.
    void Reassign(Collider& collider);
    // What the collider's body is under `rb`, given the body it has now (which may already be
    // the one that Rigidbody moves).
    static detail::BodyKind KindFor(const Collider& collider, const ColliderShape& shape,
                                    const Rigidbody* rb, const detail::PhysicsBody* current);
    void ApplySettings(Rigidbody& rigidbody);
    void SyncBeforeStep();
    void SyncAfterStep();
    void CollectContacts();
    void DispatchContacts();

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
