/*
 * Checks the blast that ends a run and the rocket that sets it off. The Ending fixture builds a
 * car with a target under it and a wreck to replace it, then starts play; wins are counted as
 * "screen won" lines in the event log.
 */
#include "game/combat/FinalFight.h"

#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/combat/FinalRocket.h"

namespace {

class Ending : public ::testing::Test {
  protected:
    Ending() {
        engine::SceneObject& ending = f.Make("ending", nullptr);
        fight = &f.Make("fight", &ending).AddComponent<game::FinalFight>();
        fight->Car = {&f.Make("car", &ending, "Car")};
        f.Make("target", fight->Car[0].get()).transform().SetPosition({1, 2, 30});
        fight->DestroyCar = {&f.Make("wreck", &ending)};
        f.Frame();
        f.ui().startPlay();
    }
    int Wins() const { return f.events.Count("screen won"); }

    gametest::GameFixture f;
    game::FinalFight* fight = nullptr;
};

TEST_F(Ending, EachBlastStartsItsOwnWin) {
    fight->Blast();
    fight->Blast();
    // 119 frames are 1.98 seconds, just short of the two-second wait; three more make 2.03 and
    // bring both wins.
    f.Frame(119);
    EXPECT_EQ(Wins(), 0);
    f.Frame(3);
    EXPECT_EQ(Wins(), 2);
}

TEST_F(Ending, WithoutAWreckTheBlastBringsNoWin) {
    fight->DestroyCar.clear();
    fight->Blast();
    f.Frame(150);
    EXPECT_EQ(Wins(), 0);
    EXPECT_TRUE(fight->Car[0]->activeSelf());
}

TEST_F(Ending, TheRocketArrivesOverItsTargetWhateverItsDepthAndBlastsOnce) {
    engine::SceneObject& rocketObject = f.Make("rocket", nullptr);
    engine::SceneObject& flame = f.Make("flame", &rocketObject);
    rocketObject.transform().SetPosition({1.f, 1.9f, 30.f});
    auto& rocket = rocketObject.AddComponent<game::FinalRocket>();
    f.Frame(5);
    EXPECT_FALSE(rocket.Ontime);  // not fired
    rocket.Fire = true;
    f.Frame();
    // One step of at most 0.08 from 0.1 below: 0.02 short.
    EXPECT_FALSE(rocket.Ontime);
    // Now 0.005 above the target but 20 units off in depth, and it still counts as arrived.
    rocketObject.transform().SetPosition({1.f, 2.005f, 10.f});
    f.Frame();
    EXPECT_TRUE(rocket.Ontime);
    EXPECT_FALSE(flame.activeSelf());
    // Long enough for a second blast's win to show as well, so a count of 1 proves a single blast.
    f.Frame(130);
    EXPECT_EQ(Wins(), 1);
}

}  // namespace
