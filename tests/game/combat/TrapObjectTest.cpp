#include "game/combat/TrapObject.h"

#include <gtest/gtest.h>
#include <functional>

#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/CombatFixture.h"
#include "game/combat/ExplodingProjectile.h"
#include "game/combat/FinalFight.h"
#include "game/combat/ForAnimationEvent.h"
#include "game/combat/projectileActor.h"
#include "game/ui/SaveKeys.h"

namespace {

using engine::Vector3;

std::shared_ptr<const engine::AnimatorController> EnemyController() {
    return engine::AnimatorControllerBuilder("enemy")
        .State("Rifle Idle", nullptr)
        .State("Gunplay", nullptr)
        .State("Dying", nullptr)
        .Event(1.f, "Daying")
        .Build();
}

// A trash pile with its (switched-off) sphere, a trap enemy on it with a figure, a gauge,
// three cloths and three hats, and a launcher whose shots just hang where they are set.
struct TrapScene {
    void Build(int levelNumber, Vector3 at = {0, 0, 10}) {
        f.store->SetInt(game::save::LevelNumber, levelNumber);
        engine::SceneObject& pile = f.Make("pile", nullptr);
        pile.transform().SetPosition(at);
        sphere = &f.Make("decor", &pile).AddComponent<engine::SphereCollider>(1.f);
        sphere->SetEnabled(false);
        engine::SceneObject& enemy = f.Make("enemy", &pile);
        trap = &enemy.AddComponent<game::TrapObject>();
        trap->Enemy = &f.Make("figure", &enemy);
        figure = &trap->Enemy->AddComponent<engine::Animator>(EnemyController());
        trap->Enemy->AddComponent<game::ForAnimationEvent>().Enemy = true;
        trap->HealthGage = &f.Make("gauge", &enemy).AddComponent<engine::Image>();
        for (int i = 0; i < 3; ++i) {
            trap->Cloth.emplace_back(&f.Make("cloth", trap->Enemy.get()));
            trap->Hat.emplace_back(&f.Make("hat", trap->Enemy.get()));
        }
        auto& launcher = f.Make("gun", trap->Enemy.get()).AddComponent<game::projectileActor>();
        launcher.CameraShake = false;
        launcher.spawnLocator = &f.Make("spawn", &launcher.gameObject());
        launcher.bombList.emplace_back();
        f.Frame();
    }
    int ShotsFired() {
        int n = 0;
        for (const auto& s : f.pool->pooledObjects)
            n += s->activeSelf() ? 1 : 0;
        return n;
    }
    engine::SceneObject& BulletHit() {
        engine::SceneObject* bullet = f.pool->GetBulletObject();
        bullet->SetActive(true);
        engine::Collider* c = bullet->GetComponent<engine::Collider>();
        if (c == nullptr)
            c = &bullet->AddComponent<engine::SphereCollider>(0.1f);
        trap->OnTriggerContact(*c);
        return *bullet;
    }

    gametest::CombatFixture f{30};
    game::TrapObject* trap = nullptr;
    engine::Animator* figure = nullptr;
    engine::SphereCollider* sphere = nullptr;
};

TEST(Trap, HealthGrowsWithTheLevelNumberAndEachBulletShowsOnTheGauge) {
    struct Case {
        int levelNumber;
        std::vector<float> gauge;  // after each hit but the last
    };
    for (const Case& c : {Case{0, {}}, Case{4, {0.8f, 0.6f, 0.4f, 0.2f}}}) {
        SCOPED_TRACE(c.levelNumber);
        TrapScene t;
        t.Build(c.levelNumber);
        t.f.runner().BulletDamge = 1.f;
        EXPECT_FLOAT_EQ(t.trap->TotalHealth, c.levelNumber + 1.f);
        EXPECT_FLOAT_EQ(t.trap->HealthGage->fillAmount(), 1.f);
        engine::Ref<game::TrapObject> alive(t.trap);
        engine::Image* gauge = t.trap->HealthGage.get();
        for (float expected : c.gauge) {
            engine::SceneObject& bullet = t.BulletHit();
            EXPECT_FALSE(bullet.activeSelf());  // back to the pool though the enemy lives
            EXPECT_NEAR(gauge->fillAmount(), expected, 1e-6f);
            ASSERT_TRUE(alive);
        }
        EXPECT_FALSE(t.sphere->enabled());
        t.BulletHit();
        EXPECT_FALSE(alive);
        EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.f);
        EXPECT_TRUE(t.sphere->enabled());
        t.f.Frame();
        EXPECT_EQ(t.figure->GetCurrentStateName(), "Dying");
    }
}

