#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <utility>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

using detail::BodyKind;
using detail::FromBt;
using detail::PhysicsBody;
using detail::Pose;
using detail::SyncEntry;
using detail::ToBt;

namespace {

// Bullet multiplies the velocity by (1 - damping)^step; this gives 1 / (1 + drag x step).
float Damping(float drag, float step) {
    if (!(drag > 0.f))
        return 0.f;
    return 1.f - std::pow(1.f + drag * step, -1.f / step);
}

// A follower that moved while watched waits at most this many steps to join the watch again,
// and a watch that tells of moves none of its followers made is made again at most once in
// this many steps.
constexpr uint16_t kMostPatience = 512;
constexpr uint64_t kRewatchPause = 16;

// Bullet's own thresholds put a slowly rolling ball to sleep in mid-roll.
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;

// Bullet's own steps for taking a leaf out of a tree and putting one in, less the freeing and
// making of the inner node that joins a leaf to the rest: a parked leaf leaves with one and
// comes back with one, so parking allocates nothing. Inner boxes stay the exact unions of
// their children's, as the tree keeps them.
btDbvtNode* Detach(btDbvt& tree, btDbvtNode* leaf) {
    --tree.m_leaves;
    if (leaf == tree.m_root) {
        tree.m_root = nullptr;
        return nullptr;
    }
    btDbvtNode* joint = leaf->parent;
    btDbvtNode* above = joint->parent;
    btDbvtNode* sibling = joint->childs[joint->childs[0] == leaf ? 1 : 0];
    sibling->parent = above;
    if (above == nullptr) {
        tree.m_root = sibling;
        return joint;
    }
    above->childs[above->childs[0] == joint ? 0 : 1] = sibling;
    for (btDbvtNode* n = above; n != nullptr; n = n->parent) {
        const btDbvtVolume was = n->volume;
        Merge(n->childs[0]->volume, n->childs[1]->volume, n->volume);
        if (!NotEqual(was, n->volume))
            break;
    }
    return joint;
}

// `joint` is null exactly when the tree is empty.
void Attach(btDbvt& tree, btDbvtNode* leaf, btDbvtNode* joint) {
    ++tree.m_leaves;
    leaf->parent = nullptr;
    if (tree.m_root == nullptr) {
        tree.m_root = leaf;
        return;
    }
    btDbvtNode* at = tree.m_root;
    while (at->isinternal())
        at = at->childs[Select(leaf->volume, at->childs[0]->volume, at->childs[1]->volume)];
    btDbvtNode* above = at->parent;
    joint->parent = above;
    Merge(leaf->volume, at->volume, joint->volume);
    joint->childs[0] = at;
    joint->childs[1] = leaf;
    at->parent = joint;
    leaf->parent = joint;
    if (above == nullptr) {
        tree.m_root = joint;
        return;
    }
    above->childs[above->childs[0] == at ? 0 : 1] = joint;
    for (btDbvtNode* n = joint; (above = n->parent) != nullptr; n = above) {
        if (above->volume.Contain(n->volume))
            break;
        Merge(above->childs[0]->volume, above->childs[1]->volume, above->volume);
    }
}

// The broadphase's lists of the boxes that moved in each of its last steps: a box out of them
// all for a while goes to the resting tree.
void LeaveStage(btDbvtBroadphase& broadphase, btDbvtProxy& proxy) {
    btDbvtProxy*& list = broadphase.m_stageRoots[proxy.stage];
    if (proxy.links[0] != nullptr)
        proxy.links[0]->links[1] = proxy.links[1];
    else
        list = proxy.links[1];
    if (proxy.links[1] != nullptr)
        proxy.links[1]->links[0] = proxy.links[0];
    proxy.links[0] = proxy.links[1] = nullptr;
}

void JoinCurrentStage(btDbvtBroadphase& broadphase, btDbvtProxy& proxy) {
    proxy.stage = broadphase.m_stageCurrent;
    btDbvtProxy*& list = broadphase.m_stageRoots[proxy.stage];
    proxy.links[0] = nullptr;
    proxy.links[1] = list;
    if (list != nullptr)
        list->links[0] = &proxy;
    list = &proxy;
}

struct Waker final : btBroadphaseAabbCallback {
    const btCollisionObject* self = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other != self && !other->isStaticOrKinematicObject() && !other->isActive()) {
            other->activate();
        }
        return true;
    }
};

}  // namespace

namespace detail {

Dispatcher::Dispatcher(btCollisionConfiguration* configuration, std::vector<Touch>& touching,
                       TriggerMemory& memory)
    : btCollisionDispatcher(configuration), touching_(touching), memory_(memory) {
    setNearCallback(&Near);
}

bool Dispatcher::Overlap(const btCollisionObject& x, const PhysicsBody& a,
                         const btCollisionObject& y, const PhysicsBody& b, uint64_t key) {
    memory_.tested.push_back(key);
    // Serials are not reused, and a body rebuilt under its old one is placed anew; the pair's
    // two sides always come in the same order.
    const auto still = [this](const PhysicsBody& body) {
        return body.kind != BodyKind::Dynamic && body.placedAt < memory_.step;
    };
    if (still(a) && still(b) &&
        std::binary_search(memory_.testedBefore.begin(), memory_.testedBefore.end(), key)) {
        return std::binary_search(memory_.touchingBefore.begin(), memory_.touchingBefore.end(),
                                  key);
    }
    return ConvexOverlap(x, y);
}

void Dispatcher::Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                      const btDispatcherInfo& info) {
    const auto* x = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* y = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const PhysicsBody* a = BodyOf(x);
    const PhysicsBody* b = BodyOf(y);
    if (a != nullptr && b != nullptr && (a->trigger || b->trigger) && a->convex && b->convex) {
        auto& self = static_cast<Dispatcher&>(dispatcher);
        const uint64_t key = PairKey(a->serial, b->serial);
        if (self.Overlap(*x, *a, *y, *b, key))
            self.touching_.push_back({key, a, b, nullptr, -1});
        return;
    }
    defaultNearCallback(pair, dispatcher, info);
}

