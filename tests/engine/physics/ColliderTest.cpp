/*
 * Runs colliders through a real engine and world and checks what contacts, rays and bounds say
 * after their objects change. The tests place objects with the fixture, change a transform, a
 * switch or a mesh, usually let Steps carry the change into the world, and then read the result
 * from the collider itself or by a ray. SwitchedOff plays one scenario for three ways of taking a
 * collider out. The others cover bodies parked and brought back, shapes that follow pose and
 * scale, refused meshes, and a collider led by its parent's body.
 */
#include "engine/physics/Collider.h"

#include <gtest/gtest.h>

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
#include "engine/services/Log.h"

using namespace engine;
using physicstest::Listener;
using physicstest::PhysicsScene;

namespace {

using Names = std::vector<std::string>;

enum class SwitchOff { Component, Object, Parent };

// Gives the last part of each parameterized test's name, which GoogleTest wants unique and free of
// spaces and punctuation. Parent leaves the switch for the final return, so every path returns a
// name.
std::string WayName(SwitchOff way) {
    switch (way) {
        case SwitchOff::Component:
            return "Component";
        case SwitchOff::Object:
            return "Object";
        case SwitchOff::Parent:
            break;
    }
    return "Parent";
}

// A kinematic trigger capsule and a static trigger box, each with a listener, so a contact shows
// on both sides. The box hangs under a row that has no components of its own, which lets the
// parent way switch the box off without a call on the box itself.
class SwitchedOff : public PhysicsScene, public ::testing::WithParamInterface<SwitchOff> {
  protected:
    SwitchedOff() {
        runner.AddComponent<Rigidbody>().SetKinematic(true);
        runner.AddComponent<CapsuleCollider>(0.5f, 2.f).SetTrigger(true);
        box.AddComponent<BoxCollider>(Vector3{2, 2, 2}).SetTrigger(true);
    }
    void Set(bool on) {
        switch (GetParam()) {
            case SwitchOff::Component:
                box.GetComponent<BoxCollider>()->SetEnabled(on);
                break;
            case SwitchOff::Object:
                box.SetActive(on);
                break;
            case SwitchOff::Parent:
                row.SetActive(on);
                break;
        }
    }
    // Seventeen steps, 0.5 apart, take the runner from z = -4 to 4. The box's faces stand at -1
    // and 1, so five of the positions put the runner's centre within it, and a box still in the
    // world could not be missed.
    void Pass() {
        for (int i = 0; i <= 16; ++i) {
            runner.transform().SetPosition({0, 0, -4.f + 0.5f * static_cast<float>(i)});
            Steps(1);
        }
    }

