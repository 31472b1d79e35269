/*
 * Holds a Rigidbody's settings and velocities and passes them to the Bullet body behind driver_
 * when there is one. Setters store the value first and touch Bullet only while that body is
 * dynamic, so what is set without a body is kept. A change of kind, activation or deactivation
 * goes another way: it walks the object's subtree and has the colliders there rebuild their
 * bodies. Forces and torques are not stored, so without a dynamic body they are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsBody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

using detail::FromBt;
using detail::ToBt;

namespace {

constexpr float kMinMass = 1e-4f;

// R * diag(I) * R^T: scaled() multiplies the columns of R by the local inertia, which turns the
// tensor into world axes.
btMatrix3x3 WorldInertia(const btRigidBody& body) {
    const btMatrix3x3& r = body.getWorldTransform().getBasis();
    return r.scaled(body.getLocalInertia()) * r.transpose();
}

}  // namespace

// Asks the body as built, not kinematic_. True also means driver_ is not null, which callers rely
// on before dereferencing it.
bool Rigidbody::Dynamic() const {
    return driver_ != nullptr && driver_->kind == detail::BodyKind::Dynamic;
}

void Rigidbody::ApplySettings() {
    if (Dynamic())
        driver_->collider->world_->ApplySettings(*this);
}

void Rigidbody::Rebuild() {
    // Without gathering them into a list first: activating a pooled object must not allocate.
    struct Under {
        static void Go(SceneObject& object) {
            const auto& components = object.components();
            for (size_t i = 0; i < components.size(); ++i) {
                Component* c = components[i].get();
                if (c->destroyed())
                    continue;
                if (auto* collider = dynamic_cast<Collider*>(c))
                    collider->RebuildBody();
            }
            // Goes on below a child that has a Rigidbody of its own, and into inactive children
            // too.
            for (Transform* child : object.transform().children())
                Go(child->gameObject());
        }
    };
    Under::Go(gameObject());
}

void Rigidbody::OnActivate() {
    Rebuild();
}

void Rigidbody::OnDeactivate() {
    Rebuild();
}

void Rigidbody::SetMass(float mass) {
    // A NaN fails the comparison, so it becomes the minimum just as 0 or -5 does.
    mass_ = mass > kMinMass ? mass : kMinMass;
    ApplySettings();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    ApplySettings();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic_ == kinematic)
        return;
    kinematic_ = kinematic;
    // While inactive only the flag changes; OnActivate rebuilds with it later.
    if (isActiveAndEnabled())
        Rebuild();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.f);
    ApplySettings();
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    angularDrag_ = std::max(angularDrag, 0.f);
    ApplySettings();
}

Vector3 Rigidbody::velocity() const {
    return driver_ != nullptr ? FromBt(driver_->rigid->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (kinematic_ || !IsFinite(velocity))
        return;
    velocity_ = velocity;
    if (!Dynamic())
        return;
    driver_->rigid->setLinearVelocity(ToBt(velocity));
    // Bullet does not move a sleeping body, so a new velocity would have no effect until something
    // woke it.
    driver_->rigid->activate();
}

Vector3 Rigidbody::angularVelocity() const {
    if (driver_ == nullptr)
        return angularVelocity_;
    // A pending spin is worked out only when asked for, so it must be settled before Bullet's
    // value is read.
    detail::SettleSpin(*driver_);
    return FromBt(driver_->rigid->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vector3 angularVelocity) {
    if (kinematic_ || !IsFinite(angularVelocity))
        return;
    angularVelocity_ = angularVelocity;
    if (!Dynamic())
        return;
    driver_->rigid->setAngularVelocity(ToBt(angularVelocity));
    driver_->rigid->activate();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!Dynamic() || !IsFinite(force))
        return;
    btRigidBody& body = *driver_->rigid;
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again: 3 m/s² on a mass of 2 is a force of 6, which gives
            // 3 back.
            body.applyCentralForce(ToBt(force * mass_));
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + ToBt(force));
            break;
    }
    body.activate();
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!Dynamic() || !IsFinite(torque))
        return;
    btRigidBody& body = *driver_->rigid;
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(ToBt(torque));
            break;
        case ForceMode::Acceleration:
            // Inertia plays the part of mass here, and it depends on the current rotation, so it
            // is computed at each call.
            body.applyTorque(WorldInertia(body) * ToBt(torque));
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + ToBt(torque));
            break;
    }
    body.activate();
}

void Rigidbody::MovePosition(Vector3 position) {
    transform().SetPosition(position);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    transform().SetRotation(rotation);
}

bool Rigidbody::IsSleeping() const {
    return Dynamic() && !driver_->rigid->isActive();
}

void Rigidbody::WakeUp() {
    if (Dynamic())
        driver_->rigid->activate();
}

}  // namespace engine
