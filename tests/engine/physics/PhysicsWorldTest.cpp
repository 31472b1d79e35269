/*
 * Checks the world as a whole: which contacts it reports and to whom, what handlers may destroy
 * while it reports them, whether its steps repeat to the bit, and what rays and overlap queries
 * find. Most scenes are built with the fixture and moved by setting transforms between steps, with
 * listeners noting what each side hears. Where a test needs two worlds to compare, or its own
 * order of destruction, it builds the engine and world itself. There the world has to be provided
 * to the engine before colliders are added and withdrawn before it is destroyed, save where
 * Teardown lets the engine go first.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Ref.h"

using namespace engine;
using physicstest::kStep;
using physicstest::Listener;
using physicstest::PhysicsScene;

namespace {

using Names = std::vector<std::string>;

// One pairing of a kinematic runner with a static box, and how many reports each side gets for one
// pass.
struct TriggerCase {
    const char* name;
    bool runnerIsTrigger;
    bool boxIsTrigger;
    // Reports per pass through the box.
    size_t runnerHears;
    size_t boxHears;
};

class TriggerContacts : public PhysicsScene, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerContacts, ReportEachEntryOnceToEachSideThatHears) {
    const TriggerCase& c = GetParam();
    SceneObject& runner = Place("runner", {0, 0, -4});
    runner.AddComponent<Rigidbody>().SetKinematic(true);
    runner.AddComponent<CapsuleCollider>(0.5f, 2.f).SetTrigger(c.runnerIsTrigger);
    auto& runnerHeard = runner.AddComponent<Listener>();
    SceneObject& box = Place("box", {});
    box.AddComponent<BoxCollider>(Vector3{2, 2, 2}).SetTrigger(c.boxIsTrigger);
    auto& boxHeard = box.AddComponent<Listener>();

    // Several steps inside the box on each pass, so a repeated report would show.
    const auto pass = [&](float from, float to) {
        // The 33 positions are 0.25 apart and end exactly on the far side. Nine of them, from -1
        // to 1, have the runner's centre between the box's faces.
        for (int i = 0; i <= 32; ++i) {
            runner.transform().SetPosition({0, 0, from + (to - from) * static_cast<float>(i) / 32});
            Steps(1);
        }
    };
    pass(-4, 4);
    // Parentheses, not braces: this is a count of copies, and a count of 0 gives the empty list
    // for a side that is not told.
    EXPECT_EQ(runnerHeard.triggers, Names(c.runnerHears, "box"));
    EXPECT_EQ(boxHeard.triggers, Names(c.boxHears, "runner"));
    // The way back starts at z = 4, clear of the box, so the old contact has ended and the entry
    // counts as a new one.
    pass(4, -4);
    EXPECT_EQ(runnerHeard.triggers, Names(2 * c.runnerHears, "box"));
    EXPECT_EQ(boxHeard.triggers, Names(2 * c.boxHears, "runner"));
    // One trigger in the pair is enough to keep it from being reported as a solid contact.
    EXPECT_TRUE(runnerHeard.solids.empty());
    EXPECT_TRUE(boxHeard.solids.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerContacts,
    ::testing::Values(TriggerCase{"SolidRunnerStaticTrigger", false, true, 1, 1},
                      TriggerCase{"TriggerRunnerStaticTrigger", true, true, 1, 1},
                      // A static solid has no trigger and does not move: it is not told.
                      TriggerCase{"TriggerRunnerStaticSolid", true, false, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsScene, BoxesThatOverlapWithoutTheShapesAreNoContact) {
    Place("box", {}).AddComponent<BoxCollider>(Vector3{2, 2, 2}).SetTrigger(true);
    SceneObject& ball = Place("ball", {1.4f, 1.4f, 0});
    ball.AddComponent<Rigidbody>().SetKinematic(true);
    ball.AddComponent<SphereCollider>(0.5f);
    auto& heard = ball.AddComponent<Listener>();
    // The ball's box reaches over the box's corner; the ball itself is 0.07 away from it.
    Steps(3);
    EXPECT_TRUE(heard.triggers.empty());
    // The centre is now 0.3 x 1.41 = 0.42 from the box's corner at (1, 1), less than the radius of
    // 0.5.
    ball.transform().SetPosition({1.3f, 1.3f, 0});
    Steps(3);
    EXPECT_EQ(heard.triggers, Names{"box"});
}

// A ball just into a box's face counts, one just clear of it does not, turned or not.
TEST_F(PhysicsScene, ABallGrazingABoxCountsOnlyWhenItTouches) {
    struct Case {
        const char* name;
        float turn;
        float gap;
        size_t reports;
    };
    const Case cases[] = {
        {"in by 5 mm", 0.f, -0.005f, 1},
        {"out by 5 mm", 0.f, 0.005f, 0},
        {"turned, in by 5 mm", 30.f, -0.005f, 1},
        {"turned, out by 5 mm", 30.f, 0.005f, 0},
    };
    float z = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier pairs stay in the scene, so each case is set 10 further along z, out of reach of
        // the others.
        z += 10.f;
        SceneObject& box = Place("box", {0, 0, z});
        box.transform().SetLocalEulerAngles({0, c.turn, 0});
        box.AddComponent<BoxCollider>().SetTrigger(true);
        // Half the unit box plus the ball's radius is 1, so a gap of -0.005 puts the centre at
        // 0.995 and the ball 5 mm into the face. Going along the box's own right axis keeps the
        // gap the same when the box is turned.
        SceneObject& ball =
            Place("ball", box.transform().position() + box.transform().right() * (1.f + c.gap));
        ball.AddComponent<Rigidbody>().SetKinematic(true);
        ball.AddComponent<SphereCollider>(0.5f);
        auto& heard = ball.AddComponent<Listener>();
        Steps(2);
        EXPECT_EQ(heard.triggers.size(), c.reports);
    }
}

// A body looks for what it meets as the next step begins: one made turned and set straight
// before that step, its box then well inside the one it was made with, still meets the gate.
TEST_F(PhysicsScene, ABodySetStraightBeforeItsFirstStepMeetsWhatItTouches) {
    Place("gate", {}).AddComponent<BoxCollider>().SetTrigger(true);
    // Set straight, this box reaches from 0.4 to 1.4 along x and so 0.1 into the gate, whose face
    // is at 0.5.
    SceneObject& box = Place("box", {0.9f, 0, 0});
    box.transform().SetLocalEulerAngles({45, 45, 0});
    box.AddComponent<Rigidbody>().SetKinematic(true);
    box.AddComponent<BoxCollider>();
    auto& heard = box.AddComponent<Listener>();
    // No step has run since the collider was added, so the first one has to search with this pose
    // and not with the turned one.
    box.transform().SetLocalEulerAngles({0, 0, 0});
    Steps(2);
    EXPECT_EQ(heard.triggers, Names{"gate"});
}

// A pair whose boxes overlap but whose shapes do not is not tested again while neither side
// moves; any change to either side must bring the test back.
TEST_F(PhysicsScene, ANearMissIsLookedAtAgainWhenEitherSideChanges) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& box, SceneObject& ball)> change;
    };
    // Seen from the box's centre, the turned box ends where |x| + |z| = 0.71. The ball's centre
    // has a sum of 1, which is 0.21 from that face, and its radius is 0.1. Moved in, the sum is
    // 0.6; with the box grown, the face is at 1.06; with the box straight, its corner lies on the
    // ball's centre. Moving the holder brings the box as near as moving the ball does.
    const Case cases[] = {
        {"ball moves in",
         [](SceneObject&, SceneObject& ball) {
             ball.transform().SetPosition(ball.transform().position() - Vector3{0.2f, 0, 0.2f});
         }},
        {"box grows",
         [](SceneObject& box, SceneObject&) {
             box.transform().SetLocalScale({1.5f, 1.5f, 1.5f});
         }},
        {"box turns",
         [](SceneObject& box, SceneObject&) {
             box.transform().SetLocalEulerAngles({0, 0, 0});
         }},
        {"holder of the box moves",
         [](SceneObject& box, SceneObject&) {
             // Only the parent is touched. The box's local values stay as they were, so the change
             // has to be noticed through its ancestors.
             Transform& holder = *box.transform().parent();
             holder.SetPosition(holder.position() + Vector3{0.2f, 0, 0.2f});
         }},
    };
    float x = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 10.f;
        SceneObject& holder = Place("holder", {x, 0, 0});
        // Turned half a right angle, the unit box's own box reaches 0.71 along x and z; the ball
        // sits inside that, clear of the box itself.
        SceneObject& box = Place("box", {x, 0, 0}, &holder);
        box.transform().SetLocalEulerAngles({0, 45, 0});
        box.AddComponent<BoxCollider>().SetTrigger(true);
        SceneObject& ball = Place("ball", {x + 0.5f, 0, 0.5f});
        ball.AddComponent<Rigidbody>().SetKinematic(true);
        ball.AddComponent<SphereCollider>(0.1f);
        auto& heard = ball.AddComponent<Listener>();
        // One step would be enough to find the near miss; the others run with nothing moving,
        // which is when the pair may be passed over.
        Steps(3);
        EXPECT_TRUE(heard.triggers.empty());
        c.change(box, ball);
        Steps(2);
        EXPECT_EQ(heard.triggers, Names{"box"});
    }
}

struct GroundCase {
    const char* name;
    bool mesh;
};

class SolidContacts : public PhysicsScene, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(SolidContacts, FallingBallLandsOnceAndItsPoseIsWrittenBack) {
    // Either ground has its top at y = 0.5: the mesh lies flat at the object's height, and the
    // box, 1 high, is lowered by half of that. One set of expected numbers then serves both.
    SceneObject& ground = Place("ground", {0, 0.5f, 0});
    if (GetParam().mesh) {
        auto quad = std::make_shared<Mesh>("quad");
        quad->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        // Both triangles are wound so that their edges' cross product points up, towards the
        // falling ball.
        quad->SetTriangles({0, 2, 1, 0, 3, 2}, 0);
        ground.AddComponent<MeshCollider>(quad);
    } else {
        ground.AddComponent<BoxCollider>(Vector3{10, 1, 10}, Vector3{0, -0.5f, 0});
    }
    auto& groundHeard = ground.AddComponent<Listener>();
    SceneObject& ball = Place("ball", {0, 5, 0});
    ball.AddComponent<SphereCollider>(0.5f);
    ball.AddComponent<Rigidbody>();
    auto& ballHeard = ball.AddComponent<Listener>();

    Steps(10);
    // Free fall for 0.2 s, written back to the transform.
    EXPECT_NEAR(ball.transform().position().y, 5.f - 0.5f * 9.81f * 0.04f, 0.05f);
    // The centre falls 4 units to its resting height of 1, which takes about 0.9 s. The 150 steps
    // make 3 s, so the ball then lies on the ground for a long time.
    Steps(140);
    EXPECT_NEAR(ball.transform().position().y, 1.f, 0.02f);
    EXPECT_NEAR(ball.transform().position().x, 0.f, 1e-4f);

    // Just one report for each side, though the ball goes on touching the ground. ASSERT ends the
    // test here if there is none, before the first entry is read below.
    ASSERT_EQ(ballHeard.solids.size(), 1u);
    ASSERT_EQ(groundHeard.solids.size(), 1u);
    const Listener::Solid& onBall = ballHeard.solids[0];
    const Listener::Solid& onGround = groundHeard.solids[0];
    EXPECT_EQ(onBall.other, "ground");
    EXPECT_EQ(onGround.other, "ball");
    // Each side hears the contact from its own view. The normal points from the other one towards
    // the hearer, and the relative velocity is the hearer's less the other's, so the falling ball
    // sees about -8.9 along y and the ground the opposite.
    EXPECT_NEAR(onBall.normal.y, 1.f, 1e-3f);
    EXPECT_NEAR(onGround.normal.y, -1.f, 1e-3f);
    EXPECT_NEAR(onBall.point.y, 0.5f, 0.02f);
    EXPECT_NEAR(onGround.point.y, 0.5f, 0.2f);
    // Met at the speed of a 4-unit fall.
    const float impact = std::sqrt(2.f * 9.81f * 4.f);
    EXPECT_NEAR(onBall.relativeVelocity.y, -impact, 0.3f);
    EXPECT_NEAR(onGround.relativeVelocity.y, impact, 0.3f);
    EXPECT_TRUE(ballHeard.triggers.empty());
}

INSTANTIATE_TEST_SUITE_P(Grounds, SolidContacts,
                         ::testing::Values(GroundCase{"Box", false}, GroundCase{"Mesh", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsScene, HandlersMayDestroyBothSidesInTheMiddleOfATriggerDispatch) {
    int destroyerCalls = 0;
    int afterDestroyerCalls = 0;
    int secondTriggerCalls = 0;
    int runnerCalls = 0;
    SceneObject& first = Place("first", {});
    first.AddComponent<BoxCollider>(Vector3{2, 2, 2}).SetTrigger(true);
    first.AddComponent<Listener>().onTrigger = [&](Collider& other) {
        ++destroyerCalls;
        // The other side goes first and the listener's own object after it, so the dispatch loses
        // both ends of the contact while it is still inside this handler.
        scene.Destroy(&other.gameObject());
        scene.Destroy(&first);
        // Still readable for the rest of this call.
        EXPECT_EQ(other.gameObject().name(), "runner");
    };
    // A second listener on the same object, next in line after the one that destroys it. It must
    // not be called any more.
    first.AddComponent<Listener>().onTrigger = [&](Collider&) { ++afterDestroyerCalls; };
    SceneObject& second = Place("second", {});
    second.AddComponent<SphereCollider>(1.f).SetTrigger(true);
    second.AddComponent<Listener>().onTrigger = [&](Collider&) { ++secondTriggerCalls; };

    SceneObject& runner = Place("runner", {0, 0, -5});
    runner.AddComponent<Rigidbody>().SetKinematic(true);
    runner.AddComponent<CapsuleCollider>(0.5f, 2.f);
    // Unlike a plain pointer, it turns false once the object is gone, so it can be asked
    // afterwards.
    const Ref<SceneObject> runnerRef(&runner);
    // The runner may hear the first trigger before the first trigger's handler runs; never
    // anything after it is gone.
    runner.AddComponent<Listener>().onTrigger = [&](Collider&) { ++runnerCalls; };
    // Run with the runner still away from both triggers, so that its arrival at the origin is what
    // starts the contacts.
    Steps(1);
    // Both triggers are met in the same step.
    runner.transform().SetPosition({});
    Steps(1);

    EXPECT_EQ(destroyerCalls, 1);
    EXPECT_EQ(afterDestroyerCalls, 0);
    // The second trigger stands in the same place and met the runner in the same step. Zero holds
    // only if the first trigger's contact is dispatched ahead of it and the rest is then dropped
    // for the destroyed runner.
    EXPECT_EQ(secondTriggerCalls, 0);
    EXPECT_LE(runnerCalls, 1);
    EXPECT_FALSE(runnerRef);
    // What is left is the second trigger.
    EXPECT_EQ(world.bodyCount(), 1u);
    // Further steps would show a contact that was kept and told late.
    Steps(5);
    EXPECT_EQ(secondTriggerCalls, 0);
}

TEST_F(PhysicsScene, HandlersMayDestroyBothSidesInTheMiddleOfASolidDispatch) {
    int groundCalls = 0;
    int ballCallsAfter = 0;
    SceneObject& ground = Place("ground", {});
    ground.AddComponent<BoxCollider>(Vector3{10, 1, 10});
    SceneObject& ball = Place("ball", {0, 1.2f, 0});
    ball.AddComponent<SphereCollider>(0.5f);
    ball.AddComponent<Rigidbody>();
    bool ballGone = false;
    // The ball may be told before the ground is, which is allowed, so only calls after its end are
    // counted.
    ball.AddComponent<Listener>().onSolid = [&](const Contact&) {
        if (ballGone)
            ++ballCallsAfter;
    };
    ground.AddComponent<Listener>().onSolid = [&](const Contact& c) {
        ++groundCalls;
        scene.Destroy(&c.other->gameObject());
        // Read after the other side was destroyed: the contact's own side must still be reachable
        // then.
        scene.Destroy(&c.self->gameObject());
        ballGone = true;
    };
    // The ball's lowest point starts 0.2 above the ground, a fall of about 0.2 s, and 30 steps
    // give it 0.6 s.
    Steps(30);
    EXPECT_EQ(groundCalls, 1);
    EXPECT_EQ(ballCallsAfter, 0);
    EXPECT_EQ(world.bodyCount(), 0u);
    EXPECT_EQ(scene.objectCount(), 0u);
}

// A pile of bodies of every kind, with a kinematic pusher, after `steps` steps.
std::vector<uint32_t> RunPile(int steps) {
    // Everything is made here and nothing is shared between calls, so two runs can only differ if
    // the stepping itself does.
    Engine engine;
    PhysicsWorld world;
    engine.AddSystem(&world);
    engine.Provide<PhysicsWorld>(&world);
    Scene& scene = engine.scene();
    scene.CreateObject("ground").AddComponent<BoxCollider>(Vector3{20, 1, 20});
    std::vector<SceneObject*> bodies;
    // Three shapes in turn, with masses, speeds and spins that differ from body to body, dropped
    // in a tall stack so that they come down on each other.
    for (int i = 0; i < 12; ++i) {
        SceneObject& o = scene.CreateObject("body");
        o.transform().SetPosition(
            {0.3f * static_cast<float>(i % 3), 1.f + 1.1f * i, 0.2f * (i % 2)});
        o.transform().SetEulerAngles({10.f * i, 7.f * i, 0});
        if (i % 3 == 0)
            o.AddComponent<SphereCollider>(0.5f);
        if (i % 3 == 1)
            o.AddComponent<BoxCollider>(Vector3{0.8f, 0.6f, 1.f});
        if (i % 3 == 2)
            o.AddComponent<CapsuleCollider>(0.3f, 1.2f, CapsuleCollider::Z);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetMass(1.f + 0.25f * i);
        rb.SetVelocity({0.5f * (i % 4), 0, -0.3f * (i % 5)});
        rb.AddTorque({0.1f * i, 0, 0.05f}, ForceMode::Impulse);
        bodies.push_back(&o);
    }
    SceneObject& pusher = scene.CreateObject("pusher");
    pusher.AddComponent<Rigidbody>().SetKinematic(true);
    pusher.AddComponent<BoxCollider>(Vector3{1, 1, 1});
    for (int s = 0; s < steps; ++s) {
        // The place depends on the step's number alone and not on a clock. Over 1000 steps the
        // pusher goes from x = -6 to just under 6, through the pile.
        pusher.transform().SetPosition({-6.f + 0.012f * s, 1.f, 0});
        engine.Frame(kStep);
    }
    std::vector<uint32_t> bits;
    for (SceneObject* o : bodies) {
        const Vector3 p = o->transform().position();
        const Quaternion q = o->transform().rotation();
        // Seven floats for each of the 12 bodies. Kept as bits, a zero that changed its sign
        // counts as a difference, and a NaN equals itself.
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
            bits.push_back(std::bit_cast<uint32_t>(f));
    }
    // The world is declared after the engine and so is destroyed before it. The engine has to let
    // go of it first.
    engine.Provide<PhysicsWorld>(nullptr);
    engine.RemoveSystem(&world);
    return bits;
}

TEST(PhysicsDeterminism, SameInputsGiveTheSamePosesToTheBit) {
    const std::vector<uint32_t> first = RunPile(1000);
    const std::vector<uint32_t> second = RunPile(1000);
    EXPECT_EQ(first, second);
    // The pile did move: the comparison is not between two untouched scenes.
    EXPECT_NE(first, RunPile(10));
}

// A lone box thrown with or without spin, stepped by the world and by a plain Bullet world
// set up the same way: the world passes over work whose result it knows, never changing one.
TEST(PhysicsAgainstBullet, ALoneBodyFliesAndSpinsToTheBitAsInAPlainBulletWorld) {
    struct Case {
        const char* name;
        Vector3 velocity;
        Vector3 spin;
    };
    const Case cases[] = {
        {"Thrown", {2.f, 5.f, 7.f}, {}},
        {"Spinning", {2.f, 5.f, 7.f}, {3.f, 1.f, 0.5f}},
        {"SpinningInPlace", {}, {0.2f, -4.f, 1.5f}},
    };
    const Vector3 size{0.6f, 0.4f, 1.f};
    const Vector3 start{1.5f, 20.f, -3.25f};
    constexpr float mass = 2.f;
    constexpr int steps = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        PhysicsWorld world;
        engine.AddSystem(&world);
        engine.Provide<PhysicsWorld>(&world);
        SceneObject& box = engine.scene().CreateObject("box");
        box.transform().SetPosition(start);
        box.AddComponent<BoxCollider>(size);
        auto& rb = box.AddComponent<Rigidbody>();
        rb.SetMass(mass);
        // A Bullet body made from plain construction info has no damping, so the engine's body
        // must have none on its spin either.
        rb.SetAngularDrag(0.f);
        rb.SetVelocity(c.velocity);
        rb.SetAngularVelocity(c.spin);

        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld plain(&dispatcher, &broadphase, &solver, &configuration);
        plain.setGravity(btVector3(0.f, -9.81f, 0.f));
        // Bullet's box shape takes half extents, hence the factor of 0.5 on the full size.
        btBoxShape shape(btVector3(size.x, size.y, size.z) * 0.5f);
        btVector3 inertia;
        shape.calculateLocalInertia(mass, inertia);
        // Without a motion state the pose is read straight from the body below, with no
        // interpolation in between.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(start.x, start.y, start.z));
        btRigidBody body(info);
        plain.addRigidBody(&body);
        body.setSleepingThresholds(0.05f, 0.05f);
        body.setLinearVelocity(btVector3(c.velocity.x, c.velocity.y, c.velocity.z));
        body.setAngularVelocity(btVector3(c.spin.x, c.spin.y, c.spin.z));

        for (int i = 0; i < steps; ++i) {
            engine.Frame(kStep);
            // With 0 as the largest number of substeps, Bullet takes the whole time given as one
            // step. Its usual way of cutting time into fixed steps would leave the two worlds out
            // of pace.
            plain.stepSimulation(kStep, 0);
        }
        const btTransform& t = body.getWorldTransform();
        const btQuaternion q = t.getRotation();
        const auto bits = [](std::initializer_list<float> floats) {
            std::vector<uint32_t> out;
            for (const float f : floats)
                out.push_back(std::bit_cast<uint32_t>(f));
            return out;
        };
        const Vector3 p = box.transform().position();
        const Quaternion r = box.transform().rotation();
        const Vector3 v = rb.velocity();
        const Vector3 w = rb.angularVelocity();
        const btVector3& bv = body.getLinearVelocity();
        const btVector3& bw = body.getAngularVelocity();
        // Compared as bits and not by a tolerance, so a rounding in another order already fails.
        EXPECT_EQ(bits({p.x, p.y, p.z}),
                  bits({t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()}));
        EXPECT_EQ(bits({r.x, r.y, r.z, r.w}), bits({q.x(), q.y(), q.z(), q.w()}));
        EXPECT_EQ(bits({v.x, v.y, v.z}), bits({bv.x(), bv.y(), bv.z()}));
        EXPECT_EQ(bits({w.x, w.y, w.z}), bits({bw.x(), bw.y(), bw.z()}));
        // The body is declared after the plain world and so is destroyed before it. Left in, it
        // would be a dangling pointer when the world clears its objects away.
        plain.removeRigidBody(&body);
        engine.Provide<PhysicsWorld>(nullptr);
        engine.RemoveSystem(&world);
    }
}

// Which of the two is destroyed first.
struct TeardownCase {
    const char* name;
    bool worldFirst;
};

class Teardown : public ::testing::TestWithParam<TeardownCase> {};

TEST_P(Teardown, WorldAndSceneMayGoInEitherOrder) {
    // Held by pointers so that the test picks the order of destruction, which for plain locals
    // would be fixed by their declarations. The engine gets only a raw pointer to the world and
    // does not own it.
    auto engine = std::make_unique<Engine>();
    auto world = std::make_unique<PhysicsWorld>();
    engine->AddSystem(world.get());
    engine->Provide<PhysicsWorld>(world.get());
    Scene& scene = engine->scene();
    SceneObject& ground = scene.CreateObject("ground");
    ground.AddComponent<BoxCollider>(Vector3{10, 1, 10});
    SceneObject& ball = scene.CreateObject("ball");
    ball.transform().SetPosition({0, 3, 0});
    ball.AddComponent<SphereCollider>();
    auto& rb = ball.AddComponent<Rigidbody>();
    for (int i = 0; i < 5; ++i)
        engine->Frame(kStep);
    // Makes sure both bodies are in the world, as the checks below would mean little for an empty
    // one.
    ASSERT_EQ(world->bodyCount(), 2u);

    if (GetParam().worldFirst) {
        // The engine is told to forget the world before it goes, since the next Frame would
        // otherwise step a destroyed one.
        engine->Provide<PhysicsWorld>(nullptr);
        engine->RemoveSystem(world.get());
        world.reset();
        // Colliders out of any world simply do nothing.
        ball.SetActive(false);
        ball.SetActive(true);
        rb.AddForce({0, 10, 0});
        EXPECT_FALSE(ball.GetComponent<SphereCollider>()->inWorld());
        // Takes a collider down after its world is gone, and then runs a frame with no physics at
        // all.
        scene.Destroy(&ground);
        engine->Frame(kStep);
        engine.reset();
    } else {
        // Here the world is still registered and provided when the engine goes. The scene's
        // colliders have to leave it on the way out, which the body count of 0 shows.
        engine.reset();
        EXPECT_EQ(world->bodyCount(), 0u);
        // Stepped by hand, as no engine is left to do it: an emptied world must hold nothing of
        // the old scene.
        world->FixedStep(kStep);
        world.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, Teardown,
                         ::testing::Values(TeardownCase{"WorldFirst", true},
                                           TeardownCase{"SceneFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Five static colliders in fixed places. Along z from the origin the faces stand at 1.5 for the
// gate, 4.5 for near and 9.5 for far; wide is 4 to the side, and the ball's underside is at y = 4.
// The tests that only query run no step, so a collider must be found as soon as it is added.
class Raycasts : public PhysicsScene {
  protected:
    Raycasts() {
        Place("gate", {0, 0, 2}).AddComponent<BoxCollider>().SetTrigger(true);
        Place("near", {0, 0, 5}).AddComponent<BoxCollider>();
        Place("far", {0, 0, 10}).AddComponent<BoxCollider>();
        SceneObject& wide = Place("wide", {4, 0, 10});
        wide.transform().SetLocalScale({4, 1, 1});
        wide.AddComponent<BoxCollider>();
        Place("ball", {0, 5, 0}).AddComponent<SphereCollider>(1.f);
    }
};

TEST_F(Raycasts, HitTheClosestColliderWithinReach) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vector3 origin;
        Vector3 direction;
        float maxDistance;
        bool hitTriggers;
        const char* ignore;
        const char* expected;  // empty: no hit
        float distance;
        Vector3 normal;
    };
    // The direction's length does not count, as {0, 0, 3} still gives 4.5, and a direction of zero
    // hits nothing. The reaches of 4.4 and 4.6 lie just short of and just past near's face.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, inf, false, "", "near", 4.5f, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, 3}, inf, false, "", "near", 4.5f, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, 1}, inf, true, "", "gate", 1.5f, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, 1}, 4.4f, false, "", "", 0, {}},
        {{0, 0, 0}, {0, 0, 1}, 4.6f, false, "", "near", 4.5f, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, 1}, inf, false, "near", "far", 9.5f, {0, 0, -1}},
        // Starting inside a collider does not hit it.
        {{0, 0, 5}, {0, 0, 1}, inf, false, "", "far", 4.5f, {0, 0, -1}},
        // Scaled four times along x: reaches from 2 to 6.
        {{2.5f, 0, 0}, {0, 0, 1}, inf, false, "", "wide", 9.5f, {0, 0, -1}},
        {{7, 0, 10}, {-1, 0, 0}, inf, false, "", "wide", 1.f, {1, 0, 0}},
        {{0, 0, 0}, {0, 1, 0}, inf, false, "", "ball", 4.f, {0, -1, 0}},
        {{0, 0, 0}, {0, 0, -1}, inf, true, "", "", 0, {}},
        {{0, 0, 0}, {0, 0, 0}, inf, true, "", "", 0, {}},
        {{0, 0, -1000}, {0, 0, 1}, inf, false, "", "near", 1004.5f, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expected) + " from z=" + std::to_string(c.origin.z));
        RaycastHit hit;
        const SceneObject* ignore = *c.ignore != '\0' ? scene.FindByName(c.ignore) : nullptr;
        const bool found =
            world.Raycast(c.origin, c.direction, hit, c.maxDistance, c.hitTriggers, ignore);
        if (*c.expected == '\0') {
            EXPECT_FALSE(found);
            // A miss leaves no collider in the result, so the loop moves on before the lines that
            // read through it.
            EXPECT_EQ(hit.collider, nullptr);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The distance is in world units and not in lengths of the given direction, which
        // therefore has to be normalized here.
        const Vector3 expectedPoint = c.origin + Normalize(c.direction) * c.distance;
        EXPECT_NEAR(Distance(hit.point, expectedPoint), 0.f, 1e-3f);
        EXPECT_NEAR(Distance(hit.normal, c.normal), 0.f, 1e-3f);
    }
}

// A ray is cut to the world's bounds before it is cast, so where it lands to the bit depends
// on them: a body far off that is switched off (a pooled shot put away) must not move them.
TEST_F(Raycasts, AParkedBodyLeavesRaysAsTheyWere) {
    // Far outside everything else, so that the world's bounds reach out to it while it is switched
    // on.
    SceneObject& shot = Place("shot", {0, 3, -4000});
    shot.AddComponent<SphereCollider>(0.5f);
    shot.AddComponent<Rigidbody>().SetUseGravity(false);
    Steps(3);
    const Vector3 origins[] = {{0.3f, 0.1f, -987.654f}, {-0.2f, 0.3f, -12.34f}, {0.1f, 7, -5}};
    std::vector<RaycastHit> before;
    for (Vector3 origin : origins) {
        // Each hit is written straight into its new place in the vector. The reference is used
        // only during this call, so it does not matter that the vector may move its elements when
        // it grows.
        ASSERT_TRUE(world.Raycast(origin, Vector3{0, 0.4f, 10} - origin, before.emplace_back()));
    }
    shot.SetActive(false);
    Steps(3);
    for (size_t i = 0; i < before.size(); ++i) {
        RaycastHit after;
        ASSERT_TRUE(world.Raycast(origins[i], Vector3{0, 0.4f, 10} - origins[i], after));
        // Exact equality on purpose: a cut at another place would move the result by a rounding,
        // which a tolerance would hide.
        EXPECT_EQ(after.distance, before[i].distance);
    }
}

// A world of its own, to hold one history of a scene up against the same scene made afresh.
struct OwnWorld {
    OwnWorld() {
        engine.AddSystem(&world);
        engine.Provide<PhysicsWorld>(&world);
    }
    // Runs while both members are still alive, so the engine has forgotten the world by the time
    // the world is destroyed.
    ~OwnWorld() {
        engine.Provide<PhysicsWorld>(nullptr);
        engine.RemoveSystem(&world);
    }
    // Makes a target at z = 5 and one shot for each place, in that order, and runs one frame. Both
    // sides of a comparison are built through here, so they differ only in what was done to the
    // shots. The pointers belong to the scene and last as long as this world.
    std::vector<SceneObject*> Shots(const std::vector<Vector3>& at) {
        Scene& scene = engine.scene();
        SceneObject& target = scene.CreateObject("target");
        target.transform().SetPosition({0, 0, 5});
        target.AddComponent<BoxCollider>();
        std::vector<SceneObject*> shots;
        for (size_t i = 0; i < at.size(); ++i) {
            SceneObject& shot = scene.CreateObject("shot");
            shot.transform().SetPosition(at[i]);
            // Each of a different size, so one can lie inside the others' union on every side.
            shot.AddComponent<SphereCollider>(i == 1 ? 0.5f : 2.f);
            shot.AddComponent<Rigidbody>().SetUseGravity(false);
            shots.push_back(&shot);
        }
        engine.Frame(kStep);
        return shots;
    }
    // Rays from beyond the target both ways, each cut at the bounds' far end.
    std::vector<float> Distances() const {
        std::vector<float> out;
        for (const Vector3 origin :
             {Vector3{0.3f, 0.1f, -987.654f}, Vector3{-0.2f, 0.3f, 1234.5f}}) {
            RaycastHit hit;
            // EXPECT and not ASSERT, which GoogleTest allows only in functions that return
            // nothing. A missed ray still adds its entry, so the lists keep the same length.
            EXPECT_TRUE(world.Raycast(origin, Vector3{0, 0.4f, 5} - origin, hit));
            out.push_back(hit.distance);
        }
        return out;
    }
    Engine engine;
    PhysicsWorld world;
};

// Rays are cut to bounds that take in parked shots: however shots were put away, brought back
// and moved, a ray lands to the bit where it lands in a world made with every shot where it
// ended up, none ever put away.
TEST(ParkedShots, RaysLandAsInAWorldWhereNoShotWasEverPutAway) {
    struct Move {
        size_t shot;
        bool active;
        Vector3 at;
    };
    struct Case {
        const char* name;
        std::vector<Move> moves;
    };
    // Along z the outer two give the union its ends, from -6002 to 3002. Shot 1, at -4000 and with
    // a radius of 0.5 against their 2, touches none of its sides.
    const std::vector<Vector3> start = {{0, 0, -6000}, {0, 0, -4000}, {0, 0, 3000}};
    const Vector3 home{0, 3, -8};
    const std::vector<Move> allAway = {
        {0, false, start[0]}, {1, false, start[1]}, {2, false, start[2]}};
    // Puts the three moves that park all shots in front of the case's own, so each case starts
    // with everything put away.
    const auto then = [&](std::vector<Move> moves) {
        moves.insert(moves.begin(), allAway.begin(), allAway.end());
        return moves;
    };
    const Case cases[] = {
        {"AllAway", allAway},
        // The outermost comes back elsewhere: the parked ones left make smaller bounds.
        {"OutermostBack", then({{0, true, home}})},
        {"FarSideBack", then({{2, true, home}})},
        // Inside the others' union on every side: the bounds stay theirs.
        {"InnerBack", then({{1, true, home}})},
        {"AllBack", then({{1, true, home}, {0, true, home}, {2, true, home}})},
        // Brought back, moved off farther and put away again.
        {"AwayAgainFarther", then({{0, true, home},
                                   {0, true, {0, 0, -9000}},
                                   {0, false, {0, 0, -9000}},
                                   {1, true, home}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnWorld lived;
        const std::vector<SceneObject*> shots = lived.Shots(start);
        std::vector<Vector3> end = start;
        for (const Move& m : c.moves) {
            // Placed before it is switched, so a shot that comes back enters the world at its new
            // place and not where it was parked.
            shots[m.shot]->transform().SetPosition(m.at);
            shots[m.shot]->SetActive(m.active);
            // Only the last place of each shot is kept. In the last case shot 0 goes home, then
            // out to z = -9000, and is parked there, so the fresh world is built with it at -9000
            // and not at its start of -6000.
            end[m.shot] = m.at;
            lived.engine.Frame(kStep);
            // Rays cast along the way, as flying shots cast theirs every step.
            lived.Distances();
        }
        OwnWorld fresh;
        // In this world every shot stays switched on, so its bounds come from live bodies alone.
        fresh.Shots(end);
        EXPECT_EQ(lived.Distances(), fresh.Distances());
    }
}

TEST_F(Raycasts, OverlapSphereFindsTheShapesItTouches) {
    // Starts with a null entry to show that the query empties the list first. Left in, it would be
    // read through by names().
    std::vector<Collider*> found{nullptr};
    const auto names = [&] {
        Names out;
        for (Collider* c : found)
            out.push_back(c->gameObject().name());
        // Sorted because the order in which shapes are found is not part of what is checked.
        std::sort(out.begin(), out.end());
        return out;
    };
    // The sphere's centre is 1 from the gate's back face at 2.5 and 1 from near's front face at
    // 4.5, so a radius of 1.1 touches both. The trigger is left out unless asked for.
    world.OverlapSphere({0, 0, 3.5f}, 1.1f, found);
    EXPECT_EQ(names(), Names{"near"});
    world.OverlapSphere({0, 0, 3.5f}, 1.1f, found, true);
    EXPECT_EQ(names(), (Names{"gate", "near"}));
    // The ball's box reaches (1, 4, 0); the ball does not.
    world.OverlapSphere({0.9f, 4.1f, 0}, 0.1f, found);
    // The centres are 1.27 apart, more than the two radii of 1 and 0.1 together, though the small
    // sphere lies inside the ball's box. The two entries from the query before must be gone as
    // well.
    EXPECT_TRUE(found.empty());
    world.OverlapSphere({0, 0, 0}, 0.f, found);
    EXPECT_TRUE(found.empty());
}

}  // namespace