namespace {
// Bullet leaves an object's third user index to its owner: the step world marks the parked
// bodies it keeps out of the walked lists with it.
constexpr int kShelved = 1;
bool IsShelved(const btCollisionObject& o) {
    return o.getUserIndex3() == kShelved;
}
}  // namespace

StepWorld::~StepWorld() {
    LeaveOutShelved();
}

void StepWorld::LeaveOutShelved() {
    if (!stale_)
        return;
    stale_ = false;
    // Never longer than the full lists, whose room they keep (see Added): no allocation.
    m_collisionObjects.resize(allObjects_.size());
    int kept = 0;
    for (int i = 0; i < allObjects_.size(); ++i) {
        if (!IsShelved(*allObjects_[i]))
            m_collisionObjects[kept++] = allObjects_[i];
    }
    m_collisionObjects.resize(kept);
    m_nonStaticRigidBodies.resize(allMoving_.size());
    kept = 0;
    for (int i = 0; i < allMoving_.size(); ++i) {
        if (!IsShelved(*allMoving_[i]))
            m_nonStaticRigidBodies[kept++] = allMoving_[i];
    }
    m_nonStaticRigidBodies.resize(kept);
}

void StepWorld::Shelve(btRigidBody& body) {
    if (IsShelved(body))
        return;
    // Out of every pair while shelved: it has nothing to search for.
    LeaveNewcomers(body);
    body.setUserIndex3(kShelved);
    stale_ = true;
}

void StepWorld::Unshelve(btRigidBody& body) {
    if (!IsShelved(body))
        return;
    body.setUserIndex3(-1);
    stale_ = true;
}

void StepWorld::Added(btCollisionObject& object) {
    // Bullet put it last on the walked list, which is its place there too unless the list is
    // behind anyway.
    object.setWorldArrayIndex(allObjects_.size());
    allObjects_.push_back(&object);
    if (m_collisionObjects.capacity() < allObjects_.capacity())
        m_collisionObjects.reserve(allObjects_.capacity());
}

template <class Add>
void StepWorld::AddMoving(btRigidBody& body, Add&& add) {
    const int before = m_nonStaticRigidBodies.size();
    add();
    if (m_nonStaticRigidBodies.size() == before)
        return;
    body.setUserIndex2(allMoving_.size());
    allMoving_.push_back(&body);
    if (m_nonStaticRigidBodies.capacity() < allMoving_.capacity())
        m_nonStaticRigidBodies.reserve(allMoving_.capacity());
}

namespace {
// Takes `item` out of its place `at` in a list as Bullet does, the last one filling it, and
// tells each moved item its new place (-1 for the one taken out). Says whether it was there.
template <class T, class Place>
bool SwapOut(btAlignedObjectArray<T*>& list, T* item, int at, Place&& place) {
    place(item, -1);
    if (at < 0 || at >= list.size() || list[at] != item)
        return false;
    const int last = list.size() - 1;
    list.swap(at, last);
    list.pop_back();
    if (at < last)
        place(list[at], at);
    return true;
}
}  // namespace

void StepWorld::LeaveNewcomers(btCollisionObject& object) {
    SwapOut(newcomers_, &object, object.getUserIndex(),
            [](btCollisionObject* o, int i) { o->setUserIndex(i); });
}

namespace {
// What Bullet's broadphase does with each box a new one meets (btDbvtTreeCollider).
struct Meet final : btDbvt::ICollide {
    btDbvtBroadphase* broadphase = nullptr;
    btDbvtProxy* proxy = nullptr;
    void Process(const btDbvtNode* n) override {
        if (n == proxy->leaf)
            return;
        broadphase->m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(n->data), proxy);
        ++broadphase->m_newpairs;
    }
};
}  // namespace

void StepWorld::SearchNewcomers() {
    auto& broadphase = static_cast<btDbvtBroadphase&>(*getBroadphase());
    Meet meet;
    meet.broadphase = &broadphase;
    for (int i = 0; i < newcomers_.size(); ++i) {
        btCollisionObject& object = *newcomers_[i];
        object.setUserIndex(-1);
        meet.proxy = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
        // Bullet's own order: the moving tree, then the resting one.
        const btDbvtVolume box = meet.proxy->leaf->volume;
        broadphase.m_sets[0].collideTV(broadphase.m_sets[0].m_root, box, meet);
        broadphase.m_sets[1].collideTV(broadphase.m_sets[1].m_root, box, meet);
    }
    newcomers_.resize(0);
}

void StepWorld::Drop(btCollisionObject& object) {
    LeaveNewcomers(object);
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle()) {
        getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, m_dispatcher1);
        getBroadphase()->destroyProxy(proxy, m_dispatcher1);
        object.setBroadphaseHandle(nullptr);
    }
    stale_ |= SwapOut(allObjects_, &object, object.getWorldArrayIndex(),
                      [](btCollisionObject* o, int i) { o->setWorldArrayIndex(i); });
    // Out of every list, it is no longer kept out of any.
    object.setUserIndex3(-1);
}

void StepWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    // Its box goes into the tree as Bullet puts it there, but the search for what it meets
    // waits for the next step (SearchNewcomers), which is the first to read pairs.
    auto& broadphase = static_cast<btDbvtBroadphase&>(*getBroadphase());
    const bool deferred = broadphase.m_deferedcollide;
    broadphase.m_deferedcollide = true;
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    broadphase.m_deferedcollide = deferred;
    object->setUserIndex(newcomers_.size());
    newcomers_.push_back(object);
    Added(*object);
}

void StepWorld::removeCollisionObject(btCollisionObject* object) {
    if (btRigidBody* body = btRigidBody::upcast(object))
        removeRigidBody(body);
    else
        Drop(*object);
}

// Bullet's addRigidBody lists a moving body last, then adds the object through the call above.
void StepWorld::addRigidBody(btRigidBody* body) {
    AddMoving(*body, [&] { btDiscreteDynamicsWorld::addRigidBody(body); });
}

void StepWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    AddMoving(*body, [&] { btDiscreteDynamicsWorld::addRigidBody(body, group, mask); });
}

void StepWorld::removeRigidBody(btRigidBody* body) {
    stale_ |= SwapOut(allMoving_, body, body->getUserIndex2(),
                      [](btRigidBody* b, int i) { b->setUserIndex2(i); });
    Drop(*body);
}

