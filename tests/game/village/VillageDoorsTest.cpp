/*
 * Walks a player through doors between a village and a house interior and checks where the figure
 * ends up. A touch records the way back in the manager, starts the fade and loads the other scene
 * after a wait; the manager, made in the first scene, is still there after each load and places
 * the player. Tests therefore touch a door, run enough frames for the wait and then look up the
 * player again, since the scene has been replaced.
 */
#include <gtest/gtest.h>

#include "app/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneManager.h"
#include "game/village/Door_SceneChange_Christmas.h"
#include "game/village/GameManager_Christmas.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using RurevurazEdozodaved::ChristmasHouseTypesEnum;
using RurevurazEdozodaved::Door_SceneChange_Christmas;
using RurevurazEdozodaved::GameManager_Christmas;

constexpr Vector3 kStart{3.f, 0.f, -4.f};
// House C's door looks along +x out of its house.
constexpr Vector3 kDoorC{10.f, 0.f, 5.f};
constexpr float kDoorCYaw = 90.f;
const Vector3 kSpawnC{-1.f, 0.f, 2.f};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The village launch cut down to what the doors reach: the manager's scene, a village with
// the player and house C's door, and an interior with six spawn points and a way out.
class Village {
  public:
    // Without the manager, the launch opens straight on the village.
    explicit Village(bool withManager = true)
        : runtime(engine::EngineConfig{}, engine::AdMode::Off) {
        // The position in this list is the scene index that the doors use as their level: 0 for
        // the manager, 1 for the village and 2 for the interior.
        engine().scenes().SetBuildList({
            [](engine::Scene& s) {
                engine::SceneObject& o = s.CreateObject("__GameManager");
                auto& manager = o.AddComponent<GameManager_Christmas>();
                manager.LastDoor = kStart;
                // As the scene writes it: only y means anything, in degrees.
                manager.PlayerRotation = Quaternion(0.f, 180.f, 0.f, 0.f);
                o.AddComponent<engine::AudioSource>();
            },
            [this](engine::Scene& s) {
                Player(s);
                door =
                    &Door(s, "HouseC door", kDoorC, kDoorCYaw, 2, ChristmasHouseTypesEnum::HouseC);
            },
            [this](engine::Scene& s) {
                // Loading a scene builds its own player and door and points the door member at the
                // new one, so a touch goes to the door of the scene now loaded.
                Player(s);
                // The way out carries HouseA on purpose: if it recorded its house like a village
                // door, the stored HouseC would change and the test would notice.
                door = &Door(s, "way out", {0, 0, -3}, 180.f, 1, ChristmasHouseTypesEnum::HouseA);
                // There is no manager when the launch starts on the village, and then no spawn
                // points are made.
                if (GameManager_Christmas* m = manager()) {
                    engine::Ref<engine::SceneObject>* spawns[] = {&m->HouseASpawn, &m->HouseBSpawn,
                                                                  &m->HouseCSpawn, &m->HouseDSpawn,
                                                                  &m->HouseESpawn, &m->HouseFSpawn};
                    for (int i = 0; i < 6; ++i) {
                        engine::SceneObject& spawn = s.CreateObject("spawn");
                        // The spawn points lie one unit apart along x, with HouseC, index 2,
                        // exactly at kSpawnC. HouseA is at x = -3 and HouseF at x = 2, so using
                        // the wrong house shows up in the position.
                        spawn.transform().SetPosition(kSpawnC +
                                                      Vector3{static_cast<float>(i - 2), 0, 0});
                        *spawns[i] = &spawn;
                    }
                }
            },
        });
        engine().LoadNow(withManager ? 0 : 1);
        // These frames let the manager's scene move on to the village, so a test starts at index 1
        // either way.
        Frame(2);
    }

    engine::Engine& engine() { return runtime.engine(); }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i)
            engine().Frame(1.f / 60.f);
    }
    // The two extra frames make up for the fraction lost in the cast and leave room for the load
    // itself: 0.6 seconds become 38 frames.
    void Seconds(float s) { Frame(static_cast<int>(s * 60.f) + 2); }
    GameManager_Christmas* manager() {
        return engine().scene().FindObjectOfType<GameManager_Christmas>();
    }
    engine::SceneObject& player() { return *engine().scene().FindWithTag("Player"); }
    int sceneIndex() { return engine().scenes().activeIndex(); }
    void Touch(engine::SceneObject& who) {
        // The contact handler is called directly, so no physics step is needed and the player's
        // position does not have to overlap the door.
        door->OnTriggerContact(*who.GetComponent<engine::Collider>());
    }

    app::Runtime runtime;
    Door_SceneChange_Christmas* door = nullptr;
    engine::Animator* fade = nullptr;

  private:
    void Player(engine::Scene& s) {
        engine::SceneObject& p = s.CreateObject("Figure");
        p.SetTag("Player");
        p.AddComponent<engine::BoxCollider>();
    }
    Door_SceneChange_Christmas& Door(engine::Scene& s, const char* name, Vector3 at, float yaw,
                                     int level, ChristmasHouseTypesEnum house) {
        engine::SceneObject& curtain = s.CreateObject("curtain");
        // The controller has a trigger but no transition that uses it, so once set it stays set
        // until a test resets it or the scene goes.
        fade = &curtain.AddComponent<engine::Animator>(engine::AnimatorControllerBuilder("fade")
                                                           .Trigger("Fade")
                                                           .State("Clear", nullptr)
                                                           .Build());
        engine::SceneObject& o = s.CreateObject(name);
        o.transform().SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
        auto& d = o.AddComponent<Door_SceneChange_Christmas>();
        d.level_id = level;
        d.HouseType = house;
        d._animator = fade;
        return d;
    }
};

