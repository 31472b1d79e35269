#pragma once

// The world's insides: Bullet objects and their bookkeeping. Included by the physics .cpp
// files only, so game code never sees Bullet.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::detail {

enum class BodyKind : uint8_t { Static, Kinematic, Dynamic };

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// An object's world placement as the world last saw or wrote it.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    friend bool operator==(const Pose&, const Pose&) = default;
};

// Position, rotation and lossy scale in one walk up the parents, by the same sums as the
// Transform getters, so a pose written and read back compares equal.
Pose WorldPose(const Transform& transform);
bool IsFinite(const Pose& pose);
btTransform BodyTransform(const Pose& pose, Vector3 center);

// Removes the body from its world before deleting it, so no body outlives its place there.
struct RemoveFromWorld {
    btDiscreteDynamicsWorld* world = nullptr;
    void operator()(btRigidBody* body) const {
        if (world != nullptr) world->removeRigidBody(body);
        delete body;
    }
};
using BodyObject = std::unique_ptr<btRigidBody, RemoveFromWorld>;

// A mesh's triangles copied at the body's scale; the shape reads them in place.
struct TriangleData {
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

// What BuildShape made; shape is null when the collider's shape was refused.
struct BuiltShape {
    std::unique_ptr<TriangleData> triangles;
    std::unique_ptr<btCollisionShape> shape;
};
BuiltShape BuildShape(const ColliderShape& desc, Vector3 scale, const SceneObject& owner);

struct PhysicsBody {
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    // The Rigidbody this collider answers to; bodies under one Rigidbody never meet.
    Rigidbody* rigidbody = nullptr;
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    uint32_t serial = 0;
    // Places in the world's body list and in its follower or dynamic sync list.
    uint32_t index = 0;
    uint32_t sync = 0;
    Vector3 center;
    // For the impact speed of a contact: after the step the solver has already taken it away.
    Vector3 velocityBeforeStep;
    // Declared in this order so the object goes first, then the shape it uses, then the
    // triangles the shape reads.
    std::unique_ptr<TriangleData> triangles;
    std::unique_ptr<btCollisionShape> shape;
    BodyObject object;
};

inline PhysicsBody* BodyOf(const btCollisionObject* object) {
    return object != nullptr ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}

// Which pairs the broadphase keeps: no two fixed bodies, no two bodies of one Rigidbody,
// solids only where something is dynamic, triggers only against something that moves.
bool Interacts(const PhysicsBody& a, const PhysicsBody& b);

}  // namespace engine::detail

namespace engine::detail {
// The nearest enabled Rigidbody on the object or an ancestor.
Rigidbody* FindRigidbody(const SceneObject& object);
}  // namespace engine::detail