int StepWorld::stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) {
    SearchNewcomers();
    LeaveOutShelved();
    return btDiscreteDynamicsWorld::stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
}

void StepWorld::setGravity(const btVector3& gravity) {
    LeaveOutShelved();
    btDiscreteDynamicsWorld::setGravity(gravity);
}

void StepWorld::predictUnconstraintMotion(btScalar step) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || body->getActivationState() == DISABLE_SIMULATION)
            continue;
        body->applyDamping(step);
        body->predictIntegratedTransform(step, body->getInterpolationWorldTransform());
    }
}

namespace {
bool SameBasis(const btMatrix3x3& a, const btMatrix3x3& b) {
    uint32_t differs = 0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            differs |= BitDifference(a[r][c], b[r][c]);
    }
    return differs == 0;
}

// Bullet's btRigidBody::saveKinematicState, less the turn's sums for a body that has not
// turned since the last step and was seen standing at this rotation before: its velocity from
// the move (Bullet's arithmetic: the difference of the origins times the inverse of the step),
// the turning speed kept, and both noted as its velocities since the last step.
// A trigger that turned is given its velocity from the move alone, and its turn is kept for
// its turning speed to be worked out when asked for (SettleSpin): a trigger is in no solver
// row, so nothing in the step reads that speed, and the sums (a root, a division and an arc
// cosine in a row) are the dearest part of the state.
void SaveKinematicState(btRigidBody& body, float step) {
    PhysicsBody* owner = BodyOf(&body);
    const btTransform& from = body.getInterpolationWorldTransform();
    const btTransform& to = body.getWorldTransform();
    if (owner != nullptr)
        owner->spinPending = false;
    if (owner == nullptr || step == 0.f || body.getMotionState() != nullptr) {
        body.saveKinematicState(step);
        return;
    }
    const bool turned = !SameBasis(from.getBasis(), to.getBasis());
    if (turned && !owner->trigger) {
        body.saveKinematicState(step);
        return;
    }
    if (!turned && (owner->stillStep != step || !SameBasis(owner->stillBasis, to.getBasis()))) {
        body.saveKinematicState(step);
        owner->stillBasis = to.getBasis();
        owner->stillStep = step;
        owner->stillTurn = body.getAngularVelocity();
        return;
    }
    const float inverse = 1.f / step;
    const btVector3 linear((to.getOrigin().x() - from.getOrigin().x()) * inverse,
                           (to.getOrigin().y() - from.getOrigin().y()) * inverse,
                           (to.getOrigin().z() - from.getOrigin().z()) * inverse);
    body.setLinearVelocity(linear);
    body.setInterpolationLinearVelocity(linear);
    if (turned) {
        owner->spinFrom = from.getBasis();
        owner->spinTo = to.getBasis();
        owner->spinStep = step;
        owner->spinPending = true;
    } else {
        body.setAngularVelocity(owner->stillTurn);
        body.setInterpolationAngularVelocity(owner->stillTurn);
    }
    body.setInterpolationWorldTransform(to);
}
}  // namespace

void StepWorld::saveKinematicState(btScalar step) {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (body == nullptr || !body->isKinematicObject())
            continue;
        const int state = body->getActivationState();
        if (state != ISLAND_SLEEPING && state != DISABLE_SIMULATION)
            SaveKinematicState(*body, step);
    }
}

bool StepWorld::MovesNothing() const {
    if (m_constraints.size() != 0 || m_actions.size() != 0 || m_predictiveManifolds.size() != 0 ||
        m_collisionObjects.size() != m_nonStaticRigidBodies.size()) {
        return false;
    }
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        const btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isKinematicObject() || body->getActivationState() != DISABLE_DEACTIVATION)
            return false;
    }
    return true;
}

void StepWorld::internalSingleStepSimulation(btScalar step) {
    idle_ = MovesNothing();
    btDiscreteDynamicsWorld::internalSingleStepSimulation(step);
}

void StepWorld::createPredictiveContacts(btScalar step) {
    if (idle_)
        return;
    // Bullet moves every awake dynamic body a step ahead here only to see whether it travels
    // farther than its swept-contact threshold. With no body asking for swept contacts that
    // move is thrown away, and all the phase leaves behind is the reset hit fractions.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0.f) {
            btDiscreteDynamicsWorld::createPredictiveContacts(step);
            return;
        }
    }
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        m_nonStaticRigidBodies[i]->setHitFraction(1.f);
}

void StepWorld::calculateSimulationIslands() {
    if (!idle_)
        btDiscreteDynamicsWorld::calculateSimulationIslands();
}

void StepWorld::solveConstraints(btContactSolverInfo& info) {
    if (idle_)
        return;
    // The solver's implicit gyroscopic term, a Newton step dearer than all the rest of a
    // body's setup, comes out as zeros (of either sign) for a body that does not spin, and is
    // only ever added to the body's spin. For a spin of +0s that sum is +0 with the term or
    // without it, so a shot in flight, which never spins, is solved without it.
    unspun_.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        const btVector3& spin = body.getAngularVelocity();
        if ((body.getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) != 0 &&
            SameBits(Vector3{spin.x(), spin.y(), spin.z()}, Vector3{})) {
            body.setFlags(body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
            unspun_.push_back(&body);
        }
    }
    btDiscreteDynamicsWorld::solveConstraints(info);
    for (int i = 0; i < unspun_.size(); ++i)
        unspun_[i]->setFlags(unspun_[i]->getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
}

void StepWorld::synchronizeMotionStates() {
    // Bullet hands each awake moving body's pose to its motion state here and passes over a
    // body without one, which ours are: poses go back to the transforms after the step.
    if (!m_synchronizeAllMotionStates) {
        bool any = false;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            any = any || m_nonStaticRigidBodies[i]->getMotionState() != nullptr;
        if (!any)
            return;
    }
    btDiscreteDynamicsWorld::synchronizeMotionStates();
}

void StepWorld::integrateTransforms(btScalar step) {
    if (!idle_)
        btDiscreteDynamicsWorld::integrateTransforms(step);
}

void StepWorld::updateActivationState(btScalar step) {
    if (!idle_)
        btDiscreteDynamicsWorld::updateActivationState(step);
}

}  // namespace detail

