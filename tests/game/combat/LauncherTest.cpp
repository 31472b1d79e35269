/*
 * Fires shots from a launcher and follows them through the physics until they return to the pool.
 * Fire turns the launcher if asked, shows a flash, and pushes a pooled shot away from the spawn
 * point; the shot looks for walls with a ray and switches itself off when spent, which makes its
 * entry free again. Flashes, shells, pellets and impacts are separate scene roots that the tests
 * count by name. The physics advances in steps of 0.02 s while frames last 1/60 s, so several
 * frames are run before a result is read.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/combat/CombatFixture.h"
#include "game/combat/ExplodingProjectile.h"
#include "game/combat/projectileActor.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// A shot the physics moves: no gravity, a small sphere, the ray test and the impact effect.
engine::Template ShotTemplate(std::function<void(game::ExplodingProjectile&)> set = {}) {
    // The lambda keeps its own copy of set, because it runs for every object built from the
    // template, after this function has returned.
    return gametest::Tagged("shot", "FX", [set](engine::SceneObject& o) {
        auto& body = o.AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        o.AddComponent<engine::SphereCollider>(0.05f);
        auto& shot = o.AddComponent<game::ExplodingProjectile>();
        shot.impactTemplate = gametest::Tagged("impact", "Untagged");
        shot.explosionTemplate = gametest::Tagged("explosion", "Untagged");
        // The default set is empty, and calling an empty std::function throws.
        if (set)
            set(shot);
    });
}

// Gives each test a launcher with three entries that differ in name alone, and a pool of three
// shots, few enough to run dry within a test.
class Launcher : public ::testing::Test {
  protected:
    explicit Launcher(int amountToPool = 3) : f(amountToPool) {}
    void SetUp() override {
        // The fixture has already filled its pool from another template, so the refill must follow
        // this line.
        f.pool->objectToPool = ShotTemplate();
        Refill();
        engine::SceneObject& enemy = f.Make("launcher", nullptr);
        launcher = &enemy.AddComponent<game::projectileActor>();
        // The locators are children of the launcher and turn with it.
        launcher->spawnLocator = &f.Make("spawn", &enemy);
        launcher->spawnLocatorMuzzleFlare = &f.Make("flare spot", &enemy);
        launcher->shellLocator = &f.Make("shell spot", &enemy);
        // No shaker is linked here, and with the flag on Fire would do nothing.
        launcher->CameraShake = false;
        label = &f.Make("label", nullptr).AddComponent<engine::Text>();
        launcher->UiText = label;
        for (const char* name : {"rifle", "shotgun", "launcher"}) {
            game::projectileActor::projectile k;
            k.name = name;
            // Equal bounds leave one possible force, so the speeds can be worked out beforehand.
            k.min = k.max = 500.f;
            k.muzzleflare = gametest::Tagged("flash", "Untagged");
            launcher->bombList.push_back(k);
        }
        // Lets the new components start; the label then shows the first entry without any Switch.
        f.Frame();
    }
    // The pool's templates are read when it starts; a test that changes them fills it anew.
    void Refill() { f.pool->OnStart(); }
    int Count(std::string_view name) {
        int n = 0;
        // Looks at roots alone, so a child of the same name does not count, and skips objects
        // already destroyed but still listed.
        for (engine::SceneObject* root : f.scene().roots())
            n += root->name() == name && !root->destroyed() ? 1 : 0;
        return n;
    }
    engine::SceneObject& Wall(Vector3 at, Vector3 size, std::string_view tag = "Untagged") {
        engine::SceneObject& w = f.Make("wall", nullptr, tag);
        w.transform().SetPosition(at);
        w.AddComponent<engine::BoxCollider>(size);
        return w;
    }
    // Entries are handed out first free, so from a full pool shot i is the one fired by call i,
    // counted from 0.
    engine::SceneObject& Shot(int i = 0) { return *f.pool->pooledObjects[i]; }
    // Every shot back in the pool, so the launcher can fire on.
    void Recall() {
        for (const auto& s : f.pool->pooledObjects)
            s->SetActive(false);
    }

    gametest::CombatFixture f;
    // Both pointers refer to components the scene owns, so they must not be used once f is gone.
    game::projectileActor* launcher = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(Launcher, SwitchWrapsAtBothEndsAndTheLabelFollows) {
    EXPECT_EQ(label->text(), "rifle");
    struct Case {
        int from, by, to;
    };
    for (const Case c : {Case{0, -1, 2}, Case{2, +1, 0}, Case{1, +1, 2}, Case{1, -1, 0}}) {
        launcher->bombType = c.from;
        launcher->Switch(c.by);
        EXPECT_EQ(launcher->bombType, c.to);
        EXPECT_EQ(label->text(), launcher->bombList[c.to].name);
    }
    launcher->UImaster = false;
    // The last case left entry 0 selected. The step moves on, but without UImaster the label keeps
    // the old name.
    launcher->Switch(+1);
    EXPECT_EQ(label->text(), "rifle");
}

TEST_F(Launcher, EachTurningCycleStepsThroughItsTableAndBothShareTheSequence) {
    const Vector3 minor[] = {{0, 1, 0}, {1, 1, 0}, {1, -3, 0}, {-2, 1, 0}, {1, 1, 1}, {-1, -1, -1}};
    // Each axis swings 25, -50, 25, which adds up to zero, so six shots bring the launcher back to
    // where it began.
    const Vector3 major[] = {{0, 25, 0}, {0, -50, 0}, {0, 25, 0},
                             {25, 0, 0}, {-50, 0, 0}, {25, 0, 0}};
    engine::Transform& t = launcher->transform();
    for (bool useMajor : {false, true}) {
        SCOPED_TRACE(useMajor);
        t.SetLocalRotation(Quaternion::Identity());
        launcher->MinorRotate = !useMajor;
        launcher->MajorRotate = useMajor;
        // Two full rounds test the wrap and leave seq at 0, which is where the second cycle has to
        // begin.
        for (int i = 0; i < 12; ++i) {
            const Quaternion before = t.localRotation();
            Recall();
            launcher->Fire();
            const Vector3 step = useMajor ? major[i % 6] : minor[i % 6];
            // The step is multiplied on the right, so it turns about the launcher's own axes as
            // they stand after the earlier shots.
            EXPECT_LT(Angle(t.localRotation(), before * Quaternion::Euler(step)), 1e-3f) << i;
            EXPECT_EQ(launcher->seq, (i + 1) % 6);
        }
    }
    // Both flags: the small cycle at seq, then the large one at the next value.
    t.SetLocalRotation(Quaternion::Identity());
    // MajorRotate is still on from the loop's last pass, so now both cycles run.
    launcher->MinorRotate = true;
    launcher->seq = 0;
    Recall();
    launcher->Fire();
    // Minor step 0 is +1 and major step 1 is -50, both about y: a net turn of -49 degrees, with
    // seq moved on twice.
    EXPECT_LT(Angle(t.localRotation(), Quaternion::Euler(minor[0]) * Quaternion::Euler(major[1])),
              1e-3f);
    EXPECT_EQ(launcher->seq, 2);
    // A sequence out of range turns nothing and stays.
    launcher->seq = 7;
    const Quaternion before = t.localRotation();
    Recall();
    launcher->Fire();
    EXPECT_EQ(launcher->seq, 7);
    EXPECT_LT(Angle(t.localRotation(), before), 1e-6f);
}

TEST_F(Launcher, AShotTakesItsPooledObjectFlashAndForceAlongTheSpawnPoint) {
    // A yaw of 90 points the spawn's forward along +x.
    launcher->spawnLocator->transform().SetLocalEulerAngles({0, 90, 0});
    launcher->bombList[0].hasShells = true;
    launcher->bombList[0].shellTemplate = gametest::Tagged("shell", "Untagged");
    launcher->Fire();
    EXPECT_TRUE(Shot(0).activeSelf());
    EXPECT_EQ(Count("flash"), 1);
    EXPECT_EQ(Count("shell"), 1);
    // Three frames are 0.05 s, enough for at least one physics step. The push acts during a single
    // step, so further steps add no speed.
    f.Frame(3);
    // 500 for one step of 0.02 on a mass of 1: 10 units per second along +x.
    const Vector3 v = Shot(0).GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 10.f, 1e-3f);
    EXPECT_NEAR(v.z, 0.f, 1e-4f);
    // Effects stay for their moment only.
    f.Frame(200);
    EXPECT_EQ(Count("flash"), 0);
    EXPECT_EQ(Count("shell"), 0);
}

TEST_F(Launcher, AShotgunAddsAPelletPerLocatorAndAFinalLauncherDrawsOnTheFinalList) {
    game::projectileActor::projectile& k = launcher->bombList[1];
    k.shotgunBehavior = true;
    k.shotgunPellets = 3;
    // Pellets are built from this template and not drawn from the pool, so they are destroyed in
    // the end instead of reused.
    k.bombTemplate = gametest::Tagged("pellet", "FX", [](engine::SceneObject& o) {
        o.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        o.AddComponent<engine::SphereCollider>(0.02f);
    });
    for (int i = 0; i < 3; ++i)
        launcher->shotgunLocator.emplace_back(&f.Make("pellet spot", &launcher->gameObject()));
    launcher->bombType = 1;
    launcher->Fire();
    EXPECT_EQ(Count("pellet"), 3);
    EXPECT_TRUE(Shot(0).activeSelf());
    launcher->Final = true;
    launcher->Fire();
    // No frame has passed between the two shots, so the first three pellets are still there.
    EXPECT_EQ(Count("pellet"), 6);
    // The final flag changes the list the shot comes from: the ordinary pool keeps its second
    // entry.
    EXPECT_FALSE(Shot(1).activeSelf());
    EXPECT_TRUE(f.pool->FinalBullets[0]->activeSelf());
    f.Frame(200);
    EXPECT_EQ(Count("pellet"), 0);
}

TEST_F(Launcher, AnEmptyListLaunchesNothingAndAMissingShakerFiresNothing) {
    for (int i = 0; i < 3; ++i)
        launcher->Fire();
    launcher->Fire();
    EXPECT_EQ(Count("flash"), 4);  // the fourth flashes without a shot
    EXPECT_EQ(f.pool->pooledObjects.size(), 3u);
    launcher->CameraShake = true;
    // The pool is still empty, but the fourth call showed that this does not hold back the flash.
    // An unchanged count therefore means that Fire gave up before it.
    launcher->Fire();
    EXPECT_EQ(Count("flash"), 4);
}

TEST_F(Launcher, AnEnemysSingleShotIsNeverRepeatedButAHeldRapidFireIs) {
    game::projectileActor::projectile& k = launcher->bombList[0];
    k.rapidFire = true;
    k.rapidFireCooldown = 0.1f;
    launcher->firing = true;
    launcher->Fire();
    launcher->firing = false;
    // With the timer at zero a repeat would be due, so the cleared firing flag alone holds it
    // back.
    launcher->firingTimer = 0.f;
    f.Frame(30);
    EXPECT_EQ(Count("flash"), 1);
    launcher->firing = true;
    f.Frame(30);  // every 0.1 s plus a frame: shots at 7, 14, 21, 28 frames
    // One earlier flash plus four. The pool has just three shots, which is why flashes are
    // counted.
    EXPECT_EQ(Count("flash"), 5);
}

TEST_F(Launcher, TheRayCatchesAShotThatPassesAWallBetweenTwoSteps) {
    Wall({0, 0, 5}, {4, 4, 0.1f});
    engine::SceneObject& shot = Shot(0);
    shot.SetActive(true);
    shot.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 300});  // 6 units a step
    f.Frame(4);
    EXPECT_FALSE(shot.activeSelf());  // back in the pool, not destroyed
    EXPECT_FALSE(shot.destroyed());
    // The wall is 0.1 thick around z = 5, so its near face lies at 4.95; the shot is put on the
    // point the ray hit.
    EXPECT_NEAR(shot.transform().position().z, 4.95f, 1e-3f);
    ASSERT_EQ(Count("impact"), 1);
    for (engine::SceneObject* root : f.scene().roots()) {
        if (root->name() != "impact")
            continue;
        EXPECT_NEAR(root->transform().position().z, 4.95f, 1e-3f);
        const Vector3 facing = root->transform().forward();
        // The effect faces back along -z, out of the wall toward the shooter.
        EXPECT_NEAR(facing.z, -1.f, 1e-4f);
    }
}

TEST_F(Launcher, AReusedShotCastsItsFirstRayFromWhereItIsSetDown) {
    Wall({0, 0, 5}, {4, 4, 0.1f});
    engine::SceneObject& shot = Shot(0);
    shot.SetActive(true);
    shot.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 300});
    f.Frame(4);
    ASSERT_FALSE(shot.activeSelf());
    // A wall across the way from the last hit to the next spawn point.
    Wall({5, 0, 2.5f}, {0.1f, 4, 6});
    // The shot must be moved before it is switched on. The line from its last hit at z = 4.95 to
    // here crosses x = 5 at about z = 2.5, inside the new wall, so a ray from the old place would
    // end the flight at once.
    shot.transform().SetPosition({10, 0, 0});
    shot.SetActive(true);
    // At 1 unit per second it moves less than 0.1 in four frames and cannot reach a wall by
    // itself.
    shot.GetComponent<engine::Rigidbody>()->SetVelocity({1, 0, 0});
    f.Frame(4);
    EXPECT_TRUE(shot.activeSelf());
    EXPECT_EQ(Count("impact"), 1);
}

TEST_F(Launcher, APooledShotFiredAThousandTimesFromOneEntryKeepsFlying) {
    f.pool->amountToPool = 1;
    // Starting the pool again replaces the old entries, so exactly one remains.
    Refill();
    Wall({0, 0, 3}, {4, 4, 0.1f});
    // 15000 * 0.02 on a mass of 1 gives 300 units per second, or 6 units a step.
    launcher->bombList[0].min = launcher->bombList[0].max = 15000.f;
    engine::SceneObject* entry = f.pool->pooledObjects[0].get();
    for (int i = 0; i < 1000; ++i) {
        // Asking does not reserve the entry; it stays free until Fire switches it on.
        ASSERT_EQ(f.pool->GetPooledObject(), entry) << i;
        launcher->Fire();
        ASSERT_TRUE(entry->activeSelf()) << i;
        f.Frame(4);  // 300 units per second: through the wall in the first step
        ASSERT_FALSE(entry->activeSelf()) << i;
    }
    EXPECT_EQ(f.pool->pooledObjects.size(), 1u);
    EXPECT_FALSE(entry->destroyed());
}

TEST_F(Launcher, SolidHitsLeaveAnImpactExceptOnShotsAndTimedShotsExplodeOnTheirTime) {
    // The wall carries the same tag as the shots, which is what makes the hit leave no impact.
    Wall({0, 0, 1}, {4, 4, 0.5f}, "FX");
    engine::SceneObject& shot = Shot(0);
    shot.SetActive(true);
    shot.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 2});
    // One second at 2 units per second would cover 2 units, and the wall's face is at 0.75, so
    // they have met.
    f.Frame(60);
    EXPECT_TRUE(shot.activeSelf());
    EXPECT_EQ(Count("impact"), 0);

    // A timed shot explodes on its clock, which starts again with every flight.
    engine::SceneObject& timed = Shot(1);
    auto* t = timed.GetComponent<game::ExplodingProjectile>();
    t->explodeOnTimer = true;
    t->explosionTimer = 0.5f;
    for (int flight = 0; flight < 2; ++flight) {
        timed.transform().SetPosition({20, 0, 0});
        timed.SetActive(true);
        // 25 frames are 0.42 s, short of the 0.5 s set above; ten more make 0.58 s. A clock not
        // reset would end the second flight too early.
        f.Frame(25);
        EXPECT_TRUE(timed.activeSelf()) << flight;
        f.Frame(10);
        EXPECT_FALSE(timed.activeSelf()) << flight;
        EXPECT_EQ(Count("explosion"), 1 + flight);
    }
}

TEST_F(Launcher, AMissileStopsOnItsHitAndIsSpentFiveSecondsLater) {
    Wall({0, 0, 1}, {4, 4, 0.5f});
    engine::SceneObject& missile = Shot(0);
    auto* m = missile.GetComponent<game::ExplodingProjectile>();
    m->Missile = true;
    m->particleKillGroup = &f.Make("trail", &missile);
    missile.SetActive(true);
    missile.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 2});
    f.Frame(60);
    EXPECT_TRUE(missile.activeSelf());
    EXPECT_GE(Count("impact"), 1);
    // With its collider off, the spent missile can touch nothing while it waits.
    EXPECT_FALSE(m->thisCollider->enabled());
    EXPECT_FALSE(m->particleKillGroup->activeSelf());
    // The hit came within the first second, so these five seconds outlast the delay.
    f.Frame(300);
    EXPECT_FALSE(missile.activeSelf());
    // Flying again, it is whole again.
    missile.transform().SetPosition({20, 0, 0});
    missile.SetActive(true);
    // Switching on restores the collider and the trail at once, without a frame; otherwise a
    // reused entry would fly unseen through walls.
    EXPECT_TRUE(m->thisCollider->enabled());
    EXPECT_TRUE(m->particleKillGroup->activeSelf());
}

}  // namespace
