#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/StaticRef.h"
#include "engine/services/AdService.h"
#include "engine/time/Timers.h"
#include "game/ads/AdEvent.h"

namespace game {

enum class BannerAdPos : int32_t { Top = 0, Bottom = 1 };

// Decides when the game asks the advertising service for a banner, an interstitial or a
// rewarded video, spaces the interstitials over the ends of games, and turns a completed video
// into one of three game events. One lives for the whole launch: the first survives every
// scene load and a copy met later removes itself.
class EasyAdsManger : public engine::Component {
  public:
    static engine::StaticRef<EasyAdsManger> Instance;

    bool showBannerAd = true;
    BannerAdPos bannerAdPosition = BannerAdPos::Bottom;
    bool showInterstitialAd = true;
    int gamesPerInterstitial = 3;
    float showInterstitialDelay = 2.f;
    bool watchAdToEarnCoins = true;
    int rewardedCoins = 50;
    bool ad = false;
    float TimeForAds = 0.f;

    static AdEvent CompleteRewardedAdToRecoverLostGame;
    static AdEvent CompleteRewardedAdToEarnCoins;
    static AdEvent CompleteRewardedAdToEarnPower;
    // Ends of games since the last interstitial cycle began; memory only, so each launch
    // starts at 0.
    static int gameCount;

    void OnCreate() override;
    void OnDestroyed() override;

    void BanerAdShow();
    void CallBannerad() { BanerAdShow(); }
    void HideBanner();
    // The rule at every end of a game, won or lost.
    void InterstitialAdShow();
    bool CanShowRewardedAd() const;
    void RewardedAd();
    void ShowRewardedAdToEarnCoins();
    void ShowRewardedAdToRecoverLostGame();
    void ShowRewardedAdToEarnPower();
    void OnCompleteRewardedAdToEarnCoins(std::string_view adNetwork, std::string_view location);
    void OnCompleteRewardedAdToRecoverLostGame(std::string_view adNetwork,
                                               std::string_view location);
    void OnCompleteRewardedAdToEarnPower(std::string_view adNetwork, std::string_view location);
    engine::TimerHandle ShowInterstitial(float delay);
    engine::TimerHandle ShowRewardInterstital();

  private:
    struct Flow {
        AdEvent* event;
        // Subscriptions to the service's completion notice still waiting for a completed video.
        std::vector<engine::AdService::SubscriptionId> waiting;
    };
    engine::AdService* service() const;
    void ShowRewarded(Flow& flow);
    void Completed(Flow& flow, engine::AdService::SubscriptionId id);
    // Keeps one of each kind on its way, since a show uses it up.
    void RequestAds() const;

    Flow coins_{&CompleteRewardedAdToEarnCoins, {}};
    Flow recover_{&CompleteRewardedAdToRecoverLostGame, {}};
    Flow power_{&CompleteRewardedAdToEarnPower, {}};
};

}  // namespace game