PhysicsWorld::Impl::Impl() {
    world.setGravity(ToBt(gravity));
    // Only bodies that are awake get their boxes refreshed; static ones are placed by hand
    // when they move (PlaceStatic), so a road full of triggers costs nothing while it stands.
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // A moving box's tree box reaches half its size ahead along its way, so the runner and the
    // shots leave it (and search the trees for new pairs) every other step, not every one.
    // Which pairs touch is worked out from the shapes; a longer reach only adds pairs to test.
    broadphase.setVelocityPrediction(1.f);
}

void PhysicsWorld::Impl::Track(PhysicsBody& body, const Pose& pose, bool worked) {
    auto& list = body.kind == BodyKind::Dynamic ? dynamics : followers;
    if (body.kind == BodyKind::Dynamic && !body.object->isActive())
        mayBeAsleep = true;
    body.sync = static_cast<uint32_t>(list.size());
    SyncEntry& e = list.emplace_back();
    if (&list == &followers) {
        awakeStale = true;
        if (awake.capacity() < followers.capacity())
            awake.reserve(followers.capacity());
    }
    e.body = &body;
    e.transform = body.transform;
    e.object = body.object.get();
    e.pose = pose;
    if (worked)
        Remember(e, pose);
}

void PhysicsWorld::Impl::Remember(SyncEntry& e, const Pose& pose, bool placed) {
    e.poseAt = Transform::lastChangeStamp();
    // Placed, only the rotation is new: the ancestors are as they were when the turns were
    // noted, and the position and scale are e's already.
    if (placed) {
        e.pose.rotation = pose.rotation;
        return;
    }
    const Transform& t = *e.transform;
    e.pose = pose;
    e.localPosition = t.localPosition();
    e.localScale = t.localScale();
    e.parent = t.parent() != nullptr ? &t.parent()->gameObject() : nullptr;
    uint8_t count = 0;
    int unturned = 0;
    for (const Transform* a = t.parent(); a != nullptr; a = a->parent()) {
        const Quaternion turn = a->localRotation();
        if (BitDifference(turn, Quaternion::Identity()) != 0)
            unturned = 0;
        else if (++unturned > 2)
            continue;
        if (count == SyncEntry::kMostTurns) {
            count = SyncEntry::kNoTurns;
            break;
        }
        e.turns[count++] = turn;
    }
    e.turnCount = count;
}

bool PhysicsWorld::Impl::Placed(const SyncEntry& e) {
    const Transform& t = *e.transform;
    const Transform* parent = t.parent();
    return e.poseAt != 0 && parent != nullptr && e.parent.Names(&parent->gameObject()) &&
           !parent->ChangedSince(e.poseAt) &&
           SameBits(t.localPosition(), e.localPosition) &&
           SameBits(t.localScale(), e.localScale);
}

Pose PhysicsWorld::Impl::PoseNow(const SyncEntry& e, bool placed) {
    const Transform& t = *e.transform;
    if (!placed)
        return detail::WorldPose(t);
    if (e.turnCount == SyncEntry::kNoTurns)
        return {e.pose.position, t.rotation(), e.pose.scale};
    // The transform's world rotation, by its own product, nearest ancestor first.
    Quaternion rotation = t.localRotation();
    for (uint8_t i = 0; i < e.turnCount; ++i)
        rotation = e.turns[i] * rotation;
    return {e.pose.position, rotation, e.pose.scale};
}

void PhysicsWorld::Impl::Rewatch() {
    quiet.reset();
    quiet.emplace();
    for (const SyncEntry& e : followers) {
        if (e.watched)
            quiet->Add(*e.transform);
    }
}

void PhysicsWorld::Impl::Untrack(PhysicsBody& body) {
    auto& list = body.kind == BodyKind::Dynamic ? dynamics : followers;
    awakeStale = awakeStale || &list == &followers;
    const uint32_t i = body.sync;
    if (i + 1 != list.size()) {
        list[i] = list.back();
        list[i].body->sync = i;
    }
    list.pop_back();
}

void PhysicsWorld::Impl::PlaceStatic(btCollisionObject& object) {
    btVector3 lo;
    btVector3 hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    // The same slack Bullet gives the bodies it places itself.
    const btVector3 slack(gContactBreakingThreshold, gContactBreakingThreshold,
                          gContactBreakingThreshold);
    lo -= slack;
    hi += slack;
    if (btBroadphaseProxy* handle = object.getBroadphaseHandle()) {
        auto& proxy = *static_cast<btDbvtProxy*>(handle);
        if (proxy.stage == btDbvtBroadphase::STAGECOUNT ||
            !proxy.leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi))) {
            broadphase.setAabb(&proxy, lo, hi, &dispatcher);
            return;
        }
        // Still inside the box the moving tree keeps for it (a guard turning where it stands):
        // all the broadphase's own update would do is note the new box and keep it among this
        // stage's moving ones, as here, with no search for pairs.
        ++broadphase.m_updates_call;
        LeaveStage(broadphase, proxy);
        proxy.m_aabbMin = lo;
        proxy.m_aabbMax = hi;
        JoinCurrentStage(broadphase, proxy);
        return;
    }
    object.setBroadphaseHandle(broadphase.createProxy(
        lo, hi, object.getCollisionShape()->getShapeType(), &object,
        btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter, &dispatcher));
}

void PhysicsWorld::Impl::Follow(SyncEntry& e) {
    const bool kept = Placed(e);
    const Pose now = PoseNow(e, kept);
    // Kept, the position and scale are e's own: only the rotation can differ.
    const bool same =
        kept ? BitDifference(now.rotation, e.pose.rotation) == 0 : detail::SamePose(now, e.pose);
    if (same || !detail::IsFinite(now))
        return;
    if (!kept && !SameBits(now.scale, e.pose.scale)) {
        rebuilds.push_back(e.body);
        return;
    }
    Remember(e, now, kept);
    e.body->placedAt = steps;
    const btTransform placed = detail::BodyTransform(now, e.body->center);
    if (e.body->kind == BodyKind::Static) {
        // Whatever rested on it, where it was and where it is now, must look again.
        WakeAround(*e.object);
        e.object->setWorldTransform(placed);
        PlaceStatic(*e.object);
        WakeAround(*e.object);
    } else {
        // Bullet works out the velocity of the move; the step refreshes its box.
        e.object->setWorldTransform(placed);
    }
}