TEST(Trap, FiresEveryHalfSecondWithinTwentyUnitsOnceThePlayerHasPressedPlay) {
    TrapScene t;
    auto& f = t.f;
    t.Build(0, {0, 0, 19.9f});
    f.Frame(60);
    EXPECT_EQ(t.ShotsFired(), 0);  // before play, whatever the distance
    f.ui().startPlay();
    f.Frame(60);
    // At the first frame and every 0.5 s plus at most a frame: 2 within one second.
    EXPECT_EQ(t.ShotsFired(), 2);
    EXPECT_EQ(t.figure->GetCurrentStateName(), "Gunplay");
    EXPECT_LT(engine::Angle(t.trap->Enemy->transform().localRotation(),
                            engine::Quaternion::Euler(0, 50, 0)),
              1e-3f);
    t.trap->transform().SetLocalPosition({0, 0, 10.f});  // 20 units from the runner
    f.Frame(60);
    EXPECT_EQ(t.ShotsFired(), 2);
}

TEST(Trap, FNAFKillsAndTheDeathAnimationHealsTheRunnerByAQuarter) {
    TrapScene t;
    auto& f = t.f;
    t.Build(2);
    game::TrapObject* trap = t.trap;
    engine::Ref<game::TrapObject> alive(trap);
    f.runner().PlayerHealth(-10.f);
    engine::SceneObject& fnaf = f.Make("fnaf", nullptr, "FNAF");
    trap->OnTriggerContact(fnaf.AddComponent<engine::SphereCollider>(1.f));
    EXPECT_FALSE(alive);
    f.Frame(90);  // "Dying" lasts a second and raises Daying at its end
    EXPECT_FLOAT_EQ(f.runner().Health, 15.f);
}

TEST(Trap, ExactlyOneClothStaysAndHatsComeOffUnlessBothDrawsAgree) {
    for (uint64_t seed = 1; seed < 12; ++seed) {
        SCOPED_TRACE(seed);
        TrapScene t;
        t.f.engine().random().Seed(seed);
        t.Build(0);
        int cloths = 0, hats = 0;
        for (int i = 0; i < 3; ++i) {
            cloths += t.trap->Cloth[i]->activeSelf() ? 1 : 0;
            hats += t.trap->Hat[i]->activeSelf() ? 1 : 0;
        }
        EXPECT_EQ(cloths, 1);
        EXPECT_TRUE(hats == 1 || hats == 3) << hats;
    }
}

}  // namespace

