/*
 * Checks how street items get dressed, enemies turned toward the runner, objects switched off by
 * distance and pedestrians walked, by building small scenes and reading transforms and active
 * flags after a frame. The two helper structs each own a game fixture and only set the scene up;
 * neither runs a frame, so a test can still add or alter objects before the components first run.
 * Control then passes through Frame(), which drives the components under test, and positions are
 * mostly read in the parent's space.
 */
#include "game/core/ItemChange.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/AnimatorControllerBuilder.h"
#include "game/GameFixture.h"
#include "game/combat/CombatFixture.h"
#include "game/combat/TrapObject.h"
#include "game/core/AutoFalse.h"
#include "game/core/NpcController.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

struct Dressing {
    gametest::GameFixture f;
    game::ItemChange* dressing = nullptr;

    Dressing() {
        dressing = &f.Make("dressing", nullptr).AddComponent<game::ItemChange>();
        dressing->TrapOffSet = {5, 5, 5};  // as if set in the editor: never used
        // No TrapObject on it, so the turn toward the runner leaves the placement to be seen.
        dressing->Trap = gametest::Tagged("trap enemy", "Untagged");
        dressing->Meat1 = gametest::Tagged("good marker", "Untagged");
        dressing->Trap1 = gametest::Tagged("bad marker", "Untagged");
    }
    // A root at `at`, turned by `yaw`, with `children` children; the trigger is the last.
    engine::SceneObject& Item(const char* tag, int children, Vector3 at, float yaw = 0.f) {
        // The tag goes on the trigger child while the untagged root is returned. With 4 children
        // the parts take indices 0 to 2 and the trigger index 3, so anything added later lands at
        // index 4; with 1 child the loop is skipped and the trigger stands alone at index 0.
        engine::SceneObject& root = f.Make("item", nullptr);
        root.transform().SetPosition(at);
        root.transform().SetEulerAngles({0, yaw, 0});
        for (int i = 0; i < children - 1; ++i)
            f.Make("part", &root);
        f.Make("trigger", &root, tag);
        return root;
    }
};

void ExpectLocal(const engine::SceneObject& o, Vector3 position, Vector3 euler) {
    EXPECT_NEAR(engine::Distance(o.transform().localPosition(), position), 0.f, 1e-5f);
    EXPECT_LT(engine::Angle(o.transform().localRotation(), Quaternion::Euler(euler)), 1e-3f);
}

TEST(Dressing, PlacesEnemiesOnPilesMarkersOnDoorsAndHidesPedestrians) {
    // The items must exist before the first frame, since the assertions expect them to be dressed
    // by the end of it.
    Dressing d;
    engine::SceneObject& pileA = d.Item("Trash", 2, {0, 0, 30}, 90.f);
    engine::SceneObject& pileB = d.Item("Trash", 2, {2, 0, 60});
    engine::SceneObject& good = d.Item("GoodDoor", 4, {0, 0, 40});
    engine::SceneObject& bad = d.Item("BadDoor", 4, {3, 0, 40});
    engine::SceneObject& walker = d.Item("Npc", 1, {0, 0, 50});
    d.f.Frame();

    EXPECT_EQ(d.dressing->TrapOffSet.y, -0.29f);
    ASSERT_EQ(d.dressing->Traps.size(), 2u);
    // Enemies are expected in the order the piles were made. Of a pile's two children the part at
    // index 0 is hidden and the trigger at index 1 stays on.
    for (auto [pile, i] : {std::pair{&pileA, 0}, std::pair{&pileB, 1}}) {
        const engine::SceneObject* enemy = d.dressing->Traps[i].get();
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->parent(), pile);
        EXPECT_FALSE(pile->transform().GetChild(0)->gameObject().activeSelf());
        EXPECT_TRUE(pile->transform().GetChild(1)->gameObject().activeSelf());
    }
    // The pile stands at (2, 0, 60), yet the enemy's local x and z are 0: the placement is
    // relative to the pile, and the 5s set in the constructor leave no trace.
    ExpectLocal(*d.dressing->Traps[1], {0, -0.29f, 0}, {0, 90, 0});
    for (auto [door, name] : {std::pair{&good, "good marker"}, std::pair{&bad, "bad marker"}}) {
        engine::Transform& t = door->transform();
        // Four children plus the marker make five. The part just before the trigger, index 2, is
        // the one switched off; the marker is appended last.
        ASSERT_EQ(t.childCount(), 5);
        EXPECT_FALSE(t.GetChild(2)->gameObject().activeSelf());
        EXPECT_TRUE(t.GetChild(1)->gameObject().activeSelf());
        EXPECT_EQ(t.GetChild(4)->gameObject().name(), name);
        ExpectLocal(t.GetChild(4)->gameObject(), {0, 0.56f, 0}, {0, 180, 0});
    }
    // The tag sits on the child, but it is the root that goes inactive.
    EXPECT_FALSE(walker.activeSelf());
}