void PhysicsWorld::Impl::WakeSleepersAround(const btCollisionObject& object) {
    const bool anyAsleep = std::any_of(dynamics.begin(), dynamics.end(), [&](const SyncEntry& e) {
        return e.object != &object && !e.object->isActive();
    });
    if (!anyAsleep)
        return;
    btVector3 lo;
    btVector3 hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const btVector3 slack(0.05f, 0.05f, 0.05f);
    Waker waker;
    waker.self = &object;
    broadphase.aabbTest(lo - slack, hi + slack, waker);
}

void PhysicsWorld::Impl::Shelve(PhysicsBody& body) {
    auto& proxy = *static_cast<btDbvtProxy*>(body.object->getBroadphaseHandle());
    if (proxy.stage == btDbvtBroadphase::STAGECOUNT) {
        // Among the resting boxes: the same box again takes it to the moving ones.
        broadphase.setAabb(&proxy, proxy.m_aabbMin, proxy.m_aabbMax, &dispatcher);
    }
    LeaveStage(broadphase, proxy);
    // Out of the moving tree too, so the boxes that move search past it, but with its box kept:
    // the world's bounds still take it in (see Bounds).
    if (btDbvtNode* joint = Detach(broadphase.m_sets[0], proxy.leaf))
        spareJoints.push_back(joint);
    const btDbvtVolume& box = proxy.leaf->volume;
    body.shelf = static_cast<uint32_t>(shelvedBoxes.size());
    shelvedBoxes.push_back(box);
    shelvedBodies.push_back(&body);
    if (!parkedBoundsStale) {
        if (parkedBounds)
            Merge(*parkedBounds, box, *parkedBounds);
        else
            parkedBounds = box;
    }
    body.shelved = true;
}

void PhysicsWorld::Impl::Unshelve(PhysicsBody& body) {
    if (!body.shelved)
        return;
    body.shelved = false;
    auto& proxy = *static_cast<btDbvtProxy*>(body.object->getBroadphaseHandle());
    btDbvt& moving = broadphase.m_sets[0];
    btDbvtNode* joint = nullptr;
    if (moving.m_root != nullptr) {
        if (!spareJoints.empty()) {
            joint = spareJoints.back();
            spareJoints.pop_back();
        } else if (moving.m_free != nullptr) {
            // Parked while alone in the tree, it took no node with it; as the tree makes one.
            joint = std::exchange(moving.m_free, nullptr);
        } else {
            joint = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
        }
    }
    Attach(moving, proxy.leaf, joint);
    JoinCurrentStage(broadphase, proxy);
    const uint32_t i = body.shelf;
    const btDbvtVolume box = shelvedBoxes[i];
    if (i + 1 != shelvedBoxes.size()) {
        shelvedBoxes[i] = shelvedBoxes.back();
        shelvedBodies[i] = shelvedBodies.back();
        shelvedBodies[i]->shelf = i;
    }
    shelvedBoxes.pop_back();
    shelvedBodies.pop_back();
    // A box inside the union on all six sides gave it none of them: the rest make the same.
    if (!parkedBoundsStale && parkedBounds) {
        const btVector3 lo = parkedBounds->Mins();
        const btVector3 hi = parkedBounds->Maxs();
        const btVector3 boxLo = box.Mins();
        const btVector3 boxHi = box.Maxs();
        for (int a = 0; a < 3; ++a)
            parkedBoundsStale = parkedBoundsStale || !(boxLo[a] > lo[a] && boxHi[a] < hi[a]);
    }
}

PhysicsWorld::Impl::~Impl() {
    for (btDbvtNode* joint : spareJoints)
        btAlignedFree(joint);
}

void PhysicsWorld::Impl::Bounds(btVector3& lo, btVector3& hi) const {
    if (parkedBoundsStale) {
        parkedBoundsStale = false;
        parkedBounds.reset();
        // Min and max of the same boxes in any order: at most a zero's sign differs, which
        // the slack rays are cut with takes away.
        for (const btDbvtVolume& box : shelvedBoxes) {
            if (parkedBounds)
                Merge(*parkedBounds, box, *parkedBounds);
            else
                parkedBounds = box;
        }
    }
    // The broadphase's own bounds, as if the parked leaves were still in the moving tree.
    std::optional<btDbvtVolume> bounds = parkedBounds;
    for (const btDbvt* tree : {&broadphase.m_sets[0], &broadphase.m_sets[1]}) {
        if (tree->m_root == nullptr)
            continue;
        if (bounds)
            Merge(*bounds, tree->m_root->volume, *bounds);
        else
            bounds = tree->m_root->volume;
    }
    if (!bounds)
        bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
    lo = bounds->Mins();
    hi = bounds->Maxs();
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Colliders may outlive the world (their scene goes later): let them go, so their own
    // teardown finds nothing to remove.
    for (auto& body : impl_->parkedMoving)
        impl_->Unshelve(*body);
    for (auto* list : {&impl_->bodies, &impl_->parked, &impl_->parkedMoving}) {
        for (auto& body : *list) {
            Collider& c = *body->collider;
            c.world_ = nullptr;
            c.body_ = nullptr;
            c.parked_ = nullptr;
            c.serial_ = 0;
            if (body->rigidbody != nullptr && body->rigidbody->driver_ == body.get()) {
                body->rigidbody->driver_ = nullptr;
            }
        }
    }
}

std::unique_ptr<PhysicsBody> PhysicsWorld::Impl::Take(
    PhysicsBody& body, std::vector<std::unique_ptr<PhysicsBody>>& from) {
    const uint32_t i = body.index;
    std::unique_ptr<PhysicsBody> owned = std::move(from[i]);
    if (i + 1 != from.size()) {
        from[i] = std::move(from.back());
        from[i]->index = i;
    }
    from.pop_back();
    return owned;
}

