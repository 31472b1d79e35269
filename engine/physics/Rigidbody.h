#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

namespace detail {
struct PhysicsBody;
}

enum class ForceMode {
    // Newtons over the next step: mass counts, so does the step's length.
    Force,
    // Newton-seconds at once: mass counts.
    Impulse,
    // Metres per second at once, whatever the mass.
    VelocityChange,
    // Metres per second squared over the next step, whatever the mass.
    Acceleration,
};

// Makes the colliders on its object move: dynamic (gravity, forces, contacts) or kinematic
// (led by its transform; it pushes dynamic bodies and meets triggers, nothing pushes it).
// May be added at any time; the colliders under it are rebuilt on the spot. The body it moves
// is the first collider on its own object to join the world; without one the settings are
// kept but nothing moves. Other colliders on the object and those on its descendants are
// bodies of their own that follow their transforms (there are no compound shapes), and their
// contacts are told to this object too. Angular values are in radians per second.
class Rigidbody final : public Component {
  public:
    float mass() const { return mass_; }
    // At least 1e-4.
    void SetMass(float mass);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    // Each step divides the velocity by (1 + drag x step); 0 keeps it.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);

    // A kinematic body reports the velocity of its last step's motion and ignores sets.
    Vector3 velocity() const;
    void SetVelocity(Vector3 velocity);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 angularVelocity);

    // Do nothing on a kinematic body, or while no collider moves this one.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // Places the object for the next step: a kinematic body travels there (and pushes what
    // is in its way), a dynamic one is set down there.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    bool IsSleeping() const;
    void WakeUp();

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    friend class PhysicsWorld;

    bool Dynamic() const;
    void ApplySettings();
    // Rebuilds the colliders under this object, which answer to another Rigidbody now.
    void Rebuild();

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    // Kept while no body moves this one, and handed to the body it gets.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    detail::PhysicsBody* driver_ = nullptr;
};

}  // namespace engine