    SceneObject& runner = Place("runner", {0, 0, -4});
    Listener& runnerHeard = runner.AddComponent<Listener>();
    // Must stay ahead of box, whose initializer takes its address. Members are initialized in the
    // order they are declared, and all of them before the constructor's body adds bodies and
    // shapes.
    SceneObject& row = Place("row", {});
    SceneObject& box = Place("box", {}, &row);
    Listener& boxHeard = box.AddComponent<Listener>();
};

TEST_P(SwitchedOff, ColliderReportsNothingUntilSwitchedBackOn) {
    Set(false);
    EXPECT_FALSE(box.GetComponent<BoxCollider>()->inWorld());
    // The one body left is the runner's.
    EXPECT_EQ(world.bodyCount(), 1u);
    Pass();
    EXPECT_TRUE(runnerHeard.triggers.empty());
    EXPECT_TRUE(boxHeard.triggers.empty());
    RaycastHit hit;
    // The ray passes through the box's place with triggers let in and the runner ignored, so only
    // the box could answer it.
    EXPECT_FALSE(world.Raycast({0, 0, -10}, {0, 0, 1}, hit, 100.f, true, &runner));

    // Switched on with the runner standing inside: a contact begins.
    runner.transform().SetPosition({});
    // The runner is already inside while the box is still off, so the contact that follows comes
    // from the switch and not from a move.
    Steps(1);
    Set(true);
    Steps(2);
    EXPECT_EQ(runnerHeard.triggers, Names{"box"});
    EXPECT_EQ(boxHeard.triggers, Names{"runner"});
    // Off and on again while inside: the contact ended, so it begins again.
    Set(false);
    Steps(1);
    Set(true);
    Steps(1);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(runnerHeard.triggers, (Names{"box", "box"}));
}

// Switched off, a body stands outside the steps; back on, it goes on as it left, or is built
// anew when its scale changed meanwhile.
TEST_F(PhysicsScene, AParkedBodyComesBackAsItLeftOrRebuiltToANewScale) {
    SceneObject& ball = Place("ball", {0, 5, 0});
    ball.AddComponent<SphereCollider>(0.5f);
    Rigidbody& rb = ball.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetVelocity({1, 0, 0});
    Steps(5);
    const Vector3 at = ball.transform().position();
    ball.SetActive(false);
    Steps(10);
    EXPECT_EQ(ball.transform().position(), at);
    ball.SetActive(true);
    Steps(5);
    // Five steps of 0.02 s at 1 unit per second make 0.1. Had the ten parked steps counted, it
    // would be 0.3.
    EXPECT_NEAR(ball.transform().position().x, at.x + 0.1f, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 1.f, 1e-5f);

    ball.SetActive(false);
    ball.transform().SetLocalScale({4, 4, 4});
    ball.SetActive(true);
    RaycastHit hit;
    // No step runs between the switch back on and the ray, so the rebuilt shape has to be in the
    // world as soon as SetActive returns.
    const Vector3 above = ball.transform().position() + Vector3{0, 5, 0};
    ASSERT_TRUE(world.Raycast(above, {0, -1, 0}, hit, 10.f));
    // Radius 0.5 x 4 = 2, so the ray from 5 above the centre meets the ball after 3. With the old
    // shape it would be 4.5.
    EXPECT_NEAR(hit.distance, 3.f, 1e-3f);
}

// Pooled shots leave the world one by one and come back in another order, each then flying
// through a gate: every one is met again, and rays find it where it stands.
TEST_F(PhysicsScene, ParkedBodiesComeBackInAnyOrder) {
    SceneObject& gate = Place("gate", {0, 0, 0});
    // The gate reaches from -10 to 10 along x and from -0.25 to 0.25 along z, so the lanes of all
    // six shots, at x = 0 to 10, cross it.
    gate.AddComponent<BoxCollider>(Vector3{20, 2, 0.5f}).SetTrigger(true);
    Listener& gateHeard = gate.AddComponent<Listener>();
    std::vector<SceneObject*> shots;
    for (int i = 0; i < 6; ++i) {
        SceneObject& shot = Place("shot" + std::to_string(i), {2.f * static_cast<float>(i), 0, -3});
        shot.AddComponent<SphereCollider>(0.25f);
        shot.AddComponent<Rigidbody>().SetKinematic(true);
        shots.push_back(&shot);
    }
    Steps(3);
    for (SceneObject* shot : shots) {
        shot->SetActive(false);
        // A step after each one, so that the shots leave in separate steps and not as one batch.
        Steps(1);
    }
    Names expected;
    for (int i : {3, 0, 5, 1, 4, 2}) {
        SceneObject& shot = *shots[static_cast<size_t>(i)];
        shot.SetActive(true);
        expected.push_back(shot.name());
        // Whole numbers are exact in a float, so the loop ends on z = 3 after seven steps. Only z
        // = 0 touches the gate, as at z = 1 the ball of radius 0.25 is still 0.5 clear of its
        // face. That makes one report for each shot.
        for (float z = -3.f; z <= 3.f; z += 1.f) {
            shot.transform().SetPosition({2.f * static_cast<float>(i), 0, z});
            Steps(1);
        }
        RaycastHit hit;
        // Dropped at z = 3, away from the gate and from the shots still parked, in a lane 2 from
        // the next one. The name therefore shows whether the world's entry for this shot moved
        // along with it.
        ASSERT_TRUE(world.Raycast({2.f * static_cast<float>(i), 5, 3}, {0, -1, 0}, hit));
        EXPECT_EQ(hit.collider->gameObject().name(), shot.name());
    }
    EXPECT_EQ(gateHeard.triggers, expected);
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchedOff,
                         ::testing::Values(SwitchOff::Component, SwitchOff::Object,
                                           SwitchOff::Parent),
                         [](const auto& info) { return WayName(info.param); });

TEST_F(PhysicsScene, ShapesTakeTheObjectsScaleAndFollowItsChanges) {
    SceneObject& crate = Place("crate", {1, 2, 3});
    crate.transform().SetLocalScale({2, 1, 1});
    auto& box = crate.AddComponent<BoxCollider>(Vector3{1, 2, 3}, Vector3{0.5f, 0, 0});
    // The offset is scaled with the box: along x the centre is 1 + 0.5 x 2 = 2, and the half size
    // is 0.5 x 2 = 1. The bounds are asked for without a step, so the shape must take the scale
    // when it is added.
    EXPECT_NEAR(Distance(box.bounds().center, {2, 2, 3}), 0.f, 1e-5f);
    EXPECT_NEAR(Distance(box.bounds().extents, {1, 1, 1.5f}), 0.f, 1e-5f);

    SceneObject& pill = Place("pill", {});
    pill.transform().SetLocalScale({3, 0.5f, 1});
    auto& capsule = pill.AddComponent<CapsuleCollider>(0.5f, 4.f, CapsuleCollider::Y);
    // Height 4 x 0.5, radius 0.5 x 3: the caps touch, a ball of radius 1.5.
    EXPECT_NEAR(Distance(capsule.bounds().extents, {1.5f, 1.5f, 1.5f}), 0.f, 1e-5f);

    crate.transform().SetLocalScale({1, 1, 1});
    crate.transform().SetPosition({0, 0, 0});
    // A later change of scale or position is checked after a step, and the extent along x is back
    // to 0.5.
    Steps(1);
    EXPECT_NEAR(Distance(box.bounds().center, {0.5f, 0, 0}), 0.f, 1e-5f);
    EXPECT_NEAR(Distance(box.bounds().extents, {0.5f, 1, 1.5f}), 0.f, 1e-5f);

    box.SetEnabled(false);
    // A collider that is switched off has no extents left to report, not those of its last place.
    EXPECT_EQ(box.bounds().extents, Vector3{});
}

// Each kind of move right after the last, and after standing still long enough for the step
// to stop reading the transforms.
TEST_F(PhysicsScene, StaticBodiesFollowEveryKindOfMove) {
    for (const int pause : {0, 40}) {
        SCOPED_TRACE(pause);
        SceneObject& road = Place("road", {});
        SceneObject& section = Place("section", {0, 0, 10}, &road);
        SceneObject& item = Place("item", {0, 0, 12}, &section);
        SceneObject& elsewhere = Place("elsewhere", {5, 0, 0});
        auto& box = item.AddComponent<BoxCollider>();
        struct Case {
            const char* name;
            std::function<void()> move;
            Vector3 extents;
        };
        // The cases run in order on the same objects, each starting from where the one before
        // ended. So the root's scale of 2 gives extents of 1 until the item leaves for the new
        // parent, where they are 0.5 again. The turns are quarter turns, which leave a cube's
        // extents as they were.
        const Case cases[] = {
            {"own position",
             [&] {
                 item.transform().SetPosition({1, 0, 12});
             },
             {0.5f, 0.5f, 0.5f}},
            {"parent's local position",
             [&] {
                 section.transform().SetLocalPosition({0, 2, 10});
             },
             {0.5f, 0.5f, 0.5f}},
            {"root's rotation",
             [&] {
                 road.transform().SetLocalEulerAngles({0, 90, 0});
             },
             {0.5f, 0.5f, 0.5f}},
            {"root's scale",
             [&] {
                 road.transform().SetLocalScale({2, 2, 2});
             },
             {1, 1, 1}},
            {"new parent, local placement kept",
             [&] { item.transform().SetParent(&elsewhere.transform(), false); },
             {0.5f, 0.5f, 0.5f}},
            {"own rotation",
             [&] {
                 item.transform().LookAt(item.transform().position() + Vector3{1, 0, 0});
             },
             {0.5f, 0.5f, 0.5f}},
            {"own rotation and the parent's position",
             [&] {
                 item.transform().LookAt(item.transform().position() + Vector3{0, 0, 1});
                 elsewhere.transform().SetPosition({5, 1, 0});
             },
             {0.5f, 0.5f, 0.5f}},
            {"own rotation and own position",
             [&] {
                 item.transform().LookAt(item.transform().position() + Vector3{1, 0, 0});
                 item.transform().SetLocalPosition({0, 0, 3});
             },
             {0.5f, 0.5f, 0.5f}},
            {"own rotation and own scale",
             [&] {
                 item.transform().LookAt(item.transform().position() + Vector3{0, 0, 1});
                 item.transform().SetLocalScale({3, 3, 3});
             },
             {1.5f, 1.5f, 1.5f}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Steps(0) runs no frame, so without a pause each move follows directly on the step
            // that checked the last one.
            Steps(pause);
            c.move();
            Steps(1);
            // The collider has no offset, so its centre must be the object's world position
            // whichever ancestor was moved.
            EXPECT_NEAR(Distance(box.bounds().center, item.transform().position()), 0.f, 1e-4f);
            EXPECT_NEAR(Distance(box.bounds().extents, c.extents), 0.f, 1e-4f);
        }
    }
}

// A body turning under a chain of turned and unturned ancestors takes the same pose, to the
// bit, as one made fresh where it stands.
TEST_F(PhysicsScene, ATurningBodyTakesItsTransformsWorldRotationToTheBit) {
    SceneObject& road = Place("road", {1, 2, 3});
    road.transform().SetLocalEulerAngles({30, 0, 0});
    SceneObject* above = &road;
    for (int i = 0; i < 3; ++i)
        above = &Place("group", {0, 0, 0.5f}, above);
    SceneObject& section = Place("section", {}, above);
    section.transform().SetLocalPosition({0, 1, 4});
    section.transform().SetLocalEulerAngles({0, 0, 20});
    SceneObject& item = Place("item", {}, &section);
    item.transform().SetLocalPosition({0.5f, 0, 2});
    // Unequal sides and a centre off the object's origin let the rotation show in both the extents
    // and the centre; a centred cube would hide much of it.
    auto& box = item.AddComponent<BoxCollider>(Vector3{1, 2, 3}, Vector3{0, 1, 0});
    Steps(1);
    for (const float yaw : {90.f, -90.f, 180.f, 33.f, 0.f, -147.f}) {
        SCOPED_TRACE(yaw);
        item.transform().SetLocalEulerAngles({0, yaw, 0});
        Steps(1);
        SceneObject& fresh = Place("fresh", {}, &section);
        // The new object gets the same local values under the same parent, set before its collider
        // is added. Its bounds then come from a body made in this pose, while those of box come
        // from one that was turned into it step by step.
        fresh.transform().SetLocalPosition(item.transform().localPosition());
        fresh.transform().SetLocalRotation(item.transform().localRotation());
        auto& probe = fresh.AddComponent<BoxCollider>(Vector3{1, 2, 3}, Vector3{0, 1, 0});
        EXPECT_EQ(box.bounds().center, probe.bounds().center);
        EXPECT_EQ(box.bounds().extents, probe.bounds().extents);
        scene.Destroy(&fresh);
    }
}

// A placement that is not a number anywhere leaves the body where it last was, and the next
// good one moves it on; for a static body and for one a kinematic Rigidbody leads.
TEST_F(PhysicsScene, BodiesStayPutThroughPlacementsThatAreNotNumbers) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(Transform&)> spoil;
    };
    const Case cases[] = {
        {"position",
         [&](Transform& t) {
             t.SetLocalPosition({nan, 0, 0});
         }},
        {"rotation",
         [&](Transform& t) {
             t.SetLocalRotation({0, 0, inf, 1});
         }},
        {"rotation's last part",
         [&](Transform& t) {
             t.SetLocalRotation({0, 0, 0, nan});
         }},
        {"scale",
         [&](Transform& t) {
             t.SetLocalScale({1, -inf, 1});
         }},
    };
    // Each case gets an object of its own, destroyed at the end, so nothing spoiled is carried
    // into the next.
    for (const bool kinematic : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (kinematic ? ", kinematic" : ", static"));
            SceneObject& item = Place("item", {3, 0, 0});
            if (kinematic)
                item.AddComponent<Rigidbody>().SetKinematic(true);
            auto& box = item.AddComponent<BoxCollider>();
            Steps(1);
            c.spoil(item.transform());
            Steps(2);
            EXPECT_NEAR(Distance(box.bounds().center, {3, 0, 0}), 0.f, 1e-5f);
            EXPECT_NEAR(Distance(box.bounds().extents, {0.5f, 0.5f, 0.5f}), 0.f, 1e-5f);
            // All three parts are set again because any one of them may be the spoiled one. A good
            // position alone would leave, say, a NaN in the rotation, and the placement would
            // still not be a number.
            item.transform().SetLocalPosition({4, 0, 0});
            item.transform().SetLocalRotation(Quaternion::Identity());
            item.transform().SetLocalScale({1, 1, 1});
            Steps(1);
            EXPECT_NEAR(Distance(box.bounds().center, {4, 0, 0}), 0.f, 1e-5f);
            scene.Destroy(&item);
        }
    }
}