namespace {

// The whole exchange through the physics, as the run scene wires it: the runner's trigger
// and kinematic body, a bullet with a kinematic body, the enemy's trigger on its own object,
// dynamic shots from the launcher.
TEST(Firefight, BulletsReachTheEnemyAndItsShotsReachTheRunnerThroughThePhysics) {
    TrapScene t;
    auto& f = t.f;
    f.pool->BulletTemplate = gametest::Tagged("bullet", "Bullet", [](engine::SceneObject& o) {
        o.AddComponent<game::Bullet>();
        o.AddComponent<engine::Rigidbody>().SetKinematic(true);
        o.AddComponent<engine::SphereCollider>(0.1f);
    });
    f.pool->objectToPool = gametest::Tagged("shot", "FX", [](engine::SceneObject& o) {
        o.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        o.AddComponent<engine::SphereCollider>(0.1f);
        o.AddComponent<game::ExplodingProjectile>();
    });
    engine::SceneObject& runner = f.runner().gameObject();
    runner.AddComponent<engine::Rigidbody>().SetKinematic(true);
    runner.AddComponent<engine::BoxCollider>(Vector3{1, 2, 1}).SetTrigger(true);
    f.runner().BulletDamge = 1.f;
    t.Build(1, {0, 0, 8});
    f.pool->OnStart();
    t.trap->gameObject().AddComponent<engine::BoxCollider>(Vector3{1, 2, 1}).SetTrigger(true);
    // The launcher aims back down the road at the runner (from a point that does not turn
    // with the figure's firing pose), a good push per shot.
    auto* launcher = t.trap->gameObject().GetComponentInChildren<game::projectileActor>();
    launcher->spawnLocator = &f.Make("aim", nullptr);
    launcher->spawnLocator->transform().SetPositionAndRotation(
        {0, 0, 7}, engine::Quaternion::Euler(0, 180, 0));
    launcher->bombList[0].min = launcher->bombList[0].max = 1000.f;
    const engine::Ref<game::TrapObject> enemy(t.trap);
    f.ui().startPlay();
    f.runner().FireButton();
    f.Frame(60);
    EXPECT_LT(f.runner().Health, 20.f);  // shots went home
    EXPECT_FALSE(enemy);                 // two bullets killed it
    for (const auto& shot : f.pool->pooledObjects)
        EXPECT_FALSE(shot->destroyed());
    // The game tells of it all: each shot, each hit with what it struck, the death and why.
    const auto& log = f.events;
    EXPECT_GE(log.Count("shot runner"), 2);
    EXPECT_GE(log.Count("shot enemy"), 1);
    EXPECT_EQ(log.Count("hit runner Untagged"), 2);
    EXPECT_EQ(log.Count("hit enemy Player"), static_cast<int>(20.f - f.runner().Health));
    EXPECT_EQ(log.CountStarting("death "), 1);
    EXPECT_EQ(log.Count("death enemy bullets"), 1);
}

TEST(Trap, EveryDeathTellsWhoDiedAndWhy) {
    struct Case {
        const char* line;
        std::function<void(TrapScene&)> kill;
    };
    const Case cases[] = {
        {"death enemy bullets", [](TrapScene& t) { t.BulletHit(); }},
        {"death enemy fnaf",
         [](TrapScene& t) {
             engine::SceneObject& fnaf = t.f.Make("fnaf", nullptr, "FNAF");
             t.trap->OnTriggerContact(fnaf.AddComponent<engine::SphereCollider>(1.f));
         }},
        {"death enemy attack",
         [](TrapScene& t) {
             t.f.runner().Attack(t.trap->gameObject().parent());
             t.f.Frame(70);  // the attack lands after a second
         }},
        {"death enemy blast",
         [](TrapScene& t) {
             t.f.Make("fight", t.trap->gameObject().parent())
                 .AddComponent<game::FinalFight>()
                 .Blast();
         }},
        {"death runner health",
         [](TrapScene& t) {
             t.f.runner().PlayerHealth(1.f - t.f.runner().Health);
             t.f.Touch(t.f.Make("shot", nullptr, "FX"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TrapScene t;
        t.Build(0);
        t.f.runner().BulletDamge = 1.f;
        c.kill(t);
        EXPECT_EQ(t.f.events.CountStarting("death "), 1);
        EXPECT_EQ(t.f.events.Count(c.line), 1);
    }
}

// After a first turn, one change and a second turn: the enemy faces the point as a turn worked
// out afresh from its placement would, whatever moved in between.
TEST(Trap, FacesThePointAfterAnyChangeToItsPlacementOrItsParents) {
    struct Case {
        const char* change;
        std::function<void(TrapScene&)> apply;
        Vector3 second;
    };
    const Vector3 first{3, 1, -4};
    const Vector3 moved{-2, 0.5f, -6};
    engine::Transform* pile = nullptr;
    const Case cases[] = {
        {"nothing", [](TrapScene&) {}, first},
        {"the point", [](TrapScene&) {}, moved},
        {"the pile moved",
         [&](TrapScene&) {
             pile->SetPosition({1, 0, 12});
         },
         moved},
        {"the pile turned",
         [&](TrapScene&) {
             pile->SetEulerAngles({0, 70, 0});
         },
         moved},
        {"the pile turned, same point",
         [&](TrapScene&) {
             pile->SetEulerAngles({10, -40, 0});
         },
         first},
        {"the enemy moved on its pile",
         [](TrapScene& t) {
             t.trap->transform().SetLocalPosition({0.5f, 0.2f, 1});
         },
         moved},
        {"the enemy turned",
         [](TrapScene& t) {
             t.trap->transform().SetLocalEulerAngles({0, 90, 0});
         },
         first},
    };
    // The second turn alone, with the turn its guessed forward gives worked out ahead (the
    // guess goes stale when the enemy or its pile moved), and with a turn for another forward.
    enum Way { kAlone, kGuessedAhead, kOtherForward };
    for (const Case& c : cases) {
        for (const Way way : {kAlone, kGuessedAhead, kOtherForward}) {
            SCOPED_TRACE(testing::Message() << c.change << ", way " << way);
            TrapScene t;
            t.Build(0);
            pile = t.trap->gameObject().parent() != nullptr
                       ? &t.trap->gameObject().parent()->transform()
                       : nullptr;
            ASSERT_NE(pile, nullptr);
            pile->SetEulerAngles({0, 25, 5});
            t.trap->Face(first);
            c.apply(t);
            Vector3 forward;
            const bool guessed = t.trap->NextForward(c.second, forward);
            if (way == kAlone || !guessed) {
                t.trap->Face(c.second);
            } else {
                if (way == kOtherForward)
                    forward.x += 0.5f;
                const game::TrapObject::Turn turn{
                    forward, engine::Quaternion::LookRotation(forward, Vector3::Up())};
                t.trap->Face(c.second, &turn);
            }
            engine::Transform& e = t.trap->transform();
            const engine::Quaternion world =
                engine::Quaternion::LookRotation(c.second - e.position(), Vector3::Up());
            EXPECT_EQ(e.localRotation(), engine::Inverse(pile->rotation()) * world);
        }
    }
}

}  // namespace
