#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

enum class BannerPosition { Top, Bottom };

enum class AdOverlayKind { None, Interstitial, RewardedVideo };

// What the UI draws over the game while an ad is showing.
struct AdOverlayState {
    AdOverlayKind kind = AdOverlayKind::None;
    // Left in the countdown before the close button appears.
    float secondsLeft = 0.0f;
    bool closeAvailable = false;
};

// The advertising platform as the game sees it. Interstitials and rewarded videos are
// requested, become ready some time later, and are used up by showing them: after a show
// the next one must be requested again. Everything runs on the main thread, completion
// notifications included.
class AdService {
  public:
    // Receives the ad network and the placement of the completed view.
    using RewardedHandler =
        std::function<void(std::string_view network, std::string_view placement)>;
    using SubscriptionId = uint64_t;

    virtual ~AdService() = default;

    virtual void ShowBanner(BannerPosition position) = 0;
    virtual void HideBanner() = 0;
    virtual bool bannerVisible() const = 0;
    // Where the banner shows (or last showed).
    virtual BannerPosition bannerPosition() const = 0;

    virtual void RequestInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    // Does nothing unless an interstitial is ready.
    virtual void ShowInterstitial() = 0;

    virtual void RequestRewardedVideo() = 0;
    virtual bool IsRewardedVideoReady() const = 0;
    // Does nothing unless a rewarded video is ready.
    virtual void ShowRewardedVideo() = 0;

    // The handler runs once for each rewarded video watched to the end, until unsubscribed.
    // Ids are never 0 and never reused. A handler may subscribe or unsubscribe (itself or
    // others) while it runs: one notification goes to the handlers subscribed when it began,
    // leaving out any that were removed before their turn.
    virtual SubscriptionId SubscribeRewardedVideoCompleted(RewardedHandler handler) = 0;
    // False when the id is not subscribed (never was, or already removed).
    virtual bool UnsubscribeRewardedVideoCompleted(SubscriptionId id) = 0;

    virtual bool IsShowingOverlay() const = 0;
    virtual AdOverlayState overlay() const = 0;
    // What the overlay's close button calls; ignored while the button is not available.
    virtual void CloseOverlay() = 0;
};

}  // namespace engine
