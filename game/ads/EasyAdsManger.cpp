/*
 * Passes the game's ad requests to the engine's AdService, if there is one, and reports to
 * GameEvents how banner, interstitial and rewarded requests turned out. A rewarded show subscribes
 * to the service's completion notice and keeps the id in its flow's waiting list. When the notice
 * comes, Completed takes the id out of both and raises that flow's AdEvent. Because gameCount is
 * static, the count of finished games belongs to no single manager.
 */
#include "game/ads/EasyAdsManger.h"

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/services/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameEvents.h"
#include "game/ui/SaveKeys.h"

namespace game {

engine::StaticRef<EasyAdsManger> EasyAdsManger::Instance;
AdEvent EasyAdsManger::CompleteRewardedAdToRecoverLostGame;
AdEvent EasyAdsManger::CompleteRewardedAdToEarnCoins;
AdEvent EasyAdsManger::CompleteRewardedAdToEarnPower;
int EasyAdsManger::gameCount = 0;

namespace {

// A show can still be refused (another ad is up), so what the service shows decides.
const char* Showing(const engine::AdService& ads, engine::AdOverlayKind kind) {
    return ads.overlay().kind == kind ? "shown" : "skipped";
}

}  // namespace

void EasyAdsManger::OnCreate() {
    // A copy that fails to claim the instance must return here, before it is made persistent or
    // asks the service for ads.
    if (!Instance.Claim(*this)) {
        scene().Destroy(&gameObject());
        return;
    }
    scene().MarkPersistent(&gameObject());
    RequestAds();
}

void EasyAdsManger::OnDestroyed() {
    // A second manager destroyed itself before it asked for anything, so it has nothing to
    // give back here.
    if (engine::AdService* ads = service()) {
        // Requests still waiting have handlers in the service that refer to a Flow inside this
        // object, so they are unsubscribed before it goes.
        for (Flow* flow : {&coins_, &recover_, &power_}) {
            for (auto id : flow->waiting)
                ads->UnsubscribeRewardedVideoCompleted(id);
            flow->waiting.clear();
        }
    }
}

engine::AdService* EasyAdsManger::service() const {
    const engine::Engine* e = scene().engine();
    return e != nullptr ? e->Find<engine::AdService>() : nullptr;
}

void EasyAdsManger::RequestAds() const {
    engine::AdService* ads = service();
    if (ads == nullptr)
        return;
    if (!ads->IsInterstitialReady())
        ads->RequestInterstitial();
    if (!ads->IsRewardedVideoReady())
        ads->RequestRewardedVideo();
}

void EasyAdsManger::BanerAdShow() {
    if (showBannerAd) {
        GameEvents& events = Events(*this);
        events.Ad("banner", "requested");
        if (engine::AdService* ads = service()) {
            ads->ShowBanner(bannerAdPosition == BannerAdPos::Top ? engine::BannerPosition::Top
                                                                 : engine::BannerPosition::Bottom);
            // The outcome is read back from the service, since asking for a banner does not prove
            // that one is up.
            events.Ad("banner", ads->bannerVisible() ? "shown" : "skipped");
        } else {
            events.Ad("banner", "skipped");
        }
    }
    engine::Log::Info("BanerAdShow");
}

void EasyAdsManger::HideBanner() {
    if (engine::AdService* ads = service())
        ads->HideBanner();
}

void EasyAdsManger::InterstitialAdShow() {
    // With gamesPerInterstitial at 3, the first and second calls try an interstitial. The third
    // tries none: it offers a rewarded video for coins if the stored level is above 20, and sets
    // the count back to 0 either way.
    ++gameCount;
    engine::Log::Info("GmaeCount" + std::to_string(gameCount));
    if (gameCount < gamesPerInterstitial) {
        GameEvents& events = Events(*this);
        events.Ad("interstitial", "requested");
        engine::AdService* ads = service();
        if (ads != nullptr && ads->IsInterstitialReady()) {
            ads->ShowInterstitial();
            events.Ad("interstitial", Showing(*ads, engine::AdOverlayKind::Interstitial));
            RequestAds();
        } else {
            events.Ad("interstitial", "skipped");
        }
    } else {
        const engine::KeyValueStore* store = scene().engine() ? scene().engine()->store() : nullptr;
        // Without an engine or a store the level counts as 0, so no video is offered.
        const int levelNumber = store != nullptr ? save::ReadInt(*store, save::LevelNumber) : 0;
        if (levelNumber > 20) {
            if (EasyAdsManger* live = Instance.get())
                live->ShowRewardedAdToEarnCoins();
        }
        gameCount = 0;
    }
    ad = false;
}

bool EasyAdsManger::CanShowRewardedAd() const {
    const engine::AdService* ads = service();
    return ads != nullptr && ads->IsRewardedVideoReady();
}

void EasyAdsManger::RewardedAd() {
    // A true result also means that the service exists, which is why it is used below without a
    // null check. This path neither subscribes to the completion nor reports an event.
    if (CanShowRewardedAd()) {
        service()->ShowRewardedVideo();
        RequestAds();
    } else {
        engine::Log::Info("RewardedAd Not Loaded yet");
    }
}

void EasyAdsManger::ShowRewarded(Flow& flow) {
    GameEvents& events = Events(*this);
    events.Ad("rewarded", "requested");
    if (!CanShowRewardedAd()) {
        events.Ad("rewarded", "skipped");
        return;
    }
    engine::AdService& ads = *service();
    // The handler needs its own id to take just its own subscription out again.
    auto id = std::make_shared<engine::AdService::SubscriptionId>(0);
    *id = ads.SubscribeRewardedVideoCompleted(
        [self = engine::Ref<EasyAdsManger>(this), &flow, id](std::string_view, std::string_view) {
            if (EasyAdsManger* m = self.get())
                m->Completed(flow, *id);
        });
    // Recorded before the show starts, so that a completion arriving during the call would already
    // find its id in the list.
    flow.waiting.push_back(*id);
    ads.ShowRewardedVideo();
    events.Ad("rewarded", Showing(ads, engine::AdOverlayKind::RewardedVideo));
    RequestAds();
}

// The id is taken by value because unsubscribing may free the handler that holds it. Both removals
// come before the event is raised, so a subscriber that starts another rewarded show from its
// handler finds this request already closed.
void EasyAdsManger::Completed(Flow& flow, engine::AdService::SubscriptionId id) {
    if (engine::AdService* ads = service())
        ads->UnsubscribeRewardedVideoCompleted(id);
    std::erase(flow.waiting, id);
    Events(*this).Ad("rewarded", "completed");
    if (flow.event->HasSubscribers())
        flow.event->Raise();
}

void EasyAdsManger::ShowRewardedAdToEarnCoins() {
    ShowRewarded(coins_);
}
void EasyAdsManger::ShowRewardedAdToRecoverLostGame() {
    ShowRewarded(recover_);
}
void EasyAdsManger::ShowRewardedAdToEarnPower() {
    ShowRewarded(power_);
}

// Completes this flow's oldest waiting request, as ids are appended at the back. Both arguments
// are ignored, and nothing happens when no request is waiting. The two methods below do the same
// for their own flows.
void EasyAdsManger::OnCompleteRewardedAdToEarnCoins(std::string_view, std::string_view) {
    if (!coins_.waiting.empty())
        Completed(coins_, coins_.waiting.front());
}
void EasyAdsManger::OnCompleteRewardedAdToRecoverLostGame(std::string_view, std::string_view) {
    if (!recover_.waiting.empty())
        Completed(recover_, recover_.waiting.front());
}
void EasyAdsManger::OnCompleteRewardedAdToEarnPower(std::string_view, std::string_view) {
    if (!power_.waiting.empty())
        Completed(power_, power_.waiting.front());
}

// A positive delay starts a timer and returns its handle; zero or less shows at once and returns
// an empty handle. Unlike InterstitialAdShow, this leaves gameCount alone, does not check
// readiness and reports no event.
engine::TimerHandle EasyAdsManger::ShowInterstitial(float delay) {
    const auto show = [this] {
        if (engine::AdService* ads = service())
            ads->ShowInterstitial();
    };
    if (delay > 0.f)
        return After(delay, show);
    show();
    return {};
}

// Each run starts the next timer itself, so the returned handle stands for the first wait and not
// for later rounds.
engine::TimerHandle EasyAdsManger::ShowRewardInterstital() {
    return After(TimeForAds, [this] {
        InterstitialAdShow();
        ShowRewardInterstital();
    });
}

}  // namespace game
