/*
 * Answers ray and sphere queries from the bodies in the Bullet world. Both queries filter
 * candidates through Wanted before any exact test, then map Bullet's objects back to colliders
 * with BodyOf. Bodies are seen where they were last placed, so a transform moved since the last
 * step counts only once the next one has synced it.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

using detail::BodyOf;
using detail::FromBt;
using detail::PhysicsBody;
using detail::ToBt;

namespace {

bool Wanted(const btBroadphaseProxy* proxy, bool hitTriggers, const Transform* ignore) {
    const PhysicsBody* b = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    // A parked body can still have its box in the broadphase, so it has to be refused here.
    if (b == nullptr || b->parked || (b->trigger && !hitTriggers))
        return false;
    return ignore == nullptr || !b->transform->IsChildOf(*ignore);
}

struct RayFilter final : btCollisionWorld::ClosestRayResultCallback {
    RayFilter(const btVector3& from, const btVector3& to, bool triggers, const Transform* skip)
        : ClosestRayResultCallback(from, to), hitTriggers(triggers), ignore(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Wanted(proxy, hitTriggers, ignore);
    }
    bool hitTriggers;
    const Transform* ignore;
};

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const btCollisionObject& p, bool triggers, std::vector<Collider*>& found)
        : probe(&p), hitTriggers(triggers), out(found) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Wanted(proxy, hitTriggers, nullptr);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Closest-point tests also report shapes that are near but apart.
        if (point.getDistance() > 0.f)
            return 0.f;
        // The probe may come as either side of the pair; the body wanted is the one that is not
        // the probe.
        const btCollisionObject* other =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        if (const PhysicsBody* body = BodyOf(other)) {
            // One pair can yield several contact points, but each collider is listed once.
            if (std::find(out.begin(), out.end(), body->collider) == out.end()) {
                out.push_back(body->collider);
            }
        }
        return 0.f;
    }
    const btCollisionObject* probe;
    bool hitTriggers;
    std::vector<Collider*>& out;
};

// Narrows [near, far] along the ray to the part inside the box; false when it misses.
bool ClipToBox(Vector3 origin, Vector3 dir, const btVector3& lo, const btVector3& hi, float& near,
               float& far) {
    for (int i = 0; i < 3; ++i) {
        const float o = origin[i];
        const float d = dir[i];
        // Nearly parallel to this pair of faces, the ray never crosses them: it misses if it
        // starts outside, and otherwise this axis sets no limit. Dividing by d would be
        // meaningless.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[i] || o > hi[i])
                return false;
            continue;
        }
        // For a box from -1 to 1 and a ray from -5 along +1, t0 is 4 and t1 is 6, so [0, 100]
        // narrows to [4, 6]. From 5 along -1 they come out as 6 and 4, hence the swap.
        float t0 = (lo[i] - o) / d;
        float t1 = (hi[i] - o) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far)
            return false;
    }
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           bool hitTriggers, const SceneObject* ignore) const {
    hit = {};
    const Vector3 dir = Normalize(direction);
    // Written as a negated comparison so that a NaN distance is refused too. An infinite one
    // passes, since clipping to the box makes it finite.
    if (impl_->bodies.empty() || dir == Vector3{} || !IsFinite(origin) || !(maxDistance > 0.f)) {
        return false;
    }
    // Bullet casts segments, and an endless ray as a very long one would lose all precision
    // in its hit fraction: cast only the part that crosses the world's bodies.
    btVector3 lo;
    btVector3 hi;
    impl_->Bounds(lo, hi);
    // The margin keeps surfaces lying right on the bounds away from the ends of the segment.
    const btVector3 slack(1, 1, 1);
    float near = 0.f;
    float far = maxDistance;
    if (!ClipToBox(origin, dir, lo - slack, hi + slack, near, far))
        return false;

    const btVector3 from = ToBt(origin + dir * near);
    const btVector3 to = ToBt(origin + dir * far);
    RayFilter result(from, to, hitTriggers, ignore != nullptr ? &ignore->transform() : nullptr);
    impl_->world.rayTest(from, to, result);
    if (!result.hasHit())
        return false;
    const PhysicsBody* body = BodyOf(result.m_collisionObject);
    if (body == nullptr)
        return false;
    hit.collider = body->collider;
    // The fraction runs along the clipped segment, not the whole ray: with near 4, far 6 and a
    // fraction of 0.25, the distance is 4.5.
    hit.distance = near + result.m_closestHitFraction * (far - near);
    hit.point = origin + dir * hit.distance;
    hit.normal = Normalize(FromBt(result.m_hitNormalWorld));
    return true;
}

void PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& out,
                                 bool hitTriggers) const {
    // Cleared before the checks, so a bad radius or center gives an empty list, not the caller's
    // old results.
    out.clear();
    if (!(radius > 0.f) || !IsFinite(center))
        return;
    btSphereShape shape(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector collector(probe, hitTriggers, out);
    impl_->world.contactTest(&probe, collector);
}

}  // namespace engine
