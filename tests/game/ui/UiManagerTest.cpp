/*
 * Drives the game's screens through UiManager and checks labels, active panels, saved values and
 * logged events. A test usually seeds the store, runs a first frame so the scene starts up from
 * it, calls what a button would call, and then looks at the result. Seeding has to come before
 * that first frame, because the labels are filled from the store at start. The fixture also stands
 * in for the ad service, so a test decides itself when a video completes.
 */
#include "game/ui/UiManager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/services/LinkOpener.h"
#include "engine/services/Log.h"
#include "game/GameFixture.h"
#include "game/core/Product.h"
#include "game/ui/SaveKeys.h"

using game::UiManager;
namespace save = game::save;

namespace {

TEST(Screens, AFreshInstallStartsAtLevelOneWithNoCoins) {
    gametest::GameFixture f;
    f.Frame();
    // The label shows the stored number plus one, so an empty store that reads as 0 gives level 1.
    EXPECT_EQ(f.ui().LevelNo->text(), "LEVEL  1");
    EXPECT_EQ(f.ui().CoinText->text(), "0");
    EXPECT_TRUE(f.ui().playUi->activeSelf());
    EXPECT_FALSE(f.ui().InGameUI->activeSelf());
    EXPECT_EQ(f.events.lines.front(), "screen start");

    f.ui().startPlay();
    EXPECT_TRUE(f.ui().Play);
    EXPECT_FALSE(f.ui().playUi->activeSelf());
    EXPECT_TRUE(f.ui().InGameUI->activeSelf());
    EXPECT_TRUE(f.animator->IsInState("Running"));
    EXPECT_FLOAT_EQ(f.runner().Health, 20);
    EXPECT_EQ(f.ui().screen(), UiManager::Screen::Run);
}

// What next and retry leave in the store, and the label of the level they load.
TEST(Screens, NextAdvancesTheCountersAndWrapsTheLayoutRetryChangesNothing) {
    struct Case {
        int current, number;
        bool next;
        int currentAfter, numberAfter;
    };
    // The layout index runs from 0 to 28 and then returns to 0, and an index already out of range,
    // such as 40, also goes to 0. The level number keeps counting past the wrap, but stays at
    // INT_MAX instead of overflowing.
    const Case cases[] = {
        {0, 0, true, 1, 1},      {27, 27, true, 28, 28},
        {28, 28, true, 0, 29},   {40, 5, true, 0, 6},

        {28, 29, false, 28, 29}, {5, INT_MAX, true, 6, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " " << c.number << " " << c.next);
        gametest::GameFixture f;
        // Both values are written before the first frame, so the starting scene already sees them.
        save::WriteInt(*f.store, save::CurrentLevel, c.current);
        save::WriteInt(*f.store, save::LevelNumber, c.number);
        f.Frame();
        c.next ? f.ui().next() : f.ui().retry();
        f.Frame(2);
        // One start event comes from the first load and one from the reload.
        EXPECT_EQ(f.events.Count("screen start"), 2) << "the scene was loaded again";
        EXPECT_EQ(save::ReadInt(*f.store, save::CurrentLevel), c.currentAfter);
        EXPECT_EQ(save::ReadInt(*f.store, save::LevelNumber), c.numberAfter);
        // Widened before adding one, since INT_MAX + 1 does not fit an int; the label must read
        // 2147483648 there.
        EXPECT_EQ(f.ui().LevelNo->text(), "LEVEL  " + std::to_string(int64_t{c.numberAfter} + 1));
    }
}

TEST(Screens, TheBalanceShowsTruncatedTowardZero) {
    struct Case {
        float saved, add;
        const char* shown;
    };
    // 1000 - 833.333 leaves about 166.667, which shows as 166 and not 167. The last row is a
    // balance beyond the range of a 32-bit int.
    const Case cases[] = {
        {0, 0, "0"},    {166.667f, 0, "166"}, {1000, -833.333f, "166"},
        {0.9f, 0, "0"}, {10, 27, "37"},       {3e9f, 0, "3000000000"},
    };
    for (const Case& c : cases) {
        gametest::GameFixture f;
        save::WriteCoins(*f.store, c.saved);
        f.Frame();
        f.ui().CoinsAdd(c.add);
        EXPECT_EQ(f.ui().CoinText->text(), c.shown) << c.saved << " + " << c.add;
        // Only the label is truncated; the store keeps the fraction.
        EXPECT_FLOAT_EQ(save::ReadCoins(*f.store), c.saved + c.add);
    }
    std::string shown;
    // Edges of the conversion. -0.5 and -0 lose their sign along with the fraction, and 16777217
    // has no float of its own, so it is already 16777216 when it arrives. The rows around 2 to the
    // 63rd sit at the limit of a 64-bit integer, and the largest floats must still print in full.
    // Infinity and NaN have no digits to show and read as 0.
    const std::pair<float, const char*> formats[] = {
        {-0.5f, "0"},
        {-1.5f, "-1"},
        {-0.f, "0"},
        {16777217.f, "16777216"},
        {0x1p62f, "4611686018427387904"},
        {-0x1p63f, "-9223372036854775808"},
        {0x1p63f, "9223372036854775808"},
        {FLT_MAX, "340282346638528859811704183484516925440"},
        {-FLT_MAX, "-340282346638528859811704183484516925440"},
        {std::numeric_limits<float>::infinity(), "0"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
    };
    for (auto [coins, text] : formats) {
        // The same string is reused for each row, so the formatter must replace the old text and
        // not append to it.
        UiManager::FormatCoins(coins, shown);
        EXPECT_EQ(shown, text) << coins;
    }
}

TEST(Screens, ACreditIsToldOnlyWithTheBalanceTheStoreHolds) {
    gametest::GameFixture f;
    f.Frame();
    f.ui().newCollected({0, 1, 5}, 0.02f);
    f.ui().newCollected({0, 1, 5}, -0.1f);
    // The amount is only known to lie in a range, so the expected event text is built from what
    // the store holds.
    const float balance = save::ReadCoins(*f.store);
    EXPECT_GE(balance, 20);
    EXPECT_LT(balance, 50);
    // The balance started at zero, so both numbers in the event are the same.
    const std::string credit = "credit " + std::to_string(static_cast<int>(balance)) + " " +
                               std::to_string(static_cast<int>(balance));
    EXPECT_EQ(f.events.Count(credit), 1);
    EXPECT_EQ(f.events.Count("label -1"), 1);
    // The labels drift off and are gone a second later.
    f.Frame(2);
    auto labels = f.scene().FindObjectsOfType<game::MultiTextController>();
    ASSERT_EQ(labels.size(), 2u);
    // The second label belongs to the negative call and carries the colour for losses.
    EXPECT_EQ(labels[1]->text->color, labels[1]->subsData);
    f.Frame(62);
    EXPECT_TRUE(f.scene().FindObjectsOfType<game::MultiTextController>().empty());
}

TEST(Screens, TheRankNeedsFullHealthAndAmmunition) {
    for (bool full : {true, false}) {
        gametest::GameFixture f;
        f.Frame();
        f.ui().startPlay();
        if (!full)
            f.runner().PlayerAmmo(-1);
        // Health is untouched in both rounds, so one missing round of ammunition alone decides
        // between the two ranks.
        f.ui().win();
        EXPECT_TRUE(f.ui().winUi->activeSelf());
        EXPECT_EQ(f.ui().RankText->text(), full ? "HACKER" : "PRO");
        EXPECT_EQ(f.ui().RankImage->sprite, full ? f.ui().Hacker : f.ui().Pro);
    }
}

TEST(Screens, ALossShowsOneScreenAndCountsOneEnd) {
    gametest::GameFixture f;
    f.Frame();
    f.ui().loose();
    f.ui().loose();
    EXPECT_TRUE(f.ui().looseUi->activeSelf());
    // The counter is not part of the fixture object, so an exact 1 relies on it standing at zero
    // when the test begins.
    EXPECT_EQ(game::EasyAdsManger::gameCount, 1);
    EXPECT_EQ(f.events.Count("screen lost"), 1);
}

class RewardVideo : public ::testing::Test {
  protected:
    // The members are constructed before this body runs, so the first frame can already be played
    // here and each test begins on the start screen.
    RewardVideo() { f.Frame(); }
    float Coins() const { return save::ReadCoins(*f.store); }
    gametest::GameFixture f;
};

TEST_F(RewardVideo, OneCompletedVideoPaysOnceHoweverOftenThePlayerPressed) {
    f.ui().PlayRewardVideo();
    f.ui().PlayRewardVideo();  // the first one skipped: one subscription still waits
    f.ads.Complete();
    const float paid = Coins();
    // The payment varies, so it is checked as a range and its exact value is read back for the
    // popup text.
    EXPECT_GE(paid, 500);
    EXPECT_LT(paid, 3000);
    EXPECT_TRUE(f.ui().Reward->activeSelf());
    EXPECT_EQ(f.ui().Reward->GetComponentInChildren<engine::Text>()->text(),
              "+" + std::to_string(static_cast<int>(paid)));
    // The first completion used up the subscription, so a second one must leave the balance alone.
    f.ads.Complete();
    EXPECT_FLOAT_EQ(Coins(), paid);
}

TEST_F(RewardVideo, AVideoTheGameStartsItselfPaysTheWaitingSubscription) {
    f.ads.rewardedReady = false;
    engine::ScopedLogCapture log;
    f.ui().PlayRewardVideo();
    EXPECT_EQ(log->Count("Ad not loadid"), 1);
    f.ads.rewardedReady = true;
    f.ui().PlayRewardVideo();
    // This drops only the ad service's callbacks; the game's own subscription from the press above
    // still waits and is what gets paid.
    f.ads.subscribers.clear();  // skipped: the service forgets nothing, we simulate a skip
    f.adManager().ShowRewardedAdToEarnCoins();
    f.ads.Complete();
    EXPECT_GE(Coins(), 500);
}

TEST_F(RewardVideo, ASubscriberGoneWithItsSceneIsNeverCalled) {
    f.ui().PlayRewardVideo();
    f.ui().retry();
    f.Frame(2);
    // The reload destroyed the UiManager that had subscribed, and its subscription has to go with
    // it, or the completion below would call into a dead object.
    EXPECT_FALSE(game::EasyAdsManger::CompleteRewardedAdToEarnCoins.HasSubscribers());
    f.ads.Complete();
    EXPECT_FLOAT_EQ(Coins(), 0);
}

TEST(Screens, TheStoreLinksGoThroughTheAllowListedOpener) {
    gametest::GameFixture f;
    std::vector<std::string> opened;
    // Records the addresses in place of opening them, and reports success to the caller.
    f.runtime.UseLinkOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    f.Frame();
    f.ui().Rate();
    f.ui().more();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], std::string(game::kApplicationPageUrl));
    EXPECT_EQ(opened[1], std::string(game::kDeveloperPageUrl));
}

