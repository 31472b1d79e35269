#include "engine/physics/detail/PhysicsBody.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Log.h"

namespace engine::detail {

namespace {

// Below this a shape has no volume Bullet can work with.
constexpr float kMinExtent = 1e-3f;

float Largest(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

void Refuse(const SceneObject& owner, const std::string& why) {
    Log::Error("mesh collider on \"" + owner.name() + "\" left out of physics: " + why);
}

// Each refusal logs its reason and returns with shape still null, as the triangles are handed over
// only at the end. Vertices are copied already scaled, so a new scale needs a new build.
BuiltShape BuildMesh(const Mesh* mesh, Vector3 scale, const SceneObject& owner) {
    BuiltShape built;
    std::string why;
    if (mesh == nullptr) {
        Refuse(owner, "it has no mesh");
        return built;
    }
    if (!mesh->Valid(&why)) {
        Refuse(owner, "mesh \"" + mesh->name() + "\" is invalid: " + why);
        return built;
    }
    auto data = std::make_unique<TriangleData>();
    data->vertices.reserve(mesh->vertices.size() * 3);
    for (const Vector3& v : mesh->vertices) {
        if (!IsFinite(v)) {
            Refuse(owner, "mesh \"" + mesh->name() + "\" has a vertex that is not a number");
            return built;
        }
        const Vector3 s = Scale(v, scale);
        data->vertices.insert(data->vertices.end(), {s.x, s.y, s.z});
    }
    data->indices.reserve(mesh->indexCount());
    for (int sub = 0; sub < mesh->subMeshCount(); ++sub) {
        for (uint32_t i : mesh->GetTriangles(sub))
            data->indices.push_back(static_cast<int>(i));
    }
    if (data->indices.empty()) {
        Refuse(owner, "mesh \"" + mesh->name() + "\" has no triangles");
        return built;
    }
    // The array points into the two vectors without copying, so both are filled before it is made
    // and must not grow afterwards. The strides are three ints per triangle and three floats per
    // vertex; six indices make two triangles.
    data->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(data->indices.size() / 3), data->indices.data(),
        static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh->vertices.size()),
        data->vertices.data(), static_cast<int>(3 * sizeof(float)));
    built.shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
    // Moving the pointer leaves the TriangleData itself where it is, so the addresses held by the
    // shape and the array stay good.
    built.triangles = std::move(data);
    return built;
}

}  // namespace

void Detach::operator()(btCollisionObject* object) const {
    if (world != nullptr) {
        // Bodies that are not rigid never joined the world's object list, so their proxy is taken
        // out by hand. Cached pairs are cleaned first, while the proxy still exists, since they
        // hold collision data that refers to this object.
        if (btRigidBody* body = btRigidBody::upcast(object)) {
            world->removeRigidBody(body);
        } else if (btBroadphaseProxy* proxy = object->getBroadphaseHandle()) {
            btBroadphaseInterface* broadphase = world->getBroadphase();
            broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy,
                                                                       world->getDispatcher());
            broadphase->destroyProxy(proxy, world->getDispatcher());
            object->setBroadphaseHandle(nullptr);
        }
    }
    delete object;
}

bool ConvexOverlap(const btCollisionObject& a, const btCollisionObject& b) {
    const auto* sa = static_cast<const btConvexShape*>(a.getCollisionShape());
    const auto* sb = static_cast<const btConvexShape*>(b.getCollisionShape());
    const btTransform& ta = a.getWorldTransform();
    const btTransform& tb = b.getWorldTransform();
    // Most pairs the broadphase keeps are of boxes that merely came near: with their bounds
    // (margins in) a centimetre apart, GJK, whose distances are never short by anything like
    // that, would say they are apart too.
    constexpr btScalar kApart = 0.01f;
    btVector3 loA;
    btVector3 hiA;
    btVector3 loB;
    btVector3 hiB;
    sa->getAabb(ta, loA, hiA);
    sb->getAabb(tb, loB, hiB);
    for (int i = 0; i < 3; ++i) {
        if (loA[i] > hiB[i] + kApart || loB[i] > hiA[i] + kApart)
            return false;
    }
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero())
        guess.setValue(1, 0, 0);
    // The cores without their margins: a sphere is its centre, a box its box less the
    // rounding. The shapes overlap when the cores come closer than the two margins.
    btGjkEpaSolver2::sResults result;
    if (btGjkEpaSolver2::Distance(sa, ta, sb, tb, guess, result)) {
        return result.distance < sa->getMargin() + sb->getMargin();
    }
    if (result.status == btGjkEpaSolver2::sResults::Penetrating)
        return true;
    // GJK gave up on a degenerate case: the full penetration test decides.
    return btGjkEpaSolver2::Penetration(sa, ta, sb, tb, guess, result);
}