void PhysicsWorld::Impl::Move(PhysicsBody& body, std::vector<std::unique_ptr<PhysicsBody>>& from,
                              std::vector<std::unique_ptr<PhysicsBody>>& to) {
    std::unique_ptr<PhysicsBody> owned = Take(body, from);
    body.index = static_cast<uint32_t>(to.size());
    to.push_back(std::move(owned));
}

void PhysicsWorld::Impl::Reinsert(btCollisionObject& object, bool isStatic) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    btVector3 lo;
    btVector3 hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    // The broadphase looks for pairs only around a box that moved, and this one may come back
    // exactly where it left: off to one side first, then home.
    const btVector3 aside((hi - lo).length() + 10.f, 0.f, 0.f);
    broadphase.setAabb(proxy, lo + aside, hi + aside, &dispatcher);
    if (isStatic) {
        PlaceStatic(object);
    } else {
        world.updateSingleAabb(&object);
    }
}

BodyKind PhysicsWorld::KindFor(const Collider& collider, const ColliderShape& shape,
                               const Rigidbody* rb, const PhysicsBody* current) {
    if (rb == nullptr)
        return BodyKind::Static;
    // Only the first collider on the Rigidbody's own object moves it; the rest follow.
    const bool drives = &rb->gameObject() == &collider.gameObject() &&
                        (rb->driver_ == nullptr || (current != nullptr && rb->driver_ == current));
    if (drives && !rb->kinematic_ && shape.kind != ColliderShape::Kind::Mesh)
        return BodyKind::Dynamic;
    return BodyKind::Kinematic;
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    Impl& w = *impl_;
    w.gravity = gravity;
    // Bullet hands a new gravity only to awake bodies; sleeping ones get it here.
    w.world.setGravity(ToBt(gravity));
    for (SyncEntry& e : w.dynamics) {
        if (e.body->rigidbody != nullptr)
            ApplySettings(*e.body->rigidbody);
    }
}

size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}

uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

bool PhysicsWorld::Add(Collider& collider, uint32_t serial) {
    if (collider.body_ != nullptr)
        return true;
    if (collider.parked_ != nullptr)
        Remove(collider);
    Impl& w = *impl_;
    const ColliderShape desc = collider.shape();
    auto owned = std::make_unique<PhysicsBody>();
    PhysicsBody& body = *owned;
    body.collider = &collider;
    body.transform = &collider.transform();
    body.trigger = collider.trigger_;
    body.center = collider.center_;
    body.rigidbody = detail::FindRigidbody(collider.gameObject());
    Rigidbody* rb = body.rigidbody;
    const bool drives =
        rb != nullptr && &rb->gameObject() == &collider.gameObject() && rb->driver_ == nullptr;
    body.kind = KindFor(collider, desc, rb, nullptr);
    Pose pose = detail::WorldPose(*body.transform);
    const bool finite = detail::IsFinite(pose);
    if (!finite)
        pose = Pose{};
    body.scale = pose.scale;
    detail::BuiltShape built = detail::BuildShape(desc, pose.scale, collider.gameObject());
    if (built.shape == nullptr)
        return false;
    body.convex = built.shape->isConvex();
    const btTransform placed = detail::BodyTransform(pose, body.center);
    body.triangles = std::move(built.triangles);
    body.shape = std::move(built.shape);

    if (body.kind == BodyKind::Static) {
        // Kept out of the world's object list, in the broadphase alone: Bullet walks that
        // list several times a step, and a road holds hundreds of static triggers.
        auto* object = new btCollisionObject();
        body.object = detail::BodyObject(object, detail::Detach{&w.world});
        object->setCollisionShape(body.shape.get());
        object->setWorldTransform(placed);
        object->setInterpolationWorldTransform(placed);
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  (body.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        object->setActivationState(ISLAND_SLEEPING);
        object->setUserPointer(&body);
        w.PlaceStatic(*object);
    } else {
        const float mass = body.kind == BodyKind::Dynamic ? rb->mass_ : 0.f;
        btVector3 inertia(0, 0, 0);
        if (mass > 0.f)
            body.shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body.shape.get(), inertia);
        info.m_startWorldTransform = placed;
        auto* object = new btRigidBody(info);
        body.object = detail::BodyObject(object, detail::Detach{});
        body.rigid = object;
        object->setUserPointer(&body);
        int flags = object->getCollisionFlags();
        if (body.trigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (body.kind == BodyKind::Kinematic) {
            flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) |
                    btCollisionObject::CF_KINEMATIC_OBJECT;
        }
        object->setCollisionFlags(flags);
        // Pairs are chosen by the filter callback, so every body is in every group.
        w.world.addRigidBody(object, btBroadphaseProxy::DefaultFilter,
                             btBroadphaseProxy::AllFilter);
        body.object.get_deleter().world = &w.world;
        if (body.kind == BodyKind::Kinematic) {
            // Led by its transform, it must never fall asleep where it is left.
            object->setActivationState(DISABLE_DEACTIVATION);
            if (drives)
                rb->driver_ = &body;
        } else {
            object->setSleepingThresholds(kSleepLinear, kSleepAngular);
            rb->driver_ = &body;
            ApplySettings(*rb);
            object->setLinearVelocity(ToBt(rb->velocity_));
            object->setAngularVelocity(ToBt(rb->angularVelocity_));
        }
    }

    body.serial = serial != 0 ? serial : ++w.lastSerial;
    body.placedAt = w.steps;
    collider.body_ = &body;
    collider.world_ = this;
    collider.serial_ = body.serial;
    body.index = static_cast<uint32_t>(w.bodies.size());
    w.bodies.push_back(std::move(owned));
    // Room to park every body made so far, taken now: parking (a pooled shot put away, an item
    // switched off) happens in frames that create nothing and must not allocate.
    const size_t made = w.bodies.size() + w.parked.size() + w.parkedMoving.size();
    for (auto* list : {&w.ParkedList(body), &w.bodies}) {
        if (list->capacity() < made)
            list->reserve(std::max(made, 2 * list->capacity()));
    }
    if (w.spareJoints.capacity() < made) {
        const size_t room = std::max(made, 2 * w.spareJoints.capacity());
        w.spareJoints.reserve(room);
        w.shelvedBoxes.reserve(room);
        w.shelvedBodies.reserve(room);
    }
    w.Track(body, pose, finite);
    if (body.kind == BodyKind::Static)
        w.WakeAround(*body.object);
    return true;
}

