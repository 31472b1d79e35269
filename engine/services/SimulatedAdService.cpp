/*
 * Drives two independent load slots and one overlay that they share. A request moves a slot from
 * Idle to Loading, Tick moves it on to Ready, and a successful show empties the slot and starts
 * the overlay's countdown. The overlay then stays up until CloseOverlay is called after the
 * countdown has run out. Calls that do not fit the current state change nothing but still log why,
 * except closing when no overlay is up, which is silent.
 */
#include "engine/services/SimulatedAdService.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/services/Log.h"

namespace engine {

namespace {

void Say(std::string_view what, std::string_view happened) {
    Log::Info("ads: " + std::string(what) + " " + std::string(happened));
}

}  // namespace

SimulatedAdService::SimulatedAdService(AdMode mode, SimulatedAdTimings timings)
    : mode_(mode), timings_(timings) {}

void SimulatedAdService::ShowBanner(BannerPosition position) {
    if (mode_ == AdMode::Off) {
        Say("banner", "not shown (ads off)");
        return;
    }
    bannerVisible_ = true;
    bannerPosition_ = position;
    Say("banner", position == BannerPosition::Top ? "shown at top" : "shown at bottom");
}

void SimulatedAdService::HideBanner() {
    bannerVisible_ = false;
    Say("banner", "hidden");
}

void SimulatedAdService::Request(Load& load, std::string_view what) {
    if (mode_ == AdMode::Off) {
        Say(what, "not requested (ads off)");
    } else if (load.state == LoadState::Idle) {
        // Only an Idle slot starts a wait, so repeating a request cannot restart or delay a load
        // under way.
        load = {LoadState::Loading, 0.0};
        Say(what, "requested");
    } else {
        Say(what, load.state == LoadState::Ready ? "already ready" : "already loading");
    }
}

void SimulatedAdService::Show(Load& load, AdOverlayKind kind, std::string_view what) {
    if (mode_ == AdMode::Off) {
        Say(what, "not shown (ads off)");
    } else if (load.state != LoadState::Ready) {
        Say(what, "not shown (not ready)");
    } else if (IsShowingOverlay()) {
        Say(what, "not shown (another ad is showing)");
    } else {
        // The loaded ad is used up only here, so a show refused because of another overlay leaves
        // it Ready for later. Once emptied, the slot can load the next ad while this one is on
        // screen.
        load = {};
        overlayKind_ = kind;
        overlayShown_ = 0.0;
        Say(what, "shown");
    }
}

void SimulatedAdService::RequestInterstitial() {
    Request(interstitial_, "interstitial");
}

void SimulatedAdService::ShowInterstitial() {
    Show(interstitial_, AdOverlayKind::Interstitial, "interstitial");
}

void SimulatedAdService::RequestRewardedVideo() {
    Request(rewarded_, "rewarded video");
}

void SimulatedAdService::ShowRewardedVideo() {
    Show(rewarded_, AdOverlayKind::RewardedVideo, "rewarded video");
}

AdService::SubscriptionId SimulatedAdService::SubscribeRewardedVideoCompleted(
    RewardedHandler handler) {
    // Ids count up and are not handed out again after an unsubscribe, so an old id cannot remove a
    // later subscriber.
    const SubscriptionId id = nextId_++;
    subscribers_.push_back({id, std::move(handler)});
    return id;
}

bool SimulatedAdService::UnsubscribeRewardedVideoCompleted(SubscriptionId id) {
    return std::erase_if(subscribers_, [id](const Subscriber& s) { return s.id == id; }) > 0;
}

double SimulatedAdService::countdown() const {
    return overlayKind_ == AdOverlayKind::RewardedVideo ? timings_.rewardedVideoSeconds
                                                        : timings_.interstitialSeconds;
}

AdOverlayState SimulatedAdService::overlay() const {
    if (!IsShowingOverlay())
        return {};
    // With a 5 s countdown, 3.5 s shown leaves 1.5 and no close button; at 5 s or more the result
    // is 0 and closing is allowed.
    const double left = std::max(0.0, countdown() - overlayShown_);
    return {overlayKind_, static_cast<float>(left), left <= 0.0};
}

void SimulatedAdService::CloseOverlay() {
    if (!IsShowingOverlay())
        return;
    const AdOverlayKind kind = overlayKind_;
    const std::string_view what =
        kind == AdOverlayKind::RewardedVideo ? "rewarded video" : "interstitial";
    if (!overlay().closeAvailable) {
        Say(what, "close ignored (countdown running)");
        return;
    }
    // Cleared before the handlers run, so a handler sees no overlay and may show another ad that
    // is ready.
    overlayKind_ = AdOverlayKind::None;
    Say(what, "closed");
    if (kind == AdOverlayKind::RewardedVideo) {
        Say(what, "completed");
        NotifyCompleted();
    }
}

void SimulatedAdService::NotifyCompleted() {
    // Handlers may change the subscriber list, which would invalidate iterators. Walking copied
    // ids skips subscribers removed during the round and leaves new ones for the next completion.
    std::vector<SubscriptionId> snapshot;
    snapshot.reserve(subscribers_.size());
    for (const Subscriber& s : subscribers_)
        snapshot.push_back(s.id);
    for (SubscriptionId id : snapshot) {
        auto it = std::find_if(subscribers_.begin(), subscribers_.end(),
                               [id](const Subscriber& s) { return s.id == id; });
        if (it == subscribers_.end())
            continue;
        // A copy: the handler may unsubscribe itself, which would destroy the original
        // while it runs.
        RewardedHandler handler = it->handler;
        if (handler)
            handler(kNetwork, kRewardedPlacement);
    }
}

void SimulatedAdService::Tick(float seconds) {
    // Infinity also counts as 0; otherwise one tick would finish every load and countdown.
    const double dt = seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0;
    for (auto [load, what] :
         {std::pair{&interstitial_, "interstitial"}, std::pair{&rewarded_, "rewarded video"}}) {
        if (load->state != LoadState::Loading)
            continue;
        load->waited += dt;
        // With a 1.5 s load and ticks of 0.5 s, the third tick makes the slot Ready.
        if (load->waited >= timings_.loadSeconds) {
            load->state = LoadState::Ready;
            Say(what, "loaded");
        }
    }
    if (IsShowingOverlay())
        overlayShown_ += dt;
}

}  // namespace engine