void SettleSpin(PhysicsBody& body) {
    if (!body.spinPending)
        return;
    body.spinPending = false;
    btRigidBody& rigid = *body.rigid;
    // The speed depends on the two rotations and the step alone; all else is put back.
    const btTransform world = rigid.getWorldTransform();
    const btTransform interpolation = rigid.getInterpolationWorldTransform();
    const btVector3 linear = rigid.getLinearVelocity();
    const btVector3 interpolationLinear = rigid.getInterpolationLinearVelocity();
    rigid.setInterpolationWorldTransform(btTransform(body.spinFrom, world.getOrigin()));
    rigid.setWorldTransform(btTransform(body.spinTo, world.getOrigin()));
    rigid.saveKinematicState(body.spinStep);
    rigid.setWorldTransform(world);
    rigid.setInterpolationWorldTransform(interpolation);
    rigid.setLinearVelocity(linear);
    rigid.setInterpolationLinearVelocity(interpolationLinear);
}

btTransform BodyTransform(const Pose& pose, Vector3 center) {
    const Vector3 origin = pose.position + pose.rotation * Scale(pose.scale, center);
    // A turn whose length is one to the last bit is its own normal form (the root of one is
    // one, and a float divided by one is itself): the root and the quotients are skipped.
    const Quaternion q = pose.rotation;
    return btTransform(ToBt(Dot(q, q) == 1.f ? q : Normalize(q)), ToBt(origin));
}

BuiltShape BuildShape(const ColliderShape& desc, Vector3 scale, const SceneObject& owner) {
    BuiltShape built;
    switch (desc.kind) {
        case ColliderShape::Kind::Box: {
            Vector3 half = Scale(desc.size, scale) * 0.5f;
            // A mirrored object has negative scale, so the size is taken as absolute. A flat box
            // gets a half extent of 1e-3 on its thin side.
            half = {std::max(std::fabs(half.x), kMinExtent),
                    std::max(std::fabs(half.y), kMinExtent),
                    std::max(std::fabs(half.z), kMinExtent)};
            // Bullet keeps the outer size and shrinks its rounding margin for thin boxes.
            built.shape = std::make_unique<btBoxShape>(ToBt(half));
            break;
        }
        case ColliderShape::Kind::Sphere: {
            const float s = std::max(Largest(scale.x, scale.y), std::fabs(scale.z));
            built.shape = std::make_unique<btSphereShape>(std::max(desc.radius * s, kMinExtent));
            break;
        }
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(desc.axis, 0, 2);
            const float along = std::fabs(scale[axis]);
            // The two axes other than the capsule's own, wrapping round: for axis 1 they are 2 and
            // 0. The larger one sets the radius, so the caps stay round.
            const float across = Largest(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float radius = std::max(desc.radius * across, kMinExtent);
            // Bullet counts the height between the cap centres.
            const float cylinder = std::max(desc.height * along - 2.f * radius, 0.f);
            if (axis == 0) {
                built.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
            } else if (axis == 1) {
                built.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
            } else {
                built.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            }
            break;
        }
        case ColliderShape::Kind::Mesh:
            return BuildMesh(desc.mesh, scale, owner);
    }
    return built;
}

bool Interacts(const PhysicsBody& a, const PhysicsBody& b) {
    if (a.parked || b.parked)
        return false;
    if (a.kind == BodyKind::Static && b.kind == BodyKind::Static)
        return false;
    // The null test matters: colliders with no Rigidbody all hold null and would otherwise count
    // as one family.
    if (a.rigidbody != nullptr && a.rigidbody == b.rigidbody)
        return false;
    // Comes before the solid rule, so a kinematic trigger still meets static and kinematic bodies,
    // while two solid kinematic ones do not meet.
    if (a.trigger || b.trigger)
        return true;
    return a.kind == BodyKind::Dynamic || b.kind == BodyKind::Dynamic;
}

}  // namespace engine::detail
