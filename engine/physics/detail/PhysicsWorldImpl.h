#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsBody.h"
#include "engine/scene/Ref.h"

namespace engine {

namespace detail {

// Every pair the cache takes passes here first, so a body never let through is in no pair.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const PhysicsBody* x = BodyOf(static_cast<const btCollisionObject*>(a->m_clientObject));
        const PhysicsBody* y = BodyOf(static_cast<const btCollisionObject*>(b->m_clientObject));
        if (x == nullptr || y == nullptr || !Interacts(*x, *y))
            return false;
        x->mayPair = y->mayPair = true;
        return true;
    }
};

// A body the step reads before and after: packed, so the per-step walks touch little memory.
struct SyncEntry {
    PhysicsBody* body = nullptr;
    Transform* transform = nullptr;
    btCollisionObject* object = nullptr;
    // The world pose last pushed to the body, or written from it.
    Pose pose;
    // What that pose was worked out from, when it was: the transform's own position and scale,
    // and the change counter then. While neither those nor any ancestor changed, its world
    // position and scale are still pose's to the bit; only a turn of its own needs the sums
    // again (a guard turning to face someone every frame, standing where it stands).
    Vector3 localPosition;
    Vector3 localScale;
    uint64_t poseAt = 0;
    // The parent it had then (a new object in a freed one's place is not it).
    Ref<SceneObject> parent;
    // The ancestors' own turns then, nearest first, that the world rotation is the product of
    // (turnCount of them; kNoTurns when there were too many to keep). A run of unturned
    // ancestors is cut to its first two: the identity only ever changes the signs of a
    // rotation's zero parts, and those settle after two, so the product comes out the same to
    // the bit. A road's item sits under a handful of unturned groups.
    static constexpr uint8_t kMostTurns = 4;
    static constexpr uint8_t kNoTurns = 0xff;
    uint8_t turnCount = kNoTurns;
    Quaternion turns[kMostTurns];
    // Followers only: in the world's quiet watch, and the steps it has stood still since it
    // last moved or was tracked, and the steps it must stand still to join the watch again.
    bool watched = false;
    uint16_t still = 0;
    uint16_t patience = 2;
};

// Two bodies touching in this step. Pairs with a trigger are tested on their own and have no
// manifold; solid ones name the deepest point of theirs.
struct Touch {
    uint64_t key;
    const PhysicsBody* a;
    const PhysicsBody* b;
    const btPersistentManifold* manifold;
    int point;
};

inline uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}

// What the last step's trigger tests found, so a pair whose bodies have not moved since is not
// tested again: the test is a function of the two shapes and placements alone.
struct TriggerMemory {
    // The step under way, as PhysicsWorld counts them.
    uint64_t step = 0;
    // Keys of the pairs tested in this step, and, sorted, in the last one.
    std::vector<uint64_t> tested;
    std::vector<uint64_t> testedBefore;
    // Sorted keys of the pairs touching after the last step.
    std::vector<uint64_t> touchingBefore;
};

// Sends pairs with a trigger between convex shapes to the GJK test, which notes a touch at
// once, and everything else to Bullet's narrowphase.
class Dispatcher final : public btCollisionDispatcher {
  public:
    Dispatcher(btCollisionConfiguration* configuration, std::vector<Touch>& touching,
               TriggerMemory& memory);

  private:
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                     const btDispatcherInfo& info);
    bool Overlap(const btCollisionObject& x, const PhysicsBody& a, const btCollisionObject& y,
                 const PhysicsBody& b, uint64_t key);
    std::vector<Touch>& touching_;
    TriggerMemory& memory_;
};

