/*
 * Loads a run on a straight road with one trash pile and checks the fighting parts of the scene:
 * the bullet and effect pools, the armed enemy at the pile, the runner and the final fight. One
 * test inspects the scene as built, one plays the exchange of shots frame by frame, and one sets
 * off the final blast. Objects that may die during play are held through engine::Ref, which turns
 * false once its object is gone. The pool and the runner are reached through static instances, so
 * a run has to be loaded first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"
#include "game/combat/FinalFight.h"
#include "game/combat/ForAnimationEvent.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/TrapObject.h"
#include "game/combat/projectileActor.h"
#include "game/core/Gameplay.h"
#include "game/core/ItemChange.h"
#include "game/core/Tags.h"
#include "game/player/PlayerController.h"
#include "game/ui/UiManager.h"
#include "support/RunFixture.h"

namespace {

using RoadCreator::ElementKind;

// A straight road with one trash pile in the runner's lane, 40 units ahead, and with the
// finish far beyond, if asked for.
testsupport::RunFixture PileAhead(bool finish = false) {
    // The assignment replaces any elements the straight layout came with, so the pile is the sole
    // one unless the finish is added. That goes at 140 on a road of 150.
    RoadCreator::RoadLayout layout = testsupport::StraightLayout(150.f);
    layout.elements = {{ElementKind::Trash, 40.f, 0.f, {}, {}}};
    if (finish)
        layout.elements.push_back({ElementKind::Finish, 140.f, 0.f, {}, {}});
    return testsupport::RunFixture({layout});
}

// Tells the road's enemy from the guards by the name of its direct parent. Gives null when no such
// enemy is in the scene, so callers check the result.
game::TrapObject* OnlyEnemyOnTheRoad(engine::Scene& scene) {
    for (game::TrapObject* t : scene.FindObjectsOfType<game::TrapObject>()) {
        // The final scene's guards stand by the car, below the finish.
        if (t->transform().parent() != nullptr &&
            t->transform().parent()->gameObject().name() == game::tags::Trash)
            return t;
    }
    return nullptr;
}

// Counts the objects of this name in the whole subtree, the top one included. Active state plays
// no part in the count.
int Live(const engine::Transform& t, const char* name) {
    int n = t.gameObject().name() == name ? 1 : 0;
    for (const engine::Transform* child : t.children())
        n += Live(*child, name);
    return n;
}

int Live(engine::Scene& scene, const char* name) {
    int n = 0;
    for (const engine::SceneObject* o : scene.roots())
        n += Live(o->transform(), name);
    return n;
}

TEST(CombatScene, ThePoolTheDressingAndAnArmedEnemyAreInTheRun) {
    testsupport::RunFixture run = PileAhead();
    run.Load();
    run.Frame(2);
    engine::Scene& scene = run.engine().scene();

    const game::ObjectPooler* pool = game::ObjectPooler::SharedInstance.get();
    ASSERT_NE(pool, nullptr);
    // Each of the three lists is filled up front to amountToPool, and its first entry waits
    // inactive before any shot.
    for (const auto* list : {&pool->pooledObjects, &pool->BulletsForPlayer, &pool->FinalBullets}) {
        ASSERT_FALSE(list->empty());
        EXPECT_EQ(list->size(), static_cast<size_t>(pool->amountToPool));
        EXPECT_FALSE((*list)[0]->activeInHierarchy());
    }
    EXPECT_TRUE(pool->BulletsForPlayer[0]->CompareTag(game::tags::Bullet));
    EXPECT_TRUE(pool->pooledObjects[0]->CompareTag(game::tags::FX));
    EXPECT_GT(game::PlayerController::instance->BulletDamge, 0.f);

    // The dressing must start after the director has built the level.
    const auto* items = scene.FindObjectOfType<game::ItemChange>();
    ASSERT_NE(items, nullptr);
    // One trap for the one pile in the layout.
    ASSERT_EQ(items->Traps.size(), 1u);
    EXPECT_TRUE(items->Meat1.valid());
    EXPECT_TRUE(items->Trap1.valid());
    EXPECT_GT(items->gameObject().transform().GetSiblingIndex(),
              game::Gameplay::Instance->gameObject().transform().GetSiblingIndex());

    game::TrapObject* enemy = OnlyEnemyOnTheRoad(scene);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->Health, 1.f);
    EXPECT_TRUE(enemy->HealthGage);
    engine::SceneObject* figure = enemy->Enemy.get();
    ASSERT_NE(figure, nullptr);
    auto* animator = figure->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    for (const char* state : {"Rifle Idle", "Gunplay", "Dying"})
        EXPECT_GE(animator->controller()->FindState(state), 0) << state;
    ASSERT_NE(figure->GetComponent<game::ForAnimationEvent>(), nullptr);
    EXPECT_TRUE(figure->GetComponent<game::ForAnimationEvent>()->Enemy);
    const auto* launcher = figure->GetComponent<game::projectileActor>();
    ASSERT_NE(launcher, nullptr);
    EXPECT_TRUE(launcher->CameraShakeCaller);
    EXPECT_GE(launcher->bombList.size(), 2u);
    const auto shown = [](const std::vector<engine::Ref<engine::SceneObject>>& pieces) {
        int n = 0;
        for (const auto& p : pieces)
            n += p->activeSelf() ? 1 : 0;
        return n;
    };
    // Exactly one piece of clothing is shown out of three or more, while several hat pieces may be
    // on together.
    ASSERT_GE(enemy->Cloth.size(), 3u);
    ASSERT_GE(enemy->Hat.size(), 3u);
    EXPECT_EQ(shown(enemy->Cloth), 1);
    EXPECT_GE(shown(enemy->Hat), 1);
}

// The whole exchange on the road: the enemy opens fire once the runner is in range, the
// runner's bullets kill it, and every flash, shell, pellet, spark and burst is gone a few
// seconds on, while the pool keeps every entry.
TEST(CombatScene, TheEnemyFiresTheRunnersBulletsKillItAndTheEffectsClearAway) {
    testsupport::RunFixture run = PileAhead();
    run.Load();
    run.Frame(2);
    engine::Scene& scene = run.engine().scene();
    game::PlayerController& runner = *game::PlayerController::instance.get();
    // Held as a Ref because the kill destroys the object: a raw pointer would dangle, while this
    // turns false and ends the second loop below.
    const engine::Ref<game::TrapObject> enemy(OnlyEnemyOnTheRoad(scene));
    ASSERT_TRUE(enemy);
    game::UiManager::instance->startPlay();

    // The loop ends at the first damage or after 600 frames, ten seconds at 60 frames a second.
    // The counter carries on into the next loop: if the hit comes after 200 frames, 700 remain for
    // the kill.
    int frames = 0;
    while (runner.Health == runner.TotalHealth && frames++ < 600)
        run.Frame();
    EXPECT_LT(runner.Health, runner.TotalHealth) << "no enemy shot reached the runner";
    runner.FireButton();
    while (enemy && frames++ < 900)
        run.Frame();
    EXPECT_FALSE(enemy) << "the runner's bullets did not kill the enemy";
    // The runner stops firing here, or new flashes and shells could still turn up in the counts
    // below.
    runner.FireOffButton();
    // The bullet that struck it sparks, and the thug goes down in a burst.
    run.Frame();
    EXPECT_GE(Live(scene, "Impact"), 1);
    EXPECT_GE(Live(scene, "Explosion"), 1);

    run.Frame(4 * 60);
    for (const char* effect : {"MuzzleFlash", "Shell", "Pellet", "Impact", "Explosion"})
        EXPECT_EQ(Live(scene, effect), 0) << effect;
    // Pooled entries must outlive the effects: a Ref that had turned false would mean a bullet was
    // destroyed after use and not kept for the next shot.
    const game::ObjectPooler* pool = game::ObjectPooler::SharedInstance.get();
    for (const auto* list : {&pool->pooledObjects, &pool->BulletsForPlayer}) {
        for (const auto& entry : *list)
            EXPECT_TRUE(entry);
    }
}

// The guards by the final car stand below the final fight's parent, so its blast takes them.
TEST(CombatScene, TheFinalBlastKillsTheGuardsByTheCar) {
    // The finish is asked for because the final scene, with the fight and its guards, hangs below
    // it.
    testsupport::RunFixture run = PileAhead(true);
    run.Load();
    run.Frame(2);
    engine::Scene& scene = run.engine().scene();
    auto* fight = scene.FindObjectOfType<game::FinalFight>();
    ASSERT_NE(fight, nullptr);
    // Collected before the blast, since destroyed guards could not be found afterwards. At least
    // two are required, or the loop over them would prove nothing.
    std::vector<engine::Ref<game::TrapObject>> guards;
    for (game::TrapObject* t : fight->gameObject().GetComponentsInChildren<game::TrapObject>())
        guards.emplace_back(t);
    ASSERT_GE(guards.size(), 2u);
    fight->Blast();
    run.Frame();
    for (const auto& guard : guards)
        EXPECT_FALSE(guard);
    EXPECT_TRUE(OnlyEnemyOnTheRoad(scene)) << "the blast reaches only the final scene";
}

}  // namespace
