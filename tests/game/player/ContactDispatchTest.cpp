/*
 * Drives the runner's contact handling through the game fixture: a test builds a small tree of
 * scene objects, gives one of them a tag and hands it to f.Touch. The tag picks the reaction, and
 * the objects around the trigger supply what it acts on, so the shape of the tree matters as much
 * as the tag. Results are read from the runner's fields, the bars, the animator and the event log.
 * Runner and log last as long as the fixture, so loops within a test reset values or compare with
 * an earlier reading.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/GameFixture.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/TrapObject.h"
#include "game/core/ChoiseDoorController.h"
#include "game/core/Gameplay.h"
#include "game/core/Level.h"
#include "game/core/NpcController.h"

namespace {

class Contacts : public ::testing::Test {
  protected:
    // One frame runs before startPlay and one after it, so each test begins with the game already
    // in play.
    Contacts() {
        f.Frame();
        f.ui().startPlay();
        f.Frame();
    }
    game::PlayerController& runner() { return f.runner(); }
    // An item `depth` levels above its trigger: root, then depth - 1 plain levels, then the
    // trigger with the tag. Returns the trigger.
    engine::SceneObject& Item(std::string_view tag, int depth) {
        // Depth 1 hangs the trigger directly under the root; depth 3 gives root, level, level,
        // trigger. Each call overwrites the member root, so after several items it names the last
        // one.
        engine::SceneObject* o = &f.Make("root", nullptr);
        root = o;
        for (int i = 1; i < depth; ++i)
            o = &f.Make("level", o);
        return f.Make("trigger", o, tag);
    }
    // The last label shown since the log had `from` lines, or "".
    std::string LabelSince(size_t from) const {
        std::string label;
        // Later matches overwrite earlier ones, so the last label wins; 6 is the length of "label
        // " with its space.
        for (size_t i = from; i < f.events.lines.size(); ++i) {
            if (f.events.lines[i].rfind("label ", 0) == 0)
                label = f.events.lines[i].substr(6);
        }
        return label;
    }

    gametest::GameFixture f;
    engine::SceneObject* root = nullptr;
};

// One row per tag: how far above the trigger the item's root is, what the runner's health and
// ammunition become from 3 of 20 each, the label shown ("$" for any gain), the sound, and how
// the money ladder moves.
TEST_F(Contacts, EachTagActsOnItsItemAndTheRunner) {
    struct Row {
        const char* tag;
        int depth;
        float health, ammo;
        const char* label;
        const char* sound;
        float ladder;
    };
    // Against a maximum of 20, Ammo and Medkit add half (3 + 10 = 13), each door fills one bar to
    // 20, and a shot costs 1 health.
    const Row rows[] = {
        {"Cash", 1, 3, 3, "$", "cash", 0.02f},
        {"Ammo", 2, 3, 13, "", "", 0},
        {"Medkit", 2, 13, 3, "", "", 0},
        {"GoodDoor", 3, 3, 20, "$", "cash", 0.1f},
        {"BadDoor", 3, 20, 3, "-1", "trash", -0.1f},
        {"FX", 0, 2, 3, "", "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag);
        const std::string_view tag = r.tag;
        // FX still gets a parent, because its depth of 0 is raised to 1. Pointing root at the
        // trigger afterwards makes the later check of root look at the shot itself.
        engine::SceneObject& t = Item(tag, std::max(1, r.depth));
        if (r.depth == 0)
            root = &t;
        // A BadDoor does nothing without this component, as the next test shows.
        if (tag == "BadDoor")
            t.AddComponent<game::ChoiseDoorController>().parent = root;
        runner().Health = 3;
        runner().Ammo = 3;
        // The zero changes follow the direct writes so that the bars match the fields. A row such
        // as Cash, which alters neither value, is still checked against 3 / 20 = 0.15.
        runner().PlayerHealth(0);
        runner().PlayerAmmo(0);
        // Without this, the silent Ammo row would still find the clip that Cash left behind.
        f.audio->SetClip(nullptr);
        // The ladder carries over from row to row, so the expected move is measured from the value
        // found here.
        const float ladder = runner().playerFinancialState->currentCollectedCoin;
        const size_t before = f.events.lines.size();
        f.Touch(t);

        EXPECT_FLOAT_EQ(runner().Health, r.health);
        EXPECT_FLOAT_EQ(runner().Ammo, r.ammo);
        EXPECT_FLOAT_EQ(f.ui().HealthBar->fillAmount(), r.health / 20.f);
        EXPECT_FLOAT_EQ(f.ui().AmmoBar->fillAmount(), r.ammo / 20.f);
        EXPECT_FALSE(root->activeSelf());
        // Cash and shots go themselves; the others only through their root.
        EXPECT_EQ(t.activeSelf(), !(tag == "Cash" || tag == "FX"));
        const std::string label = LabelSince(before);
        if (std::string_view(r.label) == "$") {
            ASSERT_GE(label.size(), 3u);
            EXPECT_EQ(label.back(), '$');
            // stoi stops at the dollar sign, so 35$ reads as 35; a gain lies between 20 and 49.
            const int coins = std::stoi(label);
            EXPECT_GE(coins, 20);
            EXPECT_LT(coins, 50);
        } else {
            EXPECT_EQ(label, r.label);
        }
        const auto& clip = f.audio->clip();
        EXPECT_EQ(clip != nullptr ? clip->name() : "", r.sound);
        EXPECT_NEAR(runner().playerFinancialState->currentCollectedCoin, ladder + r.ladder, 1e-6f);
        // The log spans the whole loop; a count of 1 holds because each tag has a single row.
        EXPECT_EQ(f.events.Count("contact " + std::string(tag)), 1);
    }
}

TEST_F(Contacts, AMissingNeighbourOrAnUnknownTagLeavesEverythingAsItWas) {
    engine::SceneObject& shallowDoor = Item("GoodDoor", 2);  // one level short
    engine::SceneObject& unnamedDoor = Item("BadDoor", 3);   // no ChoiseDoorController
    engine::SceneObject& stranger = Item("Npc", 1);          // no NpcController
    // Tags are matched by case, so cash is a stranger where Cash is a pick-up.
    engine::SceneObject& lowerCase = Item("cash", 1);
    runner().Health = 3;
    runner().Ammo = 3;
    for (engine::SceneObject* t : {&shallowDoor, &unnamedDoor, &stranger, &lowerCase})
        f.Touch(*t);
    EXPECT_FLOAT_EQ(runner().Health, 3);
    EXPECT_FLOAT_EQ(runner().Ammo, 3);
    EXPECT_TRUE(runner().canControll);
    EXPECT_EQ(LabelSince(0), "");
    // activeInHierarchy takes in the parents as well, so a root switched off by mistake shows up
    // here although the member root names just the last item.
    for (engine::SceneObject* t : {&shallowDoor, &unnamedDoor, &stranger, &lowerCase})
        EXPECT_TRUE(t->activeInHierarchy());
}

TEST_F(Contacts, APickUpNeverGoesPastTheMaximum) {
    struct Case {
        float from, to;
    };
    // A full 20 stays full, 3 + 10 = 13 fits, and 15 + 10 = 25 is held at 20.
    for (const Case c : {Case{20, 20}, Case{3, 13}, Case{15, 20}}) {
        runner().Ammo = c.from;
        f.Touch(Item("Ammo", 2));
        EXPECT_FLOAT_EQ(runner().Ammo, c.to) << c.from;
    }
    runner().Health = 5;
    // Called directly, MedKIT adds 5, a quarter of the maximum, whereas touching a Medkit item
    // adds 10.
    runner().MedKIT();
    EXPECT_FLOAT_EQ(runner().Health, 10);
}

TEST_F(Contacts, AShotThatStepsOverZeroStartsTheDyingOnceAndLaterShotsOnlyCost) {
    runner().Health = 0.5f;  // a med kit's quarter of an odd maximum leaves such values
    f.Touch(Item("FX", 1));
    EXPECT_FLOAT_EQ(runner().Health, -0.5f);
    ASSERT_TRUE(f.animator->IsInState("Dying"));
    f.Frame(20);
    // A restart would bring the normalized time back to about zero, so this reading tells a
    // continuing animation from one begun again.
    const float dyingFor = f.animator->GetNormalizedTime();
    ASSERT_GT(dyingFor, 0.f);
    f.Touch(Item("FX", 1));
    EXPECT_FLOAT_EQ(runner().Health, -1.5f);
    EXPECT_GE(f.animator->GetNormalizedTime(), dyingFor);  // not started over
    f.Frame(90);
    EXPECT_EQ(f.events.Count("anim Daying"), 1);
    EXPECT_EQ(f.ui().screen(), game::UiManager::Screen::Lost);
}

TEST_F(Contacts, ATrashPileStopsTheRunnerUntilItsAttackEnds) {
    // The test sets no reference from the trigger to the enemy; their common parent is what
    // connects them.
    engine::SceneObject& pile = f.Make("pile", nullptr);
    f.Make("decoration", &pile);
    engine::SceneObject& t = f.Make("trigger", &pile, "Trash");
    engine::SceneObject& enemy = f.Make("enemy", &pile);
    engine::SceneObject& figure = f.Make("figure", &enemy);
    figure.AddComponent<engine::Animator>(content::RunnerController());
    enemy.AddComponent<game::TrapObject>().Enemy = &figure;
    f.Frame();

    f.Touch(t);
    EXPECT_TRUE(f.animator->IsInState("Zombie Attack_3"));
    EXPECT_FALSE(runner().canControll);
    EXPECT_FALSE(t.activeSelf());
    EXPECT_TRUE(pile.activeSelf());
    // After 30 frames the TrapObject is still in place. After 70 in all it is gone, the figure is
    // dying and the runner has control again.
    f.Frame(30);
    EXPECT_NE(enemy.GetComponent<game::TrapObject>(), nullptr);
    f.Frame(40);  // past the second the attack routine waits, and the attack's end
    EXPECT_EQ(enemy.GetComponent<game::TrapObject>(), nullptr);
    EXPECT_TRUE(figure.GetComponent<engine::Animator>()->IsInState("Dying"));
    EXPECT_EQ(f.events.Count("anim AttackFinish"), 1);
    EXPECT_TRUE(runner().canControll);
}

TEST_F(Contacts, APedestrianStopsTheRunForASecondAndLeavesTheSpeedAtFive) {
    auto& level = f.Make("Level", nullptr).AddComponent<game::Level>();
    // 12 differs from the final 5, so the last check shows that the earlier speed is not brought
    // back.
    level.speed = 12.f;
    runner().level = &level;
    engine::SceneObject& walker = f.Make("walker", nullptr);
    auto& npc = walker.AddComponent<game::NpcController>();
    engine::SceneObject& t = f.Make("trigger", &walker, "Npc");
    t.AddComponent<engine::BoxCollider>(engine::Vector3::One());
    f.Frame();
    // The checks below dereference npc.trigger, so the test must stop here if the frame has not
    // set it.
    ASSERT_NE(npc.trigger.get(), nullptr);

    f.Touch(t);
    EXPECT_FALSE(npc.trigger->enabled());
    EXPECT_FLOAT_EQ(level.speed, 0.f);
    EXPECT_FALSE(runner().canControll);
    EXPECT_TRUE(f.animator->GetBool("bad"));
    EXPECT_EQ(LabelSince(0), "-1");
    f.Frame(62);
    EXPECT_FLOAT_EQ(level.speed, 5.f);
    EXPECT_TRUE(runner().canControll);
    EXPECT_FALSE(f.animator->GetBool("bad"));
}

TEST_F(Contacts, TheFinishShowsTheTimingBarAndEndsTheShooting) {
    auto& pool = f.Make("pool", nullptr).AddComponent<game::ObjectPooler>();
    for (int i = 0; i < 2; ++i)
        pool.BulletsForPlayer.emplace_back(&f.Make("bullet", nullptr));
    // Fire starts out false, so a true at the end could come from FireButton, which must have no
    // effect once Final is set.
    runner().Fire = false;
    f.Touch(Item("Finish", 1));
    EXPECT_TRUE(f.animator->IsInState("Orc Idle"));
    EXPECT_TRUE(runner().Final);
    EXPECT_TRUE(f.ui().PowerBar->activeSelf());
    EXPECT_FALSE(f.ui().Progrees->activeSelf());
    // Unlike a pick-up, the finish item stays in the scene after the touch.
    EXPECT_TRUE(root->activeSelf());
    for (const auto& bullet : pool.BulletsForPlayer)
        EXPECT_FALSE(bullet->activeSelf());
    EXPECT_EQ(f.ui().screen(), game::UiManager::Screen::Finale);
    runner().FireButton();
    EXPECT_FALSE(runner().Fire);
}

}  // namespace