void PhysicsWorld::Remove(Collider& collider) {
    Impl& w = *impl_;
    if (PhysicsBody* parked = collider.parked_) {
        w.Unshelve(*parked);
        collider.parked_ = nullptr;
        collider.world_ = nullptr;
        // Out of the parked list and freed, which takes it out of Bullet.
        Impl::Take(*parked, w.ParkedList(*parked));
        return;
    }
    PhysicsBody* body = collider.body_;
    if (body == nullptr)
        return;
    Withdraw(*body);
    collider.body_ = nullptr;
    collider.world_ = nullptr;
    collider.serial_ = 0;
    Impl::Take(*body, w.bodies);
}

void PhysicsWorld::Withdraw(PhysicsBody& body) {
    Impl& w = *impl_;
    if (Rigidbody* rb = body.rigidbody; rb != nullptr && rb->driver_ == &body) {
        // Kept for the body it gets next, should it come back.
        if (body.kind == BodyKind::Dynamic) {
            rb->velocity_ = FromBt(body.rigid->getLinearVelocity());
            rb->angularVelocity_ = FromBt(body.rigid->getAngularVelocity());
        }
        rb->driver_ = nullptr;
    }
    w.WakeAround(*body.object);
    w.Untrack(body);
}

void PhysicsWorld::Park(Collider& collider) {
    PhysicsBody* body = collider.body_;
    if (body == nullptr)
        return;
    Impl& w = *impl_;
    Withdraw(*body);
    Impl::Move(*body, w.bodies, w.ParkedList(*body));
    body->parked = true;
    btCollisionObject& object = *body->object;
    // Bullet looks through every pair for those that hold it.
    if (body->mayPair) {
        w.broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(
            object.getBroadphaseHandle(), &w.dispatcher);
        body->mayPair = false;
    }
    if (btRigidBody* rigid = body->rigid) {
        // Out of Bullet's steps: neither moved, nor boxed, nor put to sleep.
        body->spinPending = false;
        rigid->forceActivationState(DISABLE_SIMULATION);
        rigid->setLinearVelocity(btVector3(0, 0, 0));
        rigid->setAngularVelocity(btVector3(0, 0, 0));
        rigid->clearForces();
        w.world.Shelve(*rigid);
        w.parkedSinceStep = true;
    }
    collider.body_ = nullptr;
    collider.parked_ = body;
    collider.serial_ = 0;
}

bool PhysicsWorld::Resume(Collider& collider) {
    PhysicsBody* body = collider.parked_;
    if (body == nullptr)
        return Add(collider);
    Impl& w = *impl_;
    Rigidbody* rb = detail::FindRigidbody(collider.gameObject());
    Pose pose = detail::WorldPose(*body->transform);
    const bool finite = detail::IsFinite(pose);
    if (!finite)
        pose = Pose{};
    const BodyKind kind = KindFor(collider, collider.shape(), rb, nullptr);
    if (rb != body->rigidbody || kind != body->kind || !SameBits(pose.scale, body->scale))
        return Add(collider);

    w.Unshelve(*body);
    Impl::Move(*body, w.ParkedList(*body), w.bodies);
    body->parked = false;
    body->serial = ++w.lastSerial;
    body->placedAt = w.steps;
    collider.body_ = body;
    collider.parked_ = nullptr;
    collider.serial_ = body->serial;
    btCollisionObject& object = *body->object;
    const btTransform placed = detail::BodyTransform(pose, body->center);
    object.setWorldTransform(placed);
    object.setInterpolationWorldTransform(placed);
    if (btRigidBody* rigid = body->rigid) {
        w.world.Unshelve(*rigid);
        rigid->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        rigid->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        rigid->setDeactivationTime(0.f);
        if (kind == BodyKind::Kinematic) {
            rigid->forceActivationState(DISABLE_DEACTIVATION);
            if (&rb->gameObject() == &collider.gameObject() && rb->driver_ == nullptr)
                rb->driver_ = body;
        } else {
            rigid->forceActivationState(ACTIVE_TAG);
            rb->driver_ = body;
            ApplySettings(*rb);
            rigid->setLinearVelocity(ToBt(rb->velocity_));
            rigid->setAngularVelocity(ToBt(rb->angularVelocity_));
        }
    }
    w.Reinsert(object, kind == BodyKind::Static);
    w.Track(*body, pose, finite);
    if (kind == BodyKind::Static)
        w.WakeAround(object);
    return true;
}

void PhysicsWorld::Reassign(Collider& collider) {
    PhysicsBody* body = collider.body_;
    if (body == nullptr) {
        // Parked ones look again when they come back.
        if (collider.parked_ == nullptr)
            Rebuild(collider);
        return;
    }
    // On its way out with its object: its own OnDeactivate parks it as it is.
    if (!collider.isActiveAndEnabled())
        return;
    Rigidbody* rb = detail::FindRigidbody(collider.gameObject());
    const BodyKind kind = KindFor(collider, collider.shape(), rb, body);
    if (rb == body->rigidbody && kind == body->kind)
        return;
    Rebuild(collider);
}

void PhysicsWorld::Rebuild(Collider& collider) {
    const uint32_t serial = collider.serial_;
    Remove(collider);
    if (collider.wantsWorld_ && collider.isActiveAndEnabled())
        Add(collider, serial);
}