TEST_F(PhysicsScene, BadMeshIsRefusedWithAMessageAndMayBeReplaced) {
    ScopedLogCapture log;
    auto broken = std::make_shared<Mesh>("broken");
    broken->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Index 7 points past the last of the three vertices, which is 2.
    broken->SetTriangles({0, 1, 7}, 0);
    SceneObject& road = Place("road", {});
    auto& collider = road.AddComponent<MeshCollider>(broken);
    EXPECT_FALSE(collider.inWorld());
    EXPECT_EQ(log->CountContaining("\"road\""), 1);
    EXPECT_EQ(log->CountContaining("\"broken\" is invalid"), 1);

    collider.SetMesh(nullptr);
    EXPECT_EQ(log->CountContaining("has no mesh"), 1);
    auto empty = std::make_shared<Mesh>("empty");
    collider.SetMesh(empty);
    EXPECT_EQ(log->CountContaining("\"empty\" has no triangles"), 1);
    EXPECT_FALSE(collider.inWorld());

    auto fixed = std::make_shared<Mesh>("fixed");
    fixed->vertices = broken->vertices;
    // Wound this way, the edges from vertex 0 to 2 and from 0 to 1 have a cross product along +y,
    // so the triangle faces the ray from above. The ray comes down at x = z = 0.2, inside the
    // triangle since 0.2 + 0.2 is less than 1.
    fixed->SetTriangles({0, 2, 1}, 0);
    collider.SetMesh(fixed);
    EXPECT_TRUE(collider.inWorld());
    RaycastHit hit;
    EXPECT_TRUE(world.Raycast({0.2f, 1, 0.2f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &collider);
}

TEST_F(PhysicsScene, CollidersUnderADynamicBodyFollowIt) {
    SceneObject& cart = Place("cart", {0, 5, 0});
    cart.AddComponent<SphereCollider>(0.5f);
    Rigidbody& rb = cart.AddComponent<Rigidbody>();
    SceneObject& flag = Place("flag", {0, 6, 0}, &cart);
    auto& sensor = flag.AddComponent<BoxCollider>();
    sensor.SetTrigger(true);
    // The flag has no Rigidbody, so its collider belongs to the one found on its parent.
    EXPECT_EQ(sensor.attachedRigidbody(), &rb);
    Steps(20);
    const float fallen = 5.f - cart.transform().position().y;
    EXPECT_GT(fallen, 0.5f);
    // One step behind the body it hangs from.
    EXPECT_NEAR(sensor.bounds().center.y, flag.transform().position().y, 0.1f);
    // After 0.4 s the cart falls at about 3.9 units per second, so a lag of one step is about 0.08
    // and fits in the 0.1 allowed. A sensor left at y = 6 would fail, as the cart has fallen more
    // than 0.5.
    EXPECT_LT(sensor.bounds().center.y, 6.f - fallen + 0.1f);
}

}  // namespace