TEST(Dressing, WithoutPilesTheListIsEmptyAndEveryEnemyKeepsFacingTheRunner) {
    Dressing d;
    d.f.Frame();
    EXPECT_TRUE(d.dressing->Traps.empty());

    engine::SceneObject& enemy = d.f.Make("enemy", nullptr);
    enemy.transform().SetPosition({4, 0, 10});
    enemy.AddComponent<game::TrapObject>();
    // From (4, 0, 10) the first runner position lies along (-4, 0, -10) and the second along (4,
    // 0, 10), so the enemy must turn right round between the two frames. It was added after the
    // dressing had already run and is turned although the list was empty.
    for (Vector3 runnerAt : {Vector3{0, 0, 0}, Vector3{8, 0, 20}}) {
        d.f.runner().transform().SetPosition(runnerAt);
        d.f.Frame();
        const Vector3 toRunner = engine::Normalize(runnerAt - enemy.transform().position());
        EXPECT_GT(engine::Dot(enemy.transform().forward(), toRunner), 0.9999f);
    }
}

// More enemies than are turned in one batch, one standing on another (whose turn moves it
// after its own was guessed) and one switched off.
TEST(Dressing, EveryEnemyOfACrowdFacesTheRunnerOneOnAnotherToo) {
    Dressing d;
    d.f.Frame();
    std::vector<engine::SceneObject*> enemies;
    for (int i = 0; i < static_cast<int>(game::ItemChange::kTurnsAhead) + 3; ++i) {
        // Enemy 5 hangs 2 units to the side of enemy 4, so turning enemy 4 swings it to another
        // place in the world.
        const bool onTheLast = i == 5;
        engine::SceneObject& enemy = d.f.Make("enemy", onTheLast ? enemies.back() : nullptr);
        enemy.transform().SetLocalPosition(
            onTheLast ? Vector3{2, 1, 0}
                      : Vector3{static_cast<float>(i % 5) * 3 - 6, 0, 10.f + 2.f * i});
        enemy.AddComponent<game::TrapObject>();
        enemies.push_back(&enemy);
    }
    // Index 7 needs at least 8 enemies, so this holds only while kTurnsAhead is 5 or more.
    engine::SceneObject& off = *enemies[7];
    off.SetActive(false);
    const Quaternion asPlaced = off.transform().rotation();
    for (Vector3 runnerAt : {Vector3{0, 0, 0}, Vector3{3, 0, 5}, Vector3{-2, 1, 40}}) {
        d.f.runner().transform().SetPosition(runnerAt);
        d.f.Frame();
        for (size_t i = 0; i < enemies.size(); ++i) {
            if (enemies[i] == &off)
                continue;
            // The position is read after the frame, so the direction is measured from where a
            // parent's turn finally left the enemy.
            const engine::Transform& e = enemies[i]->transform();
            EXPECT_GT(engine::Dot(e.forward(), engine::Normalize(runnerAt - e.position())),
                      0.99999f)
                << "enemy " << i << " runner at " << runnerAt.x << " " << runnerAt.z;
        }
        EXPECT_EQ(off.transform().rotation(), asPlaced);
    }
}

