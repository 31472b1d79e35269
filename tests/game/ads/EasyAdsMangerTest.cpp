/*
 * Checks how the ad manager spaces its ads, survives scene loads and passes finished videos on as
 * events. Most tests drive it through GameFixture and compare the fake service's counters with the
 * captured log. A rewarded video runs in two steps: the manager's show call subscribes to the
 * service and starts the video, then Complete() on the fake raises the event of that flow. AdEvent
 * is also tested by itself, with handlers that change its list while it is being raised.
 */
#include "game/ads/EasyAdsManger.h"

#include <gtest/gtest.h>

#include "engine/services/Log.h"
#include "game/GameFixture.h"
#include "game/ui/SaveKeys.h"

using game::EasyAdsManger;

namespace {

// Which game ends of the first six show an interstitial, and which start a coins video.
TEST(InterstitialCycle, SpacesTheAdsOverTheEndsOfGames) {
    struct Case {
        int perInterstitial;
        int levelNumber;
        const char* interstitials;  // one mark per game end: I shown, . not
        const char* videos;         // V a coins video, . none
    };
    // With 3 games per interstitial, ends 1 and 2 of each round show one and end 3 does not; that
    // third end starts a video at level 21 but not at 20. With 1, every end closes a round, so
    // there are no interstitials and level 21 brings a video each time.
    const Case cases[] = {
        {3, 0, "II.II.", "......"}, {3, 20, "II.II.", "......"}, {3, 21, "II.II.", "..V..V"},
        {1, 0, "......", "......"}, {1, 21, "......", "VVVVVV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perInterstitial << " " << c.levelNumber);
        // A fresh fixture for each row puts the static game count back to 0, so the marks start at
        // the first end of a round.
        gametest::GameFixture f;
        game::save::WriteInt(*f.store, game::save::LevelNumber, c.levelNumber);
        f.adManager().gamesPerInterstitial = c.perInterstitial;
        std::string interstitials, videos;
        engine::ScopedLogCapture log;
        for (int end = 1; end <= 6; ++end) {
            // The counters only grow, so comparing them before and after the call tells what this
            // one end showed.
            const int i = f.ads.interstitialsShown, v = f.ads.rewardedShown;
            f.adManager().InterstitialAdShow();
            interstitials += f.ads.interstitialsShown > i ? 'I' : '.';
            videos += f.ads.rewardedShown > v ? 'V' : '.';
        }
        EXPECT_EQ(interstitials, c.interstitials);
        EXPECT_EQ(videos, c.videos);
        EXPECT_EQ(log->Count("GmaeCount1"), c.perInterstitial == 3 ? 2 : 6);
        EXPECT_EQ(log->Count("GmaeCount3"), c.perInterstitial == 3 ? 2 : 0);
    }
}

TEST(InterstitialCycle, AnAdThatIsNotReadyIsSkippedAndTheCountGoesOn) {
    gametest::GameFixture f;
    f.ads.interstitialReady = false;
    f.adManager().InterstitialAdShow();
    EXPECT_EQ(f.ads.interstitialsShown, 0);
    EXPECT_EQ(EasyAdsManger::gameCount, 1);
    EXPECT_EQ(f.events.Count("ad interstitial skipped"), 1);
}

TEST(AdManager, LivesThroughSceneLoadsAndALaterCopyRemovesItself) {
    gametest::GameFixture f;
    EasyAdsManger* first = &f.adManager();
    first->InterstitialAdShow();
    f.ui().retry();
    f.Frame(2);
    ASSERT_EQ(EasyAdsManger::Instance.get(), first);
    // A Ref reads null once its component is gone, where the plain reference from AddComponent
    // could not be tested after the copy removed itself.
    const engine::Ref<EasyAdsManger> copy(&f.Make("copy", nullptr).AddComponent<EasyAdsManger>());
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(EasyAdsManger::Instance.get(), first);
    EXPECT_EQ(EasyAdsManger::gameCount, 1);
}

TEST(AdManager, TheBannerIsAskedForAndLogged) {
    gametest::GameFixture f;
    engine::ScopedLogCapture log;
    f.Frame();
    f.ui().startPlay();
    EXPECT_EQ(f.ads.bannersShown, 1);
    EXPECT_EQ(log->Count("BanerAdShow"), 1);
    // The log line is written even with banners off: the log counts the calls, bannersShown the
    // banners.
    f.adManager().showBannerAd = false;
    f.adManager().BanerAdShow();
    EXPECT_EQ(f.ads.bannersShown, 1);
    EXPECT_EQ(log->Count("BanerAdShow"), 2);
}

TEST(AdManager, EachWaitingSubscriptionRaisesItsFlowsEventOncePerCompletedVideo) {
    gametest::GameFixture f;
    int coins = 0, power = 0;
    // The UiRect has no part in the ads; it is simply a component for the subscriptions to belong
    // to.
    auto& listener = f.Make("listener", nullptr).AddComponent<engine::UiRect>();
    game::EasyAdsManger::CompleteRewardedAdToEarnCoins.Subscribe(listener, [&] { ++coins; });
    game::EasyAdsManger::CompleteRewardedAdToEarnPower.Subscribe(listener, [&] { ++power; });
    f.adManager().ShowRewardedAdToEarnCoins();
    f.adManager().ShowRewardedAdToEarnCoins();  // the first was skipped: two now wait
    f.ads.Complete();
    EXPECT_EQ(coins, 2);
    EXPECT_EQ(power, 0);
    f.ads.Complete();  // nothing waits any more
    EXPECT_EQ(coins, 2);
    // With no video ready the manager must not leave a subscription behind, or the next completed
    // video would pay out power.
    f.ads.rewardedReady = false;
    f.adManager().ShowRewardedAdToEarnPower();
    f.ads.Complete();
    EXPECT_EQ(power, 0);
}

TEST(AdEvent, RaisesOverTheListAsItStoodAndDropsTheDead) {
    gametest::GameFixture f;
    game::AdEvent event;
    std::string heard;
    auto& a = f.Make("a", nullptr).AddComponent<engine::UiRect>();
    auto& b = f.Make("b", nullptr).AddComponent<engine::UiRect>();
    auto& c = f.Make("c", nullptr).AddComponent<engine::UiRect>();
    // Declared ahead of the handlers because a's handler captures both by reference and is
    // registered before b has an id.
    game::AdEvent::Id idB = 0, idLate = 0;
    event.Subscribe(a, [&] {
        heard += 'a';
        event.Unsubscribe(idB);
        idLate = event.Subscribe(a, [&] { heard += 'L'; });
    });
    idB = event.Subscribe(b, [&] { heard += 'b'; });
    event.Subscribe(c, [&] { heard += 'c'; });
    // a runs first, removes b and adds L. b is skipped although it was listed at the start, L is
    // too new for this round, and c still runs: "ac".
    event.Raise();
    EXPECT_EQ(heard, "ac");
    f.scene().Destroy(&c.gameObject());
    heard.clear();
    // c's owner is gone, so c is dropped. a runs again and adds a second L, while the L from the
    // first round is heard once: "aL". idLate now names the second one.
    event.Raise();
    EXPECT_EQ(heard, "aL");
    EXPECT_TRUE(event.IsSubscribed(idLate));
}

}  // namespace

namespace {

TEST(AdManager, APlainVideoSubscribesNothingAndSaysWhenNoneIsLoaded) {
    gametest::GameFixture f;
    engine::ScopedLogCapture log;
    f.adManager().RewardedAd();
    EXPECT_EQ(f.ads.rewardedShown, 1);
    // No event belongs to a plain video, so a subscription left here would be raised by some later
    // flow's video.
    EXPECT_TRUE(f.ads.subscribers.empty());
    f.ads.rewardedReady = false;
    f.adManager().RewardedAd();
    EXPECT_EQ(log->Count("RewardedAd Not Loaded yet"), 1);
    EXPECT_FALSE(f.adManager().CanShowRewardedAd());
}

}  // namespace
