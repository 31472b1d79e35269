/*
 * Takes the simulated ad service through its cycle in simulated time: request, load, show as an
 * overlay, count down, close. The service's time moves through Tick, called either by Wait or by
 * an engine's frame loop, so no test sleeps. A shown ad is used up, and a video watched to the end
 * notifies its subscribers once. Captured log lines confirm steps and refusals that leave little
 * other trace.
 */
#include "engine/services/SimulatedAdService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Log.h"

namespace {

using engine::AdOverlayKind;
using engine::AdService;
using engine::SimulatedAdService;

// Steps of 0.25 are exact in binary, so sums such as 1.25 or 4.75 carry no rounding error and the
// checks can sit one step from a deadline. A time between steps is rounded up: 0.3 gives two
// ticks.
void Wait(SimulatedAdService& ads, float seconds) {
    for (float t = 0; t < seconds; t += 0.25f)
        ads.Tick(0.25f);
}

TEST(SimulatedAdService, AdsBecomeReadyAfterTheLoadDelayAndNotBefore) {
    SimulatedAdService ads;
    EXPECT_FALSE(ads.IsInterstitialReady());
    ads.RequestInterstitial();
    ads.RequestRewardedVideo();
    // Five ticks are one short of the load time; the sixth, at 1.5 seconds, completes both
    // requests.
    Wait(ads, 1.25f);
    EXPECT_FALSE(ads.IsInterstitialReady());
    EXPECT_FALSE(ads.IsRewardedVideoReady());
    Wait(ads, 0.25f);
    EXPECT_TRUE(ads.IsInterstitialReady());
    EXPECT_TRUE(ads.IsRewardedVideoReady());
}

TEST(SimulatedAdService, TheFrameLoopDrivesItAsASystem) {
    SimulatedAdService ads;
    engine::Engine engine;
    // The engine gets a plain pointer, so the service is declared first and destroyed last.
    engine.AddSystem(&ads);
    ads.RequestInterstitial();
    // 70 frames make about 1.4 seconds and ten more about 1.6. Staying clear of 1.5 matters
    // because 0.02 is not exact in binary.
    for (int i = 0; i < 70; ++i)
        engine.Frame(0.02f);
    EXPECT_FALSE(ads.IsInterstitialReady());
    for (int i = 0; i < 10; ++i)
        engine.Frame(0.02f);
    EXPECT_TRUE(ads.IsInterstitialReady());
}

TEST(SimulatedAdService, AShownAdIsUsedUpAndMustBeRequestedAgain) {
    engine::ScopedLogCapture log;
    SimulatedAdService ads;
    ads.RequestInterstitial();
    Wait(ads, 1.5f);
    ads.ShowInterstitial();
    EXPECT_TRUE(ads.IsShowingOverlay());
    EXPECT_EQ(ads.overlay().kind, AdOverlayKind::Interstitial);
    // The loaded ad is spent as soon as it is shown, not when it is closed.
    EXPECT_FALSE(ads.IsInterstitialReady());
    Wait(ads, 5.0f);
    ads.CloseOverlay();
    EXPECT_FALSE(ads.IsShowingOverlay());
    EXPECT_FALSE(ads.IsInterstitialReady());
    EXPECT_EQ(log->Count("ads: interstitial requested"), 1);
    EXPECT_EQ(log->Count("ads: interstitial loaded"), 1);
    EXPECT_EQ(log->Count("ads: interstitial shown"), 1);
    EXPECT_EQ(log->Count("ads: interstitial closed"), 1);
}

TEST(SimulatedAdService, ShowingWhatIsNotReadyDoesNothing) {
    engine::ScopedLogCapture log;
    SimulatedAdService ads;
    ads.ShowInterstitial();
    ads.RequestRewardedVideo();
    // The request alone is not enough: no time has passed, so the video is still loading.
    ads.ShowRewardedVideo();
    EXPECT_FALSE(ads.IsShowingOverlay());
    EXPECT_EQ(log->Count("ads: interstitial not shown (not ready)"), 1);
    EXPECT_EQ(log->Count("ads: rewarded video not shown (not ready)"), 1);

    // Nor does a second ad over one already showing.
    ads.RequestInterstitial();
    // This one wait loads both ads, since the refused show did not cancel the earlier video
    // request.
    Wait(ads, 1.5f);
    ads.ShowRewardedVideo();
    ads.ShowInterstitial();
    EXPECT_EQ(ads.overlay().kind, AdOverlayKind::RewardedVideo);
    EXPECT_TRUE(ads.IsInterstitialReady());
}

// Shares one service and a record of handler calls between the video tests.
class RewardedTest : public ::testing::Test {
  protected:
    // A failed ASSERT in here returns from this helper only; the test that called it carries on.
    void ShowVideo() {
        ads.RequestRewardedVideo();
        Wait(ads, 1.5f);
        ads.ShowRewardedVideo();
        ASSERT_EQ(ads.overlay().kind, AdOverlayKind::RewardedVideo);
    }

