#pragma once

#include <vector>

#include "engine/Engine.h"
#include "engine/services/AdService.h"

namespace engine {

// `--ads sim` or `--ads off`.
enum class AdMode { Simulated, Off };

struct SimulatedAdTimings {
    // From a request to ready.
    float loadSeconds = 1.5f;
    // Countdowns before the overlay's close button appears.
    float interstitialSeconds = 3.0f;
    float rewardedVideoSeconds = 5.0f;
};

// Ads without a network, for development, tests and builds that ship none. Loads finish
// after a fixed delay and a shown ad is an overlay that the UI draws from overlay(). Time
// moves in Tick, which the frame loop calls through LateFrame when the service is
// registered as a system. The rewarded view runs its whole countdown before its close
// button appears, so it cannot be left early: every close counts as completed and notifies
// the subscribers, within the CloseOverlay call. In Off mode nothing ever becomes ready and
// every show does nothing. Each action writes an information line to the log.
class SimulatedAdService final : public AdService, public EngineSystem {
  public:
    static constexpr std::string_view kNetwork = "simulated";
    static constexpr std::string_view kRewardedPlacement = "rewarded";

    explicit SimulatedAdService(AdMode mode = AdMode::Simulated, SimulatedAdTimings timings = {});

    AdMode mode() const { return mode_; }

    void ShowBanner(BannerPosition position) override;
    void HideBanner() override;
    bool bannerVisible() const override { return bannerVisible_; }
    BannerPosition bannerPosition() const override { return bannerPosition_; }

    void RequestInterstitial() override;
    bool IsInterstitialReady() const override { return interstitial_.state == LoadState::Ready; }
    void ShowInterstitial() override;

    void RequestRewardedVideo() override;
    bool IsRewardedVideoReady() const override { return rewarded_.state == LoadState::Ready; }
    void ShowRewardedVideo() override;

    SubscriptionId SubscribeRewardedVideoCompleted(RewardedHandler handler) override;
    bool UnsubscribeRewardedVideoCompleted(SubscriptionId id) override;

    bool IsShowingOverlay() const override { return overlayKind_ != AdOverlayKind::None; }
    AdOverlayState overlay() const override;
    void CloseOverlay() override;

    // A negative or NaN time counts as 0.
    void Tick(float seconds);
    void LateFrame(float dt) override { Tick(dt); }

  private:
    enum class LoadState { Idle, Loading, Ready };
    struct Load {
        LoadState state = LoadState::Idle;
        double waited = 0.0;
    };
    struct Subscriber {
        SubscriptionId id;
        RewardedHandler handler;
    };

    void Request(Load& load, std::string_view what);
    void Show(Load& load, AdOverlayKind kind, std::string_view what);
    double countdown() const;
    void NotifyCompleted();

    AdMode mode_;
    SimulatedAdTimings timings_;
    bool bannerVisible_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    Load interstitial_;
    Load rewarded_;
    AdOverlayKind overlayKind_ = AdOverlayKind::None;
    double overlayShown_ = 0.0;
    std::vector<Subscriber> subscribers_;
    SubscriptionId nextId_ = 1;
};

}  // namespace engine