// Bullet's world, less the work its steps spend on parked bodies. A shelved (parked) body
// leaves the lists of objects every step walks, and comes back to its place in them: the full
// lists are kept as Bullet would have them, and the ones it walks are those in the same order
// less the shelved bodies, so islands are numbered and sorted as before. Adding, removing,
// shelving and unshelving a body cost the same however many there are: the full lists change
// as Bullet's own would (each body knows its place in them), and the walked ones are made
// again once, as the next step or gravity change reads them, after any such change. Everything a
// step would have done to a parked body (damping, moving ahead, its kinematic velocity, its sleep
// clock) is set afresh when it comes back, before any step reads it, so this changes nothing.
// A step with nothing dynamic in it also passes over the phases that only move dynamic bodies
// (see MovesNothing). A moving body added between steps looks for its pairs as the next step
// begins rather than as it is added (see addCollisionObject). Needs a btDbvtBroadphase.
class StepWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    StepWorld(const StepWorld&) = delete;
    StepWorld& operator=(const StepWorld&) = delete;
    // Bullet's own teardown walks the object list.
    ~StepWorld() override;

    void Shelve(btRigidBody& body);
    void Unshelve(btRigidBody& body);

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

    int stepSimulation(btScalar timeStep, int maxSubSteps = 1,
                       btScalar fixedTimeStep = btScalar(1.) / btScalar(60.)) override;
    void setGravity(const btVector3& gravity) override;
    void solveConstraints(btContactSolverInfo& info) override;
    void synchronizeMotionStates() override;

  protected:
    void internalSingleStepSimulation(btScalar step) override;
    void predictUnconstraintMotion(btScalar step) override;
    void saveKinematicState(btScalar step) override;
    void createPredictiveContacts(btScalar step) override;
    void calculateSimulationIslands() override;
    void integrateTransforms(btScalar step) override;
    void updateActivationState(btScalar step) override;

  private:
    // An object Bullet has just put on its list goes on the full one too.
    void Added(btCollisionObject& object);
    // Runs Bullet's addition of a body, putting it on the full moving list if Bullet listed it.
    template <class Add>
    void AddMoving(btRigidBody& body, Add&& add);
    // Bullet's removal of an object, on the full list.
    void Drop(btCollisionObject& object);
    // The walked lists become the full ones less the shelved bodies, if a change left them
    // behind.
    void LeaveOutShelved();
    // The pair search Bullet makes for a new box, for the bodies added since the last step.
    void SearchNewcomers();
    // Takes an object off the newcomers' list, if it is on it.
    void LeaveNewcomers(btCollisionObject& object);
    // Whether the step moves nothing itself: every body it walks is kinematic (moved by hand,
    // never put to sleep) and nothing is jointed, acted on or swept ahead. Then islands, the
    // solver, integration and sleep find nothing to do and leave nothing changed that a later
    // step reads (each works its state out afresh), so they are passed over.
    bool MovesNothing() const;

    // Each object's world array index is its place in allObjects_, and a moving body's second
    // user index its place in allMoving_.
    btAlignedObjectArray<btCollisionObject*> allObjects_;
    btAlignedObjectArray<btRigidBody*> allMoving_;
    // Bodies added since the last step, whose boxes are in the broadphase's trees but have not
    // yet been searched for pairs; each one's first user index is its place here (-1: none).
    // Pairs are read in a step alone, so the search can wait for it: a pooled copy made and put
    // away in one frame never searches, and is found in nobody's pairs when it is put away.
    btAlignedObjectArray<btCollisionObject*> newcomers_;
    // The walked lists are behind the full ones.
    bool stale_ = false;
    // MovesNothing() for the step under way.
    bool idle_ = false;
    // The bodies solveConstraints solves without the gyroscopic term, for it to give it back.
    btAlignedObjectArray<btRigidBody*> unspun_;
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
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Filled by the dispatcher during a step, then by the solid contacts after it.
    std::vector<detail::Touch> touching;
    detail::TriggerMemory triggerMemory;
    btDefaultCollisionConfiguration configuration;
    detail::Dispatcher dispatcher{&configuration, touching, triggerMemory};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Before the world, whose pair cache holds on to it.
    detail::PairFilter filter;
    detail::StepWorld world{&dispatcher, &broadphase, &solver, &configuration};

    // After the Bullet world, so every body leaves it before it goes.
    std::vector<std::unique_ptr<detail::PhysicsBody>> bodies;
    // Bodies of colliders switched off, kept for their return; index is the place in its list.
    // Moving ones apart: each step keeps them among the broadphase's moving boxes, since one
    // left to drift among the resting boxes allocates on its way back.
    std::vector<std::unique_ptr<detail::PhysicsBody>> parked;
    std::vector<std::unique_ptr<detail::PhysicsBody>> parkedMoving;
    std::vector<std::unique_ptr<detail::PhysicsBody>>& ParkedList(const detail::PhysicsBody& b) {
        return b.rigid != nullptr ? parkedMoving : parked;
    }
    std::vector<detail::SyncEntry> followers;
    std::vector<detail::SyncEntry> dynamics;
    // The followers that stood still for a while, and their ancestors: while it tells of no
    // move, the step passes over them without reading their transforms. One that moves is
    // put out, and the watch made again without it (a watch cannot forget a transform).
    std::optional<Transform::Watch> quiet;
    // The places in followers of those out of the watch, in order, unless awakeStale.
    std::vector<uint32_t> awake;
    bool awakeStale = true;
    // The step count when the watch was last made again for a move of nothing it holds.
    uint64_t rewatchedAt = 0;
    // Sees the watched followers into a new watch.
    void Rewatch();

    // The inner tree nodes parked leaves took out of the moving tree, for their way back; room
    // for one per body is taken as bodies are made.
    std::vector<btDbvtNode*> spareJoints;
    // The shelved bodies' boxes, side by side, and whose each is (a body's shelf is its place
    // in both): a box stays as it is while its body is shelved.
    std::vector<btDbvtVolume> shelvedBoxes;
    std::vector<detail::PhysicsBody*> shelvedBodies;
    // The union of shelvedBoxes: grown as a body is shelved, worked out again only after a
    // body whose box reached one of its sides comes back.
    mutable std::optional<btDbvtVolume> parkedBounds;
    mutable bool parkedBoundsStale = true;
    // What the broadphase's bounds would be with every shelved leaf in its tree: rays are cut
    // to them (see Raycast), so they must not depend on where parked bodies are kept.
    void Bounds(btVector3& lo, btVector3& hi) const;

    // Reused every step, so a steady scene allocates nothing.
    std::vector<detail::PhysicsBody*> rebuilds;
    std::vector<uint64_t>& touchingBefore = triggerMemory.touchingBefore;
    std::vector<detail::ContactEvent> events;

    Vector3 gravity{0.f, -9.81f, 0.f};
    // Drag is turned into Bullet's damping for this step length.
    float step = 0.02f;
    uint32_t lastSerial = 0;
    // Transform::lastChangeStamp() when the transforms were last looked at.
    uint64_t lookedAt = 0;
    // False only while no tracked dynamic body is asleep: a body falls asleep in a step alone,
    // the walk after each step looks, and one tracked asleep says so as it is tracked.
    bool mayBeAsleep = true;
    // A moving body was parked since the last step: the step takes it off the stage lists.
    bool parkedSinceStep = false;
    uint64_t steps = 0;

    // `worked` tells that pose is the transform's WorldPose, not a stand-in for a bad one.
    void Track(detail::PhysicsBody& body, const detail::Pose& pose, bool worked);
    // The transform's world pose now, with the position and scale kept in e where they hold.
    // `placed` tells that no ancestor changed and the transform's own position and scale are
    // those of e's pose (see SyncEntry): only its own turn may have changed.
    static bool Placed(const detail::SyncEntry& e);
    static detail::Pose PoseNow(const detail::SyncEntry& e, bool placed);
    // e's pose becomes `pose`, worked out from the transform as it stands; `placed` as above,
    // for a pose PoseNow gave.
    static void Remember(detail::SyncEntry& e, const detail::Pose& pose, bool placed = false);
    // Out of line, so the loop over the bodies that stood still stays short.
    [[gnu::noinline]] void Follow(detail::SyncEntry& entry);
    // Puts a static body's box into the broadphase, or moves it there.
    void PlaceStatic(btCollisionObject& object);
    void Untrack(detail::PhysicsBody& body);
    // Takes a body out of its list (bodies or parked), the last one filling its place.
    static std::unique_ptr<detail::PhysicsBody> Take(
        detail::PhysicsBody& body, std::vector<std::unique_ptr<detail::PhysicsBody>>& from);
    // Moves a body from one list (bodies or parked) to the other.
    static void Move(detail::PhysicsBody& body,
                     std::vector<std::unique_ptr<detail::PhysicsBody>>& from,
                     std::vector<std::unique_ptr<detail::PhysicsBody>>& to);
    // Puts a body's box back where it is, so the broadphase looks for its pairs again.
    void Reinsert(btCollisionObject& object, bool isStatic);
    // Sleeping dynamic bodies near the object wake up: what held them may be gone. Only a
    // dynamic body that sleeps can be woken, and every one in the world is tracked (a parked
    // one cannot wake): with none asleep there is nothing to look for, which is told here, in
    // line, as a turning guard asks twice a step.
    void WakeAround(const btCollisionObject& object) {
        if (mayBeAsleep)
            WakeSleepersAround(object);
    }
    void WakeSleepersAround(const btCollisionObject& object);
    // A parked moving body's box leaves the broadphase's stage lists, which alone move boxes to
    // the resting ones (one that drifts there allocates on its way back), and the moving tree,
    // where every moving box would search past it: waiting, it costs a step nothing. Unshelve
    // puts it back in the tree and the current stage before anything else touches it (coming
    // back, or being freed).
    void Shelve(detail::PhysicsBody& body);
    void Unshelve(detail::PhysicsBody& body);
};

}  // namespace engine