TEST(Screens, TheShopSwitchesCamerasAndRefillsFromTheStore) {
    gametest::GameFixture f;
    f.ui().ShopCamera = &f.Make("shop camera", nullptr);
    f.Frame();
    f.ui().ShopBtn();
    EXPECT_FALSE(f.ui().MainCamera->activeSelf());
    EXPECT_TRUE(f.ui().ShopCamera->activeSelf());
    // Written while the shop is open, as a purchase would be. Leaving must read the store again
    // and refill both the maximum and the current health.
    f.store->SetFloat(save::Health, 30);
    f.ui().ShopExit();
    EXPECT_TRUE(f.ui().MainCamera->activeSelf());
    EXPECT_FALSE(f.ui().ShopCamera->activeSelf());
    EXPECT_FLOAT_EQ(f.runner().TotalHealth, 30);
    EXPECT_FLOAT_EQ(f.runner().Health, 30);
}

}  // namespace

namespace {

// A hand-edited store: each bad value reads as its default, with a line that names it.
TEST(Screens, SavedValuesOfTheWrongTypeOrOutOfRangeReadAsDefaults) {
    gametest::GameFixture f;
    // The first two values are plausible numbers stored under the wrong type: a float where an int
    // is read, and an int where a float is read. The last two have the right type but a negative
    // or NaN value.
    f.store->SetFloat(save::LevelNumber, 7.5f);
    f.store->SetInt(save::Coins, 900);
    f.store->SetFloat(save::Health, -4.f);
    f.store->SetFloat(save::Ammo, std::nanf(""));
    // Capture starts before the first frame, because the store is read during it.
    engine::ScopedLogCapture log;
    f.Frame();
    f.ui().startPlay();
    EXPECT_EQ(f.ui().LevelNo->text(), "LEVEL  1");
    EXPECT_EQ(f.ui().CoinText->text(), "0");
    EXPECT_FLOAT_EQ(f.runner().TotalHealth, 20);
    EXPECT_FLOAT_EQ(f.runner().TotalAmmo, 20);
    EXPECT_FLOAT_EQ(f.ui().HealthBar->fillAmount(), 1);
    // The key is matched with its quotes, and at least once, since a key may be read more than
    // once.
    for (std::string_view key : {"LevelNumber", "Coins", "Health", "Ammo"})
        EXPECT_GE(log->CountContaining("\"" + std::string(key) + "\""), 1) << key;
}

}  // namespace