TEST(AutoFalse, SwitchesOffBeyondItsDistanceAheadOrBehindAndStaysOff) {
    gametest::GameFixture f;
    struct Case {
        float z;
        bool staysOn;
    };
    std::vector<std::pair<engine::SceneObject*, bool>> objects;
    for (const Case c :
         {Case{9.f, true}, Case{-9.f, true}, Case{11.f, false}, Case{-11.f, false}}) {
        engine::SceneObject& o = f.Make("auto", nullptr);
        o.transform().SetPosition({0, 0, c.z});
        // Time acts as a distance here: with 10, objects at 9 and -9 stay on while those at 11 and
        // -11 go off.
        o.AddComponent<game::AutoFalse>().Time = 10.f;
        objects.emplace_back(&o, c.staysOn);
    }
    f.Frame();
    for (auto [o, staysOn] : objects)
        EXPECT_EQ(o->activeSelf(), staysOn) << o->transform().position().z;
    // This is the object from z 11, already off; bringing it well within the distance must not
    // switch it on again.
    objects[2].first->transform().SetPosition({0, 0, 1});
    f.Frame();
    EXPECT_FALSE(objects[2].first->activeSelf());
}

struct Walk {
    gametest::GameFixture f;
    engine::SceneObject* walker = nullptr;
    engine::Animator* anim = nullptr;

    // A pedestrian at the origin of a parent turned 90 degrees, its waypoints at z `right`
    // and `left` beside it, its figure third among its children.
    Walk(float right, float left, bool patroll = true) {
        engine::SceneObject& street = f.Make("street", nullptr);
        street.transform().SetPosition({5, 0, 40});
        // With the parent turned, its local z runs along world x, so a walker stepping along world
        // z would show up as drift in local x.
        street.transform().SetEulerAngles({0, 90, 0});
        walker = &f.Make("walker", &street);
        auto& npc = walker->AddComponent<game::NpcController>();
        npc.patroll = patroll;
        f.Make("body", walker, "Npc").AddComponent<engine::SphereCollider>(0.5f);
        f.Make("hat", walker);
        anim = &f.Make("figure", walker)
                    .AddComponent<engine::Animator>(engine::AnimatorControllerBuilder("walker")
                                                        .Float("Speed")
                                                        .State("Walk", nullptr)
                                                        .Build());
        npc.right = &f.Make("right", &street);
        npc.right->transform().SetLocalPosition({0, 0, right});
        npc.left = &f.Make("left", &street);
        npc.left->transform().SetLocalPosition({0, 0, left});
    }
    float Z() const { return walker->transform().localPosition().z; }
};

TEST(Pedestrian, WalksToEachWaypointInAboutThreeSecondsAndTurnsBack) {
    Walk w(3.f, -3.f);
    std::vector<float> z;
    // Ten seconds at 60 frames each: at about 1 unit a second the walker turns near 2.9 after 2.9
    // s and reaches -2.9 near 8.7 s, so both ends fit in.
    for (int i = 0; i < 60 * 10; ++i) {
        w.f.Frame();
        z.push_back(w.Z());
    }
    EXPECT_FLOAT_EQ(w.anim->GetFloat("Speed"), 0.8f);
    const auto top = std::max_element(z.begin(), z.end());
    const auto first = top - z.begin();
    EXPECT_NEAR(*top, 2.9f, 0.02f);
    EXPECT_NEAR(first / 60.f, 2.9f, 0.05f);
    // The search starts at the peak, so the low point found belongs to the way back.
    const float bottom = *std::min_element(top, z.end());
    EXPECT_NEAR(bottom, -2.9f, 0.02f);
    // Side to side it never strays: the steps are along the parent's z.
    EXPECT_NEAR(w.walker->transform().localPosition().x, 0.f, 1e-3f);
}

TEST(Pedestrian, WithRightOnTheNearSideItWalksAwayAndAStandingOneStaysStill) {
    // The walker steps toward positive z while the right waypoint lies at -3, so the gap only
    // widens. After 300 frames it is near 5, having passed the left waypoint at 3 without turning.
    Walk away(-3.f, 3.f);
    away.f.Frame(300);
    EXPECT_NEAR(away.Z(), 5.f, 0.05f);

    Walk still(3.f, -3.f, false);
    still.f.Frame(60);
    EXPECT_EQ(still.Z(), 0.f);
    EXPECT_EQ(still.anim->GetFloat("Speed"), 0.f);
    // The collider sits on the walker's body child, hence the search through children.
    still.walker->GetComponent<game::NpcController>()->crached();
    EXPECT_FALSE(still.walker->GetComponentInChildren<engine::Collider>()->enabled());
}

}  // namespace
