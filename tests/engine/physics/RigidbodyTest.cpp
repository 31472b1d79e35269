/*
 * Checks how rigidbodies answer to forces, gravity, drag, kinematic moves, placement by hand and
 * the removal of bodies or ground. The tests build a small scene through the shared fixture, set
 * velocities or add forces, let Steps run the simulation, then compare what the bodies report with
 * figures worked out by hand. What is set before a call to Steps takes effect within it, so the
 * order of set-up, step and check matters.
 */
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;
using physicstest::kStep;
using physicstest::PhysicsScene;

namespace {

class Rigidbodies : public PhysicsScene {
  protected:
    // Weightless, undamped, mass 2, radius 0.5: inertia 0.4 x 2 x 0.25 = 0.2.
    Rigidbody& Ball(const char* name = "ball") {
        SceneObject& o = Place(name, {});
        o.AddComponent<SphereCollider>(0.5f);
        Rigidbody& rb = o.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        rb.SetMass(2.f);
        // Linear drag keeps its default, which has to be zero here: a pushed ball must hold its
        // speed through a second step to within 1e-6.
        rb.SetAngularDrag(0.f);
        return rb;
    }
};

TEST_F(Rigidbodies, ForceModesChangeVelocityByTheirOwnMeasure) {
    struct Case {
        ForceMode mode;
        bool torque;
        float change;  // after one step, for an input of 1 along x
    };
    // Force and Impulse divide by the mass of 2, or by the inertia of 0.2 for torque; the other
    // two modes ignore both. Force and Acceleration also scale with the step's length. A torque
    // impulse of 1 thus gives 1 / 0.2 = 5 radians a second.
    const Case cases[] = {
        {ForceMode::Force, false, 1.f / 2.f * kStep}, {ForceMode::Acceleration, false, kStep},
        {ForceMode::Impulse, false, 1.f / 2.f},       {ForceMode::VelocityChange, false, 1.f},
        {ForceMode::Force, true, 1.f / 0.2f * kStep}, {ForceMode::Acceleration, true, kStep},
        {ForceMode::Impulse, true, 1.f / 0.2f},       {ForceMode::VelocityChange, true, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << static_cast<int>(c.mode) << " torque " << c.torque);
        Rigidbody& rb = Ball();
        if (c.torque) {
            rb.AddTorque({1, 0, 0}, c.mode);
        } else {
            rb.AddForce({1, 0, 0}, c.mode);
        }
        Steps(1);
        const Vector3 v = c.torque ? rb.angularVelocity() : rb.velocity();
        EXPECT_NEAR(v.x, c.change, 1e-4f * c.change);
        EXPECT_EQ(v.y, 0.f);
        // A force lasts one step.
        Steps(1);
        const Vector3 later = c.torque ? rb.angularVelocity() : rb.velocity();
        EXPECT_NEAR(Distance(later, v), 0.f, 1e-6f);
        // The ball must go before the next case makes its own at the same spot, where the two
        // would overlap.
        scene.Destroy(&rb.gameObject());
    }
}

TEST_F(Rigidbodies, GravityDragAndMassSettingsTakeEffect) {
    world.SetGravity({0, -20, 0});
    Rigidbody& falling = Ball("falling");
    falling.SetUseGravity(true);
    Rigidbody& floating = Ball("floating");
    Rigidbody& dragged = Ball("dragged");
    dragged.SetDrag(1.f);
    dragged.SetVelocity({10, 0, 0});
    Rigidbody& heavy = Ball("heavy");
    heavy.SetMass(8.f);
    // The mass is set first: 8 / 8 gives a speed of 1, while the helper's mass of 2 would give 4.
    heavy.AddForce({8, 0, 0}, ForceMode::Impulse);
    // Far apart, so none meets another.
    floating.transform().SetPosition({0, 0, 10});
    dragged.transform().SetPosition({0, 0, 20});
    heavy.transform().SetPosition({0, 0, 30});
    Steps(1);
    EXPECT_NEAR(falling.velocity().y, -20.f * kStep, 1e-5f);
    EXPECT_EQ(floating.velocity(), Vector3{});
    // Drag divides the speed by 1 + drag x step, which slows a body without turning it round.
    EXPECT_NEAR(dragged.velocity().x, 10.f / (1.f + kStep), 1e-4f);
    EXPECT_NEAR(heavy.velocity().x, 1.f, 1e-5f);
    EXPECT_EQ(world.gravity(), (Vector3{0, -20, 0}));
}

TEST_F(Rigidbodies, BodyAddedAtRunTimeFallsAndStopsWhenMadeKinematicOrRemoved) {
    SceneObject& crate = Place("crate", {0, 10, 0});
    crate.AddComponent<BoxCollider>();
    Steps(5);
    EXPECT_EQ(crate.transform().position().y, 10.f);

    Rigidbody& rb = crate.AddComponent<Rigidbody>();
    Steps(10);
    const float y = crate.transform().position().y;
    EXPECT_LT(y, 9.9f);
    EXPECT_LT(rb.velocity().y, -1.f);

    rb.SetKinematic(true);
    Steps(5);
    EXPECT_EQ(crate.transform().position().y, y);
    rb.MovePosition({3, 0, 0});
    // The first step carries out the move and the second has none, so the velocity read below is
    // back at zero.
    Steps(2);
    RaycastHit hit;
    // The default box is 1 high, so a ray from y = 5 meets its top at 0.5 after 4.5. The hit shows
    // that the collider followed the body to x = 3.
    ASSERT_TRUE(world.Raycast({3, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_EQ(rb.velocity(), Vector3{});

    rb.SetKinematic(false);
    Steps(1);
    EXPECT_LT(crate.transform().position().y, 0.f);
    scene.Destroy(&rb);
    const Vector3 left = crate.transform().position();
    Steps(5);
    EXPECT_EQ(crate.transform().position(), left);
    EXPECT_EQ(crate.GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

// A kinematic body's velocities are those of its last step's move; a turn after a spell of
// standing still, a rest at the new rotation and a rest back at the old one show at once.
TEST_F(Rigidbodies, KinematicBodiesMoveAndTurnAtTheRatesOfTheirLastStep) {
    struct Step {
        const char* name;
        Vector3 move;
        float turn;  // degrees about y
        float speed;
        float turnRate;  // radians a second about y
    };
    const float turned = 10.f * 3.14159265f / 180.f / kStep;
    // The rows run in order on the same bodies, each from where the last left off: the yaw goes
    // from 30 to 40 degrees and back to 30.
    const Step steps[] = {
        {"still", {}, 0.f, 0.f, 0.f},
        {"still again", {}, 0.f, 0.f, 0.f},
        {"moves", {0.1f, 0, 0}, 0.f, 0.1f / kStep, 0.f},
        {"turns", {}, 10.f, 0.f, turned},
        {"still, turned", {}, 0.f, 0.f, 0.f},
        {"still, turned, again", {}, 0.f, 0.f, 0.f},
        {"moves and turns back", {0, 0, 0.2f}, -10.f, 0.2f / kStep, -turned},
        {"still where it began to turn", {}, 0.f, 0.f, 0.f},
    };
    // A trigger's turning speed is worked out only when asked for: its twin, a trigger making
    // the same moves in the same place, must tell the same speeds to the bit, whenever asked.
    Rigidbody& rb = Ball();
    Rigidbody& twin = Ball("twin");
    twin.GetComponent<SphereCollider>()->SetTrigger(true);
    for (Rigidbody* body : {&rb, &twin}) {
        body->SetKinematic(true);
        body->transform().SetLocalEulerAngles({0, 30, 0});
    }
    // Takes in the turn to 30 degrees, which would otherwise count as motion in the first row,
    // where zero is expected.
    Steps(1);
    // Comparing bit patterns tells 0 from -0, which == on floats treats as equal.
    const auto bits = [](Vector3 v) {
        return std::vector<uint32_t>{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                                     std::bit_cast<uint32_t>(v.z)};
    };
    // Counts the rows, so the twin is asked after the second, fourth, sixth and eighth. The turn
    // back in the seventh goes unasked, and the rest after it must still read the same as the
    // ball's.
    int asked = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        for (Rigidbody* body : {&rb, &twin}) {
            Transform& t = body->transform();
            t.SetPosition(t.position() + s.move);
            t.SetLocalEulerAngles(t.localEulerAngles() + Vector3{0, s.turn, 0});
        }
        Steps(1);
        EXPECT_NEAR(Length(rb.velocity()), s.speed, 1e-3f * s.speed + 1e-4f);
        EXPECT_NEAR(rb.angularVelocity().y, s.turnRate, 2e-3f * std::fabs(s.turnRate) + 0.05f);
        EXPECT_EQ(bits(twin.velocity()), bits(rb.velocity()));
        // Asked for every other step, and twice in a row now and then.
        if (++asked % 2 == 0) {
            EXPECT_EQ(bits(twin.angularVelocity()), bits(rb.angularVelocity()));
            EXPECT_EQ(bits(twin.angularVelocity()), bits(rb.angularVelocity()));
        }
    }
}

TEST_F(Rigidbodies, BodyPlacedByHandJumpsThereAndKeepsItsVelocity) {
    Rigidbody& rb = Ball();
    rb.SetVelocity({0, 0, 5});
    Steps(1);
    // The jump must not be read as motion: the next step starts from the new place and adds 5 x
    // kStep along z, and the speed stays 5.
    rb.transform().SetPosition({10, 0, -1});
    Steps(1);
    EXPECT_NEAR(rb.transform().position().x, 10.f, 1e-5f);
    EXPECT_NEAR(rb.transform().position().z, -1.f + 5.f * kStep, 1e-5f);
    EXPECT_NEAR(rb.velocity().z, 5.f, 1e-5f);
}

// Bodies taken out of the middle of the world's lists, put away and brought back: every one
// left in the world still falls, and the one put away stays where it was left.
TEST_F(Rigidbodies, BodiesLeavingInAnyOrderLeaveTheRestFalling) {
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 6; ++i) {
        SceneObject& ball = Place("ball", {3.f * static_cast<float>(i), 10, 0});
        ball.AddComponent<SphereCollider>(0.5f);
        ball.AddComponent<Rigidbody>();
        balls.push_back(&ball);
    }
    Steps(2);
    // Balls 1 to 4 leave out of order, two destroyed and two switched off, so the next step runs
    // with 0 and 5 alone.
    scene.Destroy(balls[1]);
    balls[2]->SetActive(false);
    balls[4]->SetActive(false);
    scene.Destroy(balls[3]);
    Steps(1);
    // Ball 2 comes back while 4 stays off. The vector still holds pointers to 1 and 3, which are
    // left alone from here on.
    balls[2]->SetActive(true);
    const float before[] = {balls[0]->transform().position().y, balls[2]->transform().position().y,
                            balls[4]->transform().position().y, balls[5]->transform().position().y};
    Steps(5);
    EXPECT_LT(balls[0]->transform().position().y, before[0]);
    EXPECT_LT(balls[2]->transform().position().y, before[1]);
    EXPECT_EQ(balls[4]->transform().position().y, before[2]);
    EXPECT_LT(balls[5]->transform().position().y, before[3]);
}

// One way of taking the ground away. As go is a plain function pointer, the lambdas given below
// cannot capture anything.
struct GroundGoes {
    const char* name;
    void (*go)(Scene&, SceneObject& ground);
};

class SleepingBall : public PhysicsScene, public ::testing::WithParamInterface<GroundGoes> {};

// Whatever takes the ground away wakes what slept on it, however long it has slept.
TEST_P(SleepingBall, FallsWhenItsGroundGoes) {
    SceneObject& ground = Place("ground", {0, 0, 0});
    // The top of the box is at 0.5, so a ball of radius 0.5 centred at y = 1 touches it from the
    // start.
    ground.AddComponent<BoxCollider>(Vector3{10, 1, 10});
    SceneObject& ball = Place("ball", {0, 1, 0});
    ball.AddComponent<SphereCollider>(0.5f);
    Rigidbody& rb = ball.AddComponent<Rigidbody>();
    Steps(300);
    ASSERT_TRUE(rb.IsSleeping());
    const float rest = ball.transform().position().y;

    GetParam().go(scene, ground);
    Steps(10);
    EXPECT_FALSE(rb.IsSleeping());
    EXPECT_LT(ball.transform().position().y, rest - 0.1f);
}

// The last argument names the cases. GoogleTest wants such names unique and made of letters,
// digits and underscores alone.
INSTANTIATE_TEST_SUITE_P(
    Ways, SleepingBall,
    ::testing::Values(GroundGoes{"Destroyed", [](Scene& s, SceneObject& g) { s.Destroy(&g); }},
                      GroundGoes{"SwitchedOff", [](Scene&, SceneObject& g) { g.SetActive(false); }},
                      GroundGoes{"MovedAway",
                                 [](Scene&, SceneObject& g) {
                                     // The ground stays active with its top now at -4.5, so the
                                     // ball must be woken by the move itself.
                                     g.transform().SetPosition({0, -5, 0});
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