    SimulatedAdService ads;
    std::vector<std::string> heard;
};

TEST_F(RewardedTest, AVideoWatchedToTheEndNotifiesOnce) {
    // The arguments are views that own no text, so the handler copies them into strings.
    ads.SubscribeRewardedVideoCompleted([this](std::string_view network, std::string_view place) {
        heard.push_back(std::string(network) + "/" + std::string(place));
    });
    ShowVideo();
    Wait(ads, 5.0f);
    EXPECT_TRUE(ads.overlay().closeAvailable);
    ads.CloseOverlay();
    // Neither a second close nor more time may notify again.
    ads.CloseOverlay();
    Wait(ads, 10.0f);
    EXPECT_EQ(heard, std::vector<std::string>{"simulated/rewarded"});
    EXPECT_FALSE(ads.IsShowingOverlay());
}

TEST_F(RewardedTest, TheCloseButtonIsIgnoredUntilTheCountdownEnds) {
    int completed = 0;
    ads.SubscribeRewardedVideoCompleted([&](auto, auto) { ++completed; });
    ShowVideo();
    // 4.75 of the 5 seconds have passed, so one tick is left and the close below must have no
    // effect.
    Wait(ads, 4.75f);
    EXPECT_FALSE(ads.overlay().closeAvailable);
    EXPECT_FLOAT_EQ(ads.overlay().secondsLeft, 0.25f);
    ads.CloseOverlay();
    EXPECT_TRUE(ads.IsShowingOverlay());
    EXPECT_EQ(completed, 0);

    Wait(ads, 0.25f);
    EXPECT_EQ(ads.overlay().secondsLeft, 0.f);
    ads.CloseOverlay();
    EXPECT_EQ(completed, 1);
}

TEST_F(RewardedTest, HandlersMayUnsubscribeThemselvesAndOthersWhileNotified) {
    // The handler captures these by reference because each id is known only once its subscribe
    // call returns. By the time the handler runs, both are set.
    AdService::SubscriptionId first = 0, second = 0;
    first = ads.SubscribeRewardedVideoCompleted([&](auto, auto) {
        heard.push_back("first");
        ads.UnsubscribeRewardedVideoCompleted(first);
        ads.UnsubscribeRewardedVideoCompleted(second);
        ads.SubscribeRewardedVideoCompleted([&](auto, auto) { heard.push_back("late"); });
    });
    second = ads.SubscribeRewardedVideoCompleted([&](auto, auto) { heard.push_back("second"); });
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);

    ShowVideo();
    Wait(ads, 5.0f);
    ads.CloseOverlay();
    // The second handler was removed before its turn, so it stays silent. The one added during the
    // notification has to wait for the next video, where it is the only one left.
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
    EXPECT_FALSE(ads.UnsubscribeRewardedVideoCompleted(first));

    ShowVideo();
    Wait(ads, 5.0f);
    ads.CloseOverlay();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "late"}));
}

TEST(SimulatedAdService, OffModeNeverHasAnAdToShow) {
    engine::ScopedLogCapture log;
    SimulatedAdService ads(engine::AdMode::Off);
    int completed = 0;
    ads.SubscribeRewardedVideoCompleted([&](auto, auto) { ++completed; });
    ads.ShowBanner(engine::BannerPosition::Top);
    ads.RequestInterstitial();
    ads.RequestRewardedVideo();
    Wait(ads, 60.0f);
    ads.ShowInterstitial();
    ads.ShowRewardedVideo();
    ads.CloseOverlay();
    EXPECT_FALSE(ads.bannerVisible());
    EXPECT_FALSE(ads.IsInterstitialReady());
    EXPECT_FALSE(ads.IsRewardedVideoReady());
    EXPECT_FALSE(ads.IsShowingOverlay());
    EXPECT_EQ(completed, 0);
    // Five is the number of banner, request and show calls made above.
    EXPECT_EQ(log->CountContaining("(ads off)"), 5);
}

TEST(SimulatedAdService, TheBannerShowsWhereAskedUntilHidden) {
    engine::ScopedLogCapture log;
    SimulatedAdService ads;
    ads.ShowBanner(engine::BannerPosition::Top);
    // Asking again while a banner is up moves it; no hide is needed in between.
    ads.ShowBanner(engine::BannerPosition::Bottom);
    EXPECT_TRUE(ads.bannerVisible());
    EXPECT_EQ(ads.bannerPosition(), engine::BannerPosition::Bottom);
    ads.HideBanner();
    EXPECT_FALSE(ads.bannerVisible());
    EXPECT_EQ(log->Count("ads: banner shown at top"), 1);
    EXPECT_EQ(log->Count("ads: banner hidden"), 1);
}

}  // namespace
