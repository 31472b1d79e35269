#include "game/combat/BarMeter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/ScriptedInputSource.h"
#include "game/GameFixture.h"
#include "game/combat/FinalFight.h"
#include "game/combat/TrapObject.h"

using game::BarMeter;
using Outcome = game::BarMeter::Outcome;

namespace {

TEST(BarBands, WithinAHairOfTheMiddleHitsFartherOutMissesBeyondIsNone) {
    struct Case {
        float pos;
        Outcome outcome;
    };
    const Case cases[] = {
        {0.f, Outcome::Hit},
        {0.2f, Outcome::Hit},
        {-0.25f, Outcome::Hit},
        {std::nextafter(0.2893f, 0.f), Outcome::Hit},
        {std::nextafter(-0.2893f, 0.f), Outcome::Hit},
        {0.3f, Outcome::Miss},
        {-0.45f, Outcome::Miss},
        // -0.2893 lies in the band that starts at -0.289.
        {-0.2893f, Outcome::Miss},
        {std::nextafter(0.4769f, 0.f), Outcome::Miss},
        {std::nextafter(-0.4769f, 0.f), Outcome::Miss},
        // The inner edges belong to no band, nor does the far end or beyond.
        {0.0602f, Outcome::None},
        {-0.0602f, Outcome::None},
        {0.1781f, Outcome::None},
        {-0.1781f, Outcome::None},
        {0.2893f, Outcome::None},
        {0.3916f, Outcome::None},
        {-0.3916f, Outcome::None},
        {0.4769f, Outcome::None},
        {-0.4769f, Outcome::None},
        {0.5f, Outcome::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarMeter::BandOf(c.pos), c.outcome) << c.pos;
}

// A bar under the power panel: its first child swings, the marker is that child's first child.
class Bar : public ::testing::Test {
  protected:
    Bar() : input(&f.engine().input()) {
        f.engine().input().SetSource(&input);
        engine::SceneObject& power = *f.ui().PowerBar.get();
        engine::SceneObject& barObject = f.Make("bar", &power);
        engine::SceneObject& swing = f.Make("swing", &barObject);
        swing.AddComponent<engine::ClipPlayer>();
        marker = &f.Make("marker", &swing);
        bar = &barObject.AddComponent<BarMeter>();
        f.Frame();
        f.ui().startPlay();
        f.ui().ShowFinale();
        f.Frame();
    }
    void TapAt(float x) {
        marker->transform().SetLocalPosition({x, 0, 0});
        input.Tap(input.frame(), {360, 640});
        f.Frame(2);
    }

    gametest::GameFixture f;
    engine::ScriptedInputSource input;
    engine::SceneObject* marker = nullptr;
    BarMeter* bar = nullptr;
};

TEST_F(Bar, AHitJumpsAndTheJumpsBlastWinsTwoSecondsLater) {
    engine::SceneObject& ending = f.Make("ending", nullptr);
    auto& fight = f.Make("fight", &ending).AddComponent<game::FinalFight>();
    fight.BombFX = &f.Make("bomb", &ending);
    fight.Car = {&f.Make("car", &ending)};
    fight.DestroyCar = {&f.Make("wreck", &ending)};
    const engine::Ref<game::TrapObject> guard(
        &f.Make("guard", &ending).AddComponent<game::TrapObject>());
    f.Frame();
    ASSERT_FALSE(fight.BombFX->activeSelf());
    ASSERT_EQ(bar->anim.get(), marker->parent()->GetComponent<engine::ClipPlayer>());
    ASSERT_EQ(bar->player.get(), &f.runner().gameObject());

    TapAt(0.1f);
    EXPECT_TRUE(f.animator->IsInState("Jump"));
    EXPECT_TRUE(bar->isplayerTurn);
    EXPECT_FALSE(bar->gameObject().activeSelf());
    f.Frame(60);
    EXPECT_EQ(f.events.Count("anim Final"), 1);
    EXPECT_TRUE(fight.BombFX->activeSelf());
    EXPECT_FALSE(fight.Car[0]->activeSelf());
    EXPECT_TRUE(fight.DestroyCar[0]->activeSelf());
    EXPECT_EQ(guard.get(), nullptr);
    EXPECT_EQ(f.ui().screen(), game::UiManager::Screen::Finale);
    f.Frame(125);
    EXPECT_EQ(f.ui().screen(), game::UiManager::Screen::Won);
    EXPECT_EQ(f.ui().RankText->text(), "HACKER");  // health and ammunition full
}

TEST_F(Bar, OnlyTheFirstTapCounts) {
    TapAt(0.4f);
    ASSERT_TRUE(f.animator->IsInState("Dying"));
    bar->gameObject().SetActive(true);
    TapAt(0.f);
    EXPECT_TRUE(f.animator->IsInState("Dying"));
}

// A tap on an edge or past the far end used to leave the runner standing at the finish with
// no screen; it is a miss like the others, and the dying's end shows the lose screen.
TEST_F(Bar, ATapInNoBandLosesLikeAMiss) {
    for (float pos : {0.0602f, 0.5f}) {
        SCOPED_TRACE(pos);
        bar->isplayerTurn = false;
        bar->gameObject().SetActive(true);
        f.animator->Play("Orc Idle");
        TapAt(pos);
        EXPECT_TRUE(f.animator->IsInState("Dying"));
    }
    f.Frame(90);
    EXPECT_EQ(f.ui().screen(), game::UiManager::Screen::Lost);
}

}  // namespace