TEST(VillageDoors, TheFirstArrivalStandsAtTheStartTurnedByTheScenesY) {
    Village v;
    ASSERT_EQ(v.sceneIndex(), 1);
    GameManager_Christmas& m = *v.manager();
    EXPECT_EQ(m.lastLevel, 1);
    ExpectNear(v.player().transform().position(), kStart);
    // The stored rotation holds 180 in y. Read as degrees, that turns the figure to face -z.
    ExpectNear(v.player().transform().forward(), {0, 0, -1});
    EXPECT_FLOAT_EQ(m.GetComponent<engine::AudioSource>()->volume(), 0.5f);
}

TEST(VillageDoors, HouseCLeadsToItsSpawnAndBackOutInFrontOfItsDoor) {
    Village v;
    // The figure stands a little above the ground when it walks in.
    v.player().transform().SetPosition({9.5f, 0.25f, 5.3f});
    // The direction is copied now, because this door is gone once the interior has loaded.
    const Vector3 doorForward = v.door->transform().forward();
    v.Touch(v.player());
    EXPECT_TRUE(v.fade->IsTriggerSet("Fade"));
    // After 30 frames, half a second, the load must still be pending. The next 38 bring the total
    // to 68, a little over one second, and by then it must be done.
    v.Frame(30);
    EXPECT_EQ(v.sceneIndex(), 1) << "the load waits out the fade";
    v.Seconds(0.6f);
    ASSERT_EQ(v.sceneIndex(), 2);
    GameManager_Christmas& m = *v.manager();
    EXPECT_EQ(m.lastLevel, 2);
    EXPECT_EQ(m.HouseTypeTarget, ChristmasHouseTypesEnum::HouseC);
    ExpectNear(v.player().transform().position(), kSpawnC);
    EXPECT_FLOAT_EQ(m.GetComponent<engine::AudioSource>()->volume(), 0.3f);

    // The interior's way out records nothing.
    const Vector3 recorded = m.LastDoor;
    // This touches the interior's door. It has to leave the recorded place and house alone, or the
    // player would come out at the wrong spot.
    v.Touch(v.player());
    ExpectNear(m.LastDoor, recorded);
    EXPECT_EQ(m.HouseTypeTarget, ChristmasHouseTypesEnum::HouseC);
    v.Seconds(1.f);
    ASSERT_EQ(v.sceneIndex(), 1);
    // The expected place is the door at (10, 0, 5), two units along its forward +x, plus the 0.25
    // the figure stood above the ground: (12, 0.25, 5). The x and z at which the player walked in
    // play no part.
    ExpectNear(v.player().transform().position(),
               kDoorC + doorForward * 2.f + Vector3{0, 0.25f, 0});
    ExpectNear(v.player().transform().forward(), doorForward);
    EXPECT_EQ(m.lastLevel, 1);
}

TEST(VillageDoors, ADoorHearsOnlyThePlayerAndOnlyOncePerLoad) {
    Village v;
    GameManager_Christmas& m = *v.manager();
    engine::SceneObject& snowball = v.engine().scene().CreateObject("snowball");
    snowball.AddComponent<engine::BoxCollider>();
    // The snowball has a collider but not the player's tag, so the door must stay armed and record
    // nothing.
    v.Touch(snowball);
    EXPECT_TRUE(v.door->canFade);
    EXPECT_FALSE(v.fade->IsTriggerSet("Fade"));
    ExpectNear(m.LastDoor, kStart);

    v.player().transform().SetPosition({9.f, 0.f, 5.f});
    v.Touch(v.player());
    EXPECT_FALSE(v.door->canFade);
    const Vector3 first = m.LastDoor;
    // Clearing the trigger by hand makes a second fade visible, since the first touch has already
    // set it.
    v.fade->ResetTrigger("Fade");
    // The figure is raised by one unit, so a second recording would differ from the first in
    // height.
    v.player().transform().SetPosition({9.f, 1.f, 5.f});
    v.Frame(20);
    v.Touch(v.player());
    EXPECT_FALSE(v.fade->IsTriggerSet("Fade"));
    ExpectNear(m.LastDoor, first);
    // That is 50 more frames, 70 since the first touch, so the ignored second touch has not kept
    // the load from happening.
    v.Seconds(0.8f);
    EXPECT_EQ(v.sceneIndex(), 2);
}

TEST(VillageDoors, WithoutTheManagerADoorStillOpens) {
    Village v(false);
    ASSERT_EQ(v.sceneIndex(), 1);
    ASSERT_EQ(v.manager(), nullptr);
    // With no manager to record the way back, the fade and the load must still run.
    v.Touch(v.player());
    EXPECT_TRUE(v.fade->IsTriggerSet("Fade"));
    v.Seconds(1.f);
    EXPECT_EQ(v.sceneIndex(), 2);
}

}  // namespace