void PhysicsWorld::ApplySettings(Rigidbody& rb) {
    PhysicsBody* body = rb.driver_;
    if (body == nullptr || body->kind != BodyKind::Dynamic)
        return;
    Impl& w = *impl_;
    btRigidBody& object = *body->rigid;
    btVector3 inertia(0, 0, 0);
    body->shape->calculateLocalInertia(rb.mass_, inertia);
    object.setMassProps(rb.mass_, inertia);
    object.updateInertiaTensor();
    object.setDamping(Damping(rb.drag_, w.step), Damping(rb.angularDrag_, w.step));
    // After the mass: Bullet keeps gravity as a force, worked out from the mass it has.
    if (rb.useGravity_) {
        object.setFlags(object.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        object.setGravity(ToBt(w.gravity));
    } else {
        object.setFlags(object.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        object.setGravity(btVector3(0, 0, 0));
    }
    object.activate();
}

void PhysicsWorld::FixedStep(float step) {
    if (!(step > 0.f))
        return;
    Impl& w = *impl_;
    if (step != w.step) {
        w.step = step;
        for (SyncEntry& e : w.dynamics) {
            if (e.body->rigidbody != nullptr)
                ApplySettings(*e.body->rigidbody);
        }
    }
    SyncBeforeStep();
    w.touching.clear();
    w.triggerMemory.step = w.steps;
    w.world.stepSimulation(step, 0);
    ++w.steps;
    std::sort(w.triggerMemory.tested.begin(), w.triggerMemory.tested.end());
    std::swap(w.triggerMemory.tested, w.triggerMemory.testedBefore);
    w.triggerMemory.tested.clear();
    SyncAfterStep();
    CollectContacts();
    DispatchContacts();
}

void PhysicsWorld::SyncBeforeStep() {
    Impl& w = *impl_;
    // Bodies parked since the last step leave the stage lists, before the step could move
    // their boxes to the resting ones.
    if (w.parkedSinceStep) {
        w.parkedSinceStep = false;
        for (auto& body : w.parkedMoving) {
            if (!body->shelved)
                w.Shelve(*body);
        }
    }
    // Only transforms stamped since the last look can have moved; for the others (most of a
    // road) this costs a couple of loads each, and nothing at all for those in the quiet watch
    // while it tells of no move.
    const uint64_t since = w.lookedAt;
    w.lookedAt = Transform::lastChangeStamp();
    const bool quiet = w.quiet.has_value() && !w.quiet->MovedSince(since);
    bool watchedMoved = false;
    // Followers were listed as they were made, so siblings (a road section's items) sit
    // together: their shared parent's chain is looked at once for the run of them.
    const Transform* parent = nullptr;
    bool parentChanged = false;
    const Transform* elder = nullptr;
    bool elderChanged = false;
    const auto look = [&](SyncEntry& e) {
        bool changed = e.transform->changeStamp() > since;
        if (!changed) {
            if (const Transform* p = e.transform->parent(); p != parent) {
                parent = p;
                parentChanged = p != nullptr && p->changeStamp() > since;
                const Transform* g = p != nullptr ? p->parent() : nullptr;
                if (!parentChanged && g != nullptr) {
                    parentChanged = g->changeStamp() > since;
                    if (const Transform* above = g->parent(); !parentChanged && above != elder) {
                        elder = above;
                        elderChanged = above != nullptr && above->ChangedSince(since);
                    }
                    parentChanged = parentChanged || elderChanged;
                }
            }
            changed = parentChanged;
        }
        if (changed) {
            if (e.watched) {
                // Moves now and then: it waits longer before it joins the watch again.
                e.watched = false;
                e.patience = std::min<uint16_t>(2 * e.patience, kMostPatience);
                watchedMoved = true;
            }
            e.still = 0;
            w.Follow(e);
        } else if (!e.watched && ++e.still >= e.patience) {
            // Its transform and every ancestor stood still since `since`, which is as late as
            // the watch's own start.
            if (!w.quiet.has_value())
                w.quiet.emplace();
            w.quiet->Add(*e.transform);
            e.watched = true;
            w.awakeStale = true;
        }
    };
    if (quiet && !w.awakeStale) {
        for (const uint32_t i : w.awake)
            look(w.followers[i]);
    } else {
        w.awake.clear();
        w.awakeStale = false;
        for (uint32_t i = 0; i < w.followers.size(); ++i) {
            SyncEntry& e = w.followers[i];
            if (!quiet || !e.watched)
                look(e);
            if (!e.watched)
                w.awake.push_back(i);
        }
    }
    // The watch told of a move: one of its followers moved, or something it still counts
    // (a transform an earlier watch in its slot held, a follower since gone) did. Either way a
    // new watch of the followers that stand still sees no more of it; for the second, not
    // more often than now and then, as it may keep moving.
    if (w.quiet.has_value() && !quiet &&
        (watchedMoved || w.steps >= w.rewatchedAt + kRewatchPause)) {
        if (!watchedMoved)
            w.rewatchedAt = w.steps;
        w.Rewatch();
    }
    for (SyncEntry& e : w.dynamics) {
        btRigidBody& object = *e.body->rigid;
        e.body->velocityBeforeStep = FromBt(object.getLinearVelocity());
        if (!e.transform->ChangedSince(since))
            continue;
        const Pose now = detail::WorldPose(*e.transform);
        if (detail::SamePose(now, e.pose) || !detail::IsFinite(now))
            continue;
        if (!SameBits(now.scale, e.pose.scale)) {
            w.rebuilds.push_back(e.body);
            continue;
        }
        // Placed by hand since the last step (a pooled shot set at its muzzle, a teleport):
        // the body jumps there and keeps its velocity.
        e.pose = now;
        const btTransform placed = detail::BodyTransform(now, e.body->center);
        object.setWorldTransform(placed);
        object.setInterpolationWorldTransform(placed);
        object.activate();
    }
    for (PhysicsBody* body : w.rebuilds)
        Rebuild(*body->collider);
    w.rebuilds.clear();
}

void PhysicsWorld::SyncAfterStep() {
    Impl& w = *impl_;
    w.mayBeAsleep = false;
    for (SyncEntry& e : w.dynamics) {
        if (!e.object->isActive()) {
            w.mayBeAsleep = true;
            continue;
        }
        const btTransform& t = e.object->getWorldTransform();
        const Quaternion rotation = FromBt(t.getRotation());
        const Vector3 position =
            FromBt(t.getOrigin()) - rotation * Scale(e.pose.scale, e.body->center);
        e.transform->SetPositionAndRotation(position, rotation);
        // Read back rather than kept: under a parent the transform rounds what it is given,
        // and the next step must not take that rounding for a move by hand.
        e.pose = detail::WorldPose(*e.transform);
    }
}

}  // namespace engine
