#pragma once

// The world's insides: Bullet objects and their bookkeeping. Included by the physics .cpp
// files only, so game code never sees Bullet.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/SameBits.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace engine::detail {

enum class BodyKind : uint8_t { Static, Kinematic, Dynamic };

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// An object's world placement as the world last saw or wrote it.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
};

// Bitwise: a -0 that differs from a 0 costs one needless push at most.
inline bool SamePose(const Pose& a, const Pose& b) {
    return (BitDifference(a.position, b.position) | BitDifference(a.rotation, b.rotation) |
            BitDifference(a.scale, b.scale)) == 0;
}

// Position, rotation and lossy scale in one walk up the parents, by the same sums as the
// Transform getters, so a pose written and read back compares equal.
inline Pose WorldPose(const Transform& t) {
    Pose pose{t.localPosition(), t.localRotation(), t.localScale()};
    for (const Transform* a = t.parent(); a != nullptr; a = a->parent()) {
        pose.position =
            a->localRotation() * Scale(a->localScale(), pose.position) + a->localPosition();
        pose.rotation = a->localRotation() * pose.rotation;
        pose.scale = Scale(a->localScale(), pose.scale);
    }
    return pose;
}

// No float of the pose has all its exponent bits set (an infinity or not a number): the ten
// are tested side by side, with no branch for each.
inline bool IsFinite(const Pose& pose) {
    static_assert(sizeof(Pose) == 10 * sizeof(float));
    uint32_t bits[10];
    std::memcpy(bits, &pose, sizeof bits);
    uint32_t top = 0;
    for (const uint32_t b : bits)
        top |= (b & 0x7f800000u) + 0x00800000u;
    return (top & 0x80000000u) == 0;
}
btTransform BodyTransform(const Pose& pose, Vector3 center);

// Takes the object out of the world before deleting it, so no object outlives its place
// there. Static bodies live in the broadphase alone (see PhysicsWorld::Add), so for them that
// place is a broadphase proxy.
struct Detach {
    btDiscreteDynamicsWorld* world = nullptr;
    void operator()(btCollisionObject* object) const;
};
using BodyObject = std::unique_ptr<btCollisionObject, Detach>;

// Whether two convex shapes overlap, by GJK alone: a trigger needs a yes or no, never the
// depth and contact points that the full narrowphase works out.
bool ConvexOverlap(const btCollisionObject& a, const btCollisionObject& b);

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
    bool convex = false;
    // Switched off and kept for its return: in Bullet still, but in no pair, no query, no step.
    bool parked = false;
    // Parked and out of the broadphase's stage lists (see PhysicsWorld::Impl::Shelve).
    bool shelved = false;
    // False while no pair in the broadphase's cache can hold it (see PairFilter): its proxy is
    // new, or its pairs were all taken out since the filter last let one through.
    mutable bool mayPair = false;
    uint32_t serial = 0;
    // The world's step count when it last placed the object (made, brought back, moved after
    // its transform): a body placed before a step stood still through it, unless dynamic.
    uint64_t placedAt = 0;
    // Places in the world's body list and in its follower or dynamic sync list, and, while
    // shelved, in its lists of shelved boxes.
    uint32_t index = 0;
    uint32_t sync = 0;
    uint32_t shelf = 0;
    Vector3 center;
    // The lossy scale the shape was built at.
    Vector3 scale{1, 1, 1};
    // For the impact speed of a contact: after the step the solver has already taken it away.
    Vector3 velocityBeforeStep;
    // Declared in this order so the object goes first, then the shape it uses, then the
    // triangles the shape reads.
    std::unique_ptr<TriangleData> triangles;
    std::unique_ptr<btCollisionShape> shape;
    BodyObject object;
    // The same object for kinematic and dynamic bodies; null for static ones.
    btRigidBody* rigid = nullptr;
    // The turning speed Bullet last worked out for a kinematic body that kept one rotation
    // through a step of this length (0: none yet). It is a function of the rotation and the
    // step alone, so it holds for as long as the body keeps that rotation.
    btMatrix3x3 stillBasis;
    float stillStep = 0.f;
    btVector3 stillTurn;
    // A kinematic trigger's turn in its last step, whose turning speed is left to SettleSpin.
    bool spinPending = false;
    float spinStep = 0.f;
    btMatrix3x3 spinFrom;
    btMatrix3x3 spinTo;
};

// Gives a kinematic trigger the turning speed its last step left to be worked out, by
// Bullet's own sums on that step's two rotations.
void SettleSpin(PhysicsBody& body);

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
