/*
 * Runs the object pool, the runner's gun and bullets, the firing cadence and the pile search
 * against a scene that each test builds afresh. A held fire button spends ammunition and switches
 * on the first free bullet of the pool's player list; that bullet then steers by the runner's
 * current heading. The tests read the pool's lists by index, so they lean on the first-free order.
 * Frames run at 60 per second, which turns the frame counts into times.
 */
#include <gtest/gtest.h>

#include "game/combat/CombatFixture.h"
#include "game/combat/FindTarget.h"

namespace {

using engine::Vector3;

TEST(Pool, ThreeListsFilledInactiveAtTheStartAndHandedOutFirstFree) {
    gametest::CombatFixture f(5);
    game::ObjectPooler& pool = *f.pool;
    ASSERT_EQ(game::ObjectPooler::SharedInstance.get(), &pool);
    // One size fills all three lists, so each gets its own 5 entries.
    for (const auto* list : {&pool.pooledObjects, &pool.BulletsForPlayer, &pool.FinalBullets}) {
        ASSERT_EQ(list->size(), 5u);
        for (const auto& o : *list) {
            EXPECT_FALSE(o->activeSelf());
            EXPECT_EQ(o->transform().parent(), nullptr);
        }
    }
    EXPECT_EQ(pool.pooledObjects[0]->name(), "shot");
    EXPECT_EQ(pool.FinalBullets[0]->name(), "final shot");

    // The first inactive entry, also when one before it came back.
    pool.pooledObjects[0]->SetActive(true);
    pool.pooledObjects[1]->SetActive(true);
    // Entries 0 and 1 are out, so index 2 is next; once 0 is released it wins over 2 again.
    EXPECT_EQ(pool.GetPooledObject(), pool.pooledObjects[2].get());
    pool.pooledObjects[0]->SetActive(false);
    EXPECT_EQ(pool.GetPooledObject(), pool.pooledObjects[0].get());
    // Free means not active in the scene: an entry under an inactive parent is free.
    engine::SceneObject& off = f.Make("off", nullptr);
    off.SetActive(false);
    for (const auto& o : pool.FinalBullets)
        o->SetActive(true);
    // The entry's own flag stays on; the inactive parent alone makes it free while the other four
    // remain taken.
    pool.FinalBullets[3]->transform().SetParent(&off.transform());
    EXPECT_EQ(pool.GetFinalBulletObject(), pool.FinalBullets[3].get());
    // Exhausted: none, and the list does not grow.
    for (const auto& o : pool.BulletsForPlayer)
        o->SetActive(true);
    EXPECT_EQ(pool.GetBulletObject(), nullptr);
    EXPECT_EQ(pool.BulletsForPlayer.size(), 5u);
    // Holds asks about membership, not about being free: this entry is active and sits in the
    // third list.
    EXPECT_TRUE(pool.Holds(*pool.FinalBullets[4]));
    EXPECT_FALSE(pool.Holds(off));
}

TEST(Pool, ANonPositiveSizeLeavesTheListsEmpty) {
    gametest::CombatFixture f(0);
    EXPECT_TRUE(f.pool->pooledObjects.empty());
    EXPECT_EQ(f.pool->GetBulletObject(), nullptr);
}

TEST(Bullet, FliesOnlyAlongTheThreeFixedHeadings) {
    struct Case {
        float heading;
        Vector3 direction;  // zero: hangs in place
    };
    // The side headings match over a range, since 80 flies like 90 and 299 like 270, while
    // straight ahead is so tight that 0.001 already hangs. 45 and 180 fall in no range.
    const Case cases[] = {{0.f, {0, 0, 1}}, {0.001f, {}},        {45.f, {}}, {90.f, {1, 0, 0}},
                          {180.f, {}},      {270.f, {-1, 0, 0}}, {80.f, {}}, {299.f, {-1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        gametest::CombatFixture f;
        f.runner().transform().SetLocalEulerAngles({0, c.heading, 0});
        f.gun->Fire(false);
        engine::SceneObject& bullet = *f.pool->BulletsForPlayer[0];
        ASSERT_TRUE(bullet.activeSelf());
        const Vector3 start = bullet.transform().position();
        EXPECT_NEAR(engine::Distance(start, f.gun->ShellExtrutor->transform().position()), 0.f,
                    1e-5f);
        f.Frame(6);
        const Vector3 moved = bullet.transform().position() - start;
        // Compared with the angle read back from the transform, not with c.heading, because the
        // trip through a rotation can change the last digits.
        EXPECT_NEAR(bullet.GetComponent<game::Bullet>()->Player,
                    f.runner().transform().localEulerAngles().y, 1e-4f);
        // 30 units per second for 6 of 60 frames makes 3 units.
        const Vector3 expected = c.direction * (30.f * 6.f / 60.f);
        EXPECT_NEAR(moved.x, expected.x, 1e-3f);
        EXPECT_NEAR(moved.y, expected.y, 1e-3f);
        EXPECT_NEAR(moved.z, expected.z, 1e-3f);
    }
}

TEST(Bullet, TakesTheRunnersNewHeadingInFlight) {
    gametest::CombatFixture f;
    f.gun->Fire(false);
    engine::SceneObject& bullet = *f.pool->BulletsForPlayer[0];
    f.Frame(3);
    struct Turn {
        float heading;
        Vector3 direction;  // zero: hangs in place
    };
    // The 45 between two flying headings shows that a bullet left hanging picks up speed again at
    // the next valid turn.
    for (const Turn& t :
         {Turn{90.f, {1, 0, 0}}, Turn{45.f, {}}, Turn{270.f, {-1, 0, 0}}, Turn{0.f, {0, 0, 1}}}) {
        SCOPED_TRACE(t.heading);
        f.runner().transform().SetLocalEulerAngles({0, t.heading, 0});
        // Measured anew for every turn, so each leg counts alone: 30 * 3 / 60 = 1.5 units.
        const Vector3 start = bullet.transform().position();
        f.Frame(3);
        const Vector3 moved = bullet.transform().position() - start;
        const Vector3 expected = t.direction * (30.f * 3.f / 60.f);
        EXPECT_NEAR(moved.x, expected.x, 1e-3f);
        EXPECT_NEAR(moved.y, expected.y, 1e-3f);
        EXPECT_NEAR(moved.z, expected.z, 1e-3f);
    }
}

TEST(Bullet, WithoutAGunInTheSceneItHangs) {
    gametest::CombatFixture f;
    f.gun->Fire(false);
    f.scene().Destroy(&f.gun->gameObject());
    engine::SceneObject& bullet = *f.pool->BulletsForPlayer[0];
    // No frame has run since the shot, so this is still the point where the bullet was set down.
    const Vector3 start = bullet.transform().position();
    f.Frame(3);
    EXPECT_EQ(engine::Distance(bullet.transform().position(), start), 0.f);
}

TEST(FireCadence, HoldingFiresEveryThirtyHundredthsAndReleaseStops) {
    // Twenty entries keep the pool from limiting the number of bullets seen.
    gametest::CombatFixture f(20);
    f.runner().FireButton();
    // With 18 or 19 frames between shots the seventh falls on frame 109 or 115 and the eighth on
    // 127 or 134, so 120 frames give 7 either way.
    f.Frame(120);
    // Shots at the first frame and then every 0.3 s plus at most a frame: 7 within 2 s.
    EXPECT_EQ(f.ActiveBullets(), 7);
    EXPECT_FLOAT_EQ(f.runner().Ammo, 13.f);
    f.runner().FireOffButton();
    f.Frame(60);
    EXPECT_FLOAT_EQ(f.runner().Ammo, 13.f);
}

TEST(FireCadence, OneUnitOfAmmunitionFiresOnceAndDisablesTheButton) {
    gametest::CombatFixture f;
    // PlayerAmmo adds its argument: from 20 this is -19, which leaves one unit.
    f.runner().PlayerAmmo(1.f - f.runner().Ammo);
    f.runner().FireButton();
    f.Frame(60);
    EXPECT_EQ(f.ActiveBullets(), 1);
    EXPECT_FLOAT_EQ(f.runner().Ammo, 0.f);
    EXPECT_FALSE(f.ui().FireButon->interactable());
}

TEST(FireCadence, AmmunitionIsSpentWhenEveryBulletIsInFlight) {
    gametest::CombatFixture f(2);
    f.runner().FireButton();
    f.Frame(45);  // three shots: two bullets, the third shows nothing
    EXPECT_EQ(f.ActiveBullets(), 2);
    // 20 less three shots: the count follows the shots fired, not the bullets the pool could
    // supply.
    EXPECT_FLOAT_EQ(f.runner().Ammo, 17.f);
}

TEST(FireCadence, APressAfterTheFinishDoesNothingButAHeldButtonKeepsFiring) {
    gametest::CombatFixture f;
    f.runner().FireButton();
    // Set after the press, so the fire already running goes on; the flag is felt at the next
    // press, which leaves Fire false.
    f.runner().Final = true;
    f.Frame(30);
    EXPECT_LT(f.runner().Ammo, 20.f);
    f.runner().FireOffButton();
    f.runner().FireButton();
    EXPECT_FALSE(f.runner().Fire);
}

TEST(FindTarget, PicksTheLastPileInReachInLookupOrderAndKeepsItWhenNoneIs) {
    gametest::GameFixture f;
    engine::SceneObject& seeker = f.Make("seeker", nullptr);
    auto& find = seeker.AddComponent<game::FindTarget>();
    find.NearDistance = 10.f;
    engine::SceneObject& near = f.Make("near", nullptr, "Trash");
    near.transform().SetPosition({3, 0, 0});
    engine::SceneObject& far = f.Make("far", nullptr, "Trash");
    far.transform().SetPosition({0, 0, 5});
    f.Make("out of reach", nullptr, "Trash").transform().SetPosition({0, 0, 50});
    // The piles at 3 and 5 are both within 10, and the later one wins although it is farther away.
    find.FindTargetNear();
    EXPECT_EQ(find.MYEnemy.get(), &far);
    // Distance holds the last pile measured, here the one out of reach at 50, and not the distance
    // to the chosen target.
    EXPECT_FLOAT_EQ(find.Distance, 50.f);

    near.SetActive(false);
    far.SetActive(false);
    // The pile at 50 is still too far, so the earlier choice stands even though it is now
    // inactive.
    find.FindTargetNear();
    EXPECT_EQ(find.MYEnemy.get(), &far);
}

}  // namespace
