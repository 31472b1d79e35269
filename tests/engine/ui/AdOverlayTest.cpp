#include "engine/ui/AdOverlay.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/services/SimulatedAdService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

TEST(AdOverlay, ShowsTheAdWithACountdownAndClosesIntoOneReward) {
    SimulatedAdService ads(AdMode::Simulated);
    Engine engine;
    UiSystem ui(engine);
    engine.Provide<AdService>(&ads);
    engine.Provide(&ui);
    engine.AddSystem(&ads);
    engine.AddSystem(&ui);
    engine.scenes().SetBuildList({[](Scene& s) { s.CreateObject("level"); }});
    AdOverlay& overlay = CreateAdOverlay(engine.scene(), {"Ad", "Ad", "Watch", "Close"});
    int rewards = 0;
    ads.SubscribeRewardedVideoCompleted([&](std::string_view, std::string_view) { ++rewards; });
    auto frames = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            engine.Frame(1.f / 60.f);
    };

    ads.ShowBanner(BannerPosition::Bottom);
    ads.RequestRewardedVideo();
    frames(2.f);
    EXPECT_TRUE(overlay.bannerShown());
    ASSERT_TRUE(ads.IsRewardedVideoReady());
    ads.ShowRewardedVideo();
    frames(0.5f);
    EXPECT_TRUE(overlay.panelShown());
    EXPECT_FALSE(overlay.bannerShown());
    EXPECT_FALSE(overlay.closeShown());
    // The panel takes the whole screen; nothing beneath it can be pressed meanwhile.
    ASSERT_NE(overlay.closeButton(), nullptr);

    frames(6.f);
    ASSERT_TRUE(overlay.closeShown());
    EXPECT_TRUE(overlay.closeButton()->Click());
    frames(0.1f);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(overlay.panelShown());
    EXPECT_TRUE(overlay.bannerShown());

    // The banner goes where the service says, whichever service that is.
    ads.ShowBanner(BannerPosition::Top);
    frames(0.1f);
    const Transform* banner = overlay.transform().Find("banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->gameObject().GetComponent<UiRect>()->ReferenceRect().yMax(),
              Canvas::kReferenceHeight);
    // And follows it through every change between steady spells.
    ads.HideBanner();
    frames(0.1f);
    EXPECT_FALSE(overlay.bannerShown());
    ads.ShowBanner(BannerPosition::Bottom);
    frames(0.1f);
    EXPECT_TRUE(overlay.bannerShown());
    EXPECT_EQ(banner->gameObject().GetComponent<UiRect>()->ReferenceRect().y, 0.f);
    ads.ShowBanner(BannerPosition::Top);
    frames(0.1f);
    EXPECT_EQ(banner->gameObject().GetComponent<UiRect>()->ReferenceRect().yMax(),
              Canvas::kReferenceHeight);

    // It stays through scene loads and goes back on top.
    engine.LoadNow(0);
    EXPECT_EQ(engine.scene().roots().back(), &overlay.gameObject());
    // The scene goes before the services its hooks still reach.
    engine.scene().Clear();
}

}  // namespace
