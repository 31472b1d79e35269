/*
 * Carries a collider's switches and edits over to the physics world. OnActivate adds its body or
 * resumes the parked one, OnDeactivate parks it, and the destructor removes it. world_ stays set
 * while a body is live or parked, so body_ and parked_ tell the two apart. Setters must store
 * their value before ShapeChanged(), which may build from it at once.
 */
#include "engine/physics/Collider.h"

#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsBody.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace detail {

Rigidbody* FindRigidbody(const SceneObject& object) {
    for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
        Rigidbody* rb = o->GetComponent<Rigidbody>();
        // A disabled Rigidbody is passed over, and the search goes on to the parent.
        if (rb != nullptr && rb->isActiveAndEnabled())
            return rb;
    }
    return nullptr;
}

}  // namespace detail

Collider::~Collider() {
    if (world_ != nullptr)
        world_->Remove(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger_ == trigger)
        return;
    trigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(Vector3 center) {
    center_ = center;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (body_ != nullptr)
        return body_->rigidbody;
    return detail::FindRigidbody(gameObject());
}

Bounds Collider::bounds() const {
    if (body_ == nullptr)
        return Bounds{transform().position(), {}};
    btVector3 lo;
    btVector3 hi;
    body_->shape->getAabb(body_->object->getWorldTransform(), lo, hi);
    return Bounds{detail::FromBt((lo + hi) * 0.5f), detail::FromBt((hi - lo) * 0.5f)};
}

void Collider::OnActivate() {
    wantsWorld_ = true;
    JoinWorld();
}

void Collider::OnDeactivate() {
    wantsWorld_ = false;
    if (world_ != nullptr)
        world_->Park(*this);
}

void Collider::JoinWorld() {
    if (parked_ != nullptr && world_ != nullptr) {
        world_->Resume(*this);
        return;
    }
    Engine* engine = scene().engine();
    if (engine == nullptr)
        return;
    if (PhysicsWorld* world = engine->Find<PhysicsWorld>())
        world->Add(*this);
}

void Collider::RebuildBody() {
    if (world_ != nullptr)
        world_->Reassign(*this);
}

void Collider::ShapeChanged() {
    if (parked_ != nullptr) {
        // Built anew when it comes back.
        world_->Remove(*this);
    } else if (world_ != nullptr) {
        // Rebuild keeps the serial, so a touch that lasts through the change is not reported as
        // new.
        world_->Rebuild(*this);
    } else if (wantsWorld_) {
        // Active but without a body, as after a refused shape: the new one gets its try.
        JoinWorld();
    }
}

}  // namespace engine
