#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsBody.h"
#include "engine/scene/Ref.h"

namespace engine {

namespace detail {

struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const PhysicsBody* x = BodyOf(static_cast<const btCollisionObject*>(a->m_clientObject));
        const PhysicsBody* y = BodyOf(static_cast<const btCollisionObject*>(b->m_clientObject));
        return x != nullptr && y != nullptr && Interacts(*x, *y);
    }
};

// A body the step reads before and after: packed, so the per-step walks touch little memory.
struct SyncEntry {
    PhysicsBody* body;
    Transform* transform;
    btRigidBody* object;
    Pose pose;
};

struct Touch {
    uint64_t key;
    const btPersistentManifold* manifold;
    int point;
};

struct ContactEvent {
    Ref<Collider> a;
    Ref<Collider> b;
    uint32_t serialA = 0;
    uint32_t serialB = 0;
    bool trigger = false;
    bool aHears = false;
    bool bHears = false;
    Vector3 pointOnA;
    Vector3 pointOnB;
    // Out of b toward a.
    Vector3 normalOnB;
    Vector3 velocityA;
    Vector3 velocityB;
};

}  // namespace detail

struct PhysicsWorld::Impl {
    Impl();

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Before the world, whose pair cache holds on to it.
    detail::PairFilter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    // After the Bullet world, so every body leaves it before it goes.
    std::vector<std::unique_ptr<detail::PhysicsBody>> bodies;
    std::vector<detail::SyncEntry> followers;
    std::vector<detail::SyncEntry> dynamics;

    // Reused every step, so a steady scene allocates nothing.
    std::vector<detail::PhysicsBody*> rebuilds;
    std::vector<detail::Touch> touching;
    std::vector<uint64_t> touchingBefore;
    std::vector<detail::ContactEvent> events;

    Vector3 gravity{0.f, -9.81f, 0.f};
    // Drag is turned into Bullet's damping for this step length.
    float step = 0.02f;
    uint32_t lastSerial = 0;
    uint64_t steps = 0;

    void Track(detail::PhysicsBody& body, const detail::Pose& pose);
    void Untrack(detail::PhysicsBody& body);
    // Sleeping dynamic bodies near the object wake up: what held them may be gone.
    void WakeAround(const btCollisionObject& object);
};

}  // namespace engine
