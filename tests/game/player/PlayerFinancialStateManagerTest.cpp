/*
 * Checks how a money value becomes a rung of the ladder and how that rung shows on the runner.
 * RungFor is tried alone, without a scene; the scene tests then call updateNewCollected, which
 * adds to the value, picks the rung and brings the blend, the word, the fill and the outfit into
 * line. Both ends are special: on the top rung the value no longer moves, and a value below zero
 * loses the game on the following call, not on the one that caused it.
 */
#include "game/player/PlayerFinancialStateManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/GameFixture.h"

using game::FinancialState;
using game::PlayerFinancialStateManager;

namespace {

TEST(Ladder, EveryRungAndItsBounds) {
    struct Case {
        float value;
        int rung;
        FinancialState state;
    };
    // Each upper bound belongs to the lower rung: 0.3 is still rung 1, and the next float above it
    // is rung 2. Values below 0 and above 1 land on the first and last rungs.
    const Case cases[] = {
        {-0.05f, 0, FinancialState::poor},
        {0.1f, 0, FinancialState::poor},
        {std::nextafter(0.1f, 1.f), 1, FinancialState::poorLity},
        {0.3f, 1, FinancialState::poorLity},
        {std::nextafter(0.3f, 1.f), 2, FinancialState::normal},
        {0.4f, 2, FinancialState::normal},
        {std::nextafter(0.4f, 1.f), 3, FinancialState::buisiness},
        {0.55f, 3, FinancialState::buisiness},
        {std::nextafter(0.55f, 1.f), 4, FinancialState::rich},
        {0.7f, 4, FinancialState::rich},
        {std::nextafter(0.7f, 1.f), 5, FinancialState::richBilling},
        {0.9f, 5, FinancialState::richBilling},
        {std::nextafter(0.9f, 1.f), 6, FinancialState::cocktail},
        {1.05f, 6, FinancialState::cocktail},
    };
    for (const Case& c : cases) {
        const auto r = PlayerFinancialStateManager::RungFor(c.value);
        EXPECT_EQ(r.rung, c.rung) << c.value;
        EXPECT_EQ(r.state, c.state) << c.value;
    }
}

class LadderInScene : public ::testing::Test {
  protected:
    // The frame runs before the pointers are fetched, so that start-up is over by the time the
    // tests use them.
    LadderInScene() {
        f.Frame();
        ladder = f.runner().playerFinancialState.get();
        ladder->statusfill = f.ui().HealthBar;  // any fill image serves
        body = f.body->GetComponent<game::BodyPartController>();
    }
    float Rich() const { return f.animator->GetFloat("Rich"); }
    std::string Label() const { return ladder->statusText->text(); }

    gametest::GameFixture f;
    PlayerFinancialStateManager* ladder = nullptr;
    game::BodyPartController* body = nullptr;
};

TEST_F(LadderInScene, StartsAtATenthAndShowsEachStateWithItsBlendAndWord) {
    EXPECT_FLOAT_EQ(ladder->currentCollectedCoin, 0.1f);
    struct Step {
        float add;
        float value;
        int rung;
        float rich;
        const char* word;
    };
    // From 0.1: up the ladder to its top, where it stays whatever comes.
    const Step steps[] = {
        {0.1f, 0.2f, 1, 0.1f, "Kitten"},  {0.15f, 0.35f, 2, 0.4f, "Junior"},
        {0.1f, 0.45f, 3, 0.5f, "Mature"}, {0.2f, 0.65f, 4, 0.6f, "Senior"},
        {0.2f, 0.85f, 5, 0.8f, "Prime"},  {0.2f, 1.05f, 6, 1.f, "Prime"},
        {-0.1f, 1.05f, 6, 1.f, "Prime"},
    };
    // The steps build on one another: 0.1 + 0.1 = 0.2, then + 0.15 = 0.35. On rung 6 the final
    // -0.1 is ignored and the value stays 1.05, while the fill is cut to 1. Rungs 5 and 6 share a
    // word and differ in their blend.
    for (const Step& s : steps) {
        ladder->updateNewCollected(s.add);
        EXPECT_NEAR(ladder->currentCollectedCoin, s.value, 1e-5f) << s.value;
        EXPECT_EQ(ladder->currentState, s.rung) << s.value;
        EXPECT_FLOAT_EQ(Rich(), s.rich) << s.value;
        EXPECT_EQ(Label(), s.word) << s.value;
        EXPECT_FLOAT_EQ(f.ui().HealthBar->fillAmount(), std::min(1.f, s.value)) << s.value;
        EXPECT_FLOAT_EQ(body->currentSelectedOutfitIndex, static_cast<float>(s.rung)) << s.value;
    }
}

TEST_F(LadderInScene, TheOutfitIsRecordedOnlyWhenTheRungChanges) {
    // -1 is no rung, so it reveals whether the next call wrote the outfit.
    body->currentSelectedOutfitIndex = -1;
    ladder->updateNewCollected(0.25f);  // 0.35: rung 2
    EXPECT_FLOAT_EQ(body->currentSelectedOutfitIndex, 2.f);
    body->currentSelectedOutfitIndex = -1;
    ladder->updateNewCollected(0.02f);  // 0.37: still rung 2
    EXPECT_FLOAT_EQ(body->currentSelectedOutfitIndex, -1.f);
}

TEST_F(LadderInScene, EmptyingItShowsTheLowestRungAndTheNextCallLosesOnce) {
    ladder->currentCollectedCoin = 0.05f;
    // 0.05 - 0.1 goes below zero, yet this call just updates the display; the Start screen further
    // down shows that the loss has not happened yet.
    ladder->updateNewCollected(-0.1f);
    EXPECT_NEAR(ladder->currentCollectedCoin, -0.05f, 1e-6f);
    EXPECT_EQ(ladder->currentState, 0);
    EXPECT_EQ(Label(), "Kitten");
    EXPECT_FLOAT_EQ(f.ui().HealthBar->fillAmount(), 0.f);
    EXPECT_EQ(f.ui().screen(), game::UiManager::Screen::Start);

    // The negative value is noticed before the 0.5 is added, which would otherwise have lifted it
    // to 0.45 and back onto the ladder.
    ladder->updateNewCollected(0.5f);
    EXPECT_NEAR(ladder->currentCollectedCoin, -0.05f, 1e-6f);  // nothing else moves
    EXPECT_TRUE(f.animator->IsInState("Dying"));
    EXPECT_EQ(f.ui().screen(), game::UiManager::Screen::Lost);
    EXPECT_TRUE(f.ui().looseUi->activeSelf());

    // The dying it started ends in another loss, which changes nothing: one lose screen, one
    // end of a game counted.
    f.Frame(120);
    EXPECT_EQ(f.events.Count("anim Daying"), 1);
    EXPECT_EQ(f.events.Count("screen lost"), 1);
    EXPECT_EQ(game::EasyAdsManger::gameCount, 1);
}

TEST_F(LadderInScene, AStateNumberOutsideTheLadderOnlySetsTheFill) {
    ladder->updateNewCollected(0.25f);
    ladder->currentCollectedCoin = 0.6f;
    // By value, 0.6 would be rung 4, but switchState goes by its argument, and 7 has no entry. The
    // word and blend therefore stay those of rung 2, while the fill follows the value.
    ladder->switchState(static_cast<FinancialState>(7));
    EXPECT_EQ(Label(), "Junior");
    EXPECT_FLOAT_EQ(Rich(), 0.4f);
    EXPECT_FLOAT_EQ(f.ui().HealthBar->fillAmount(), 0.6f);
}

}  // namespace
