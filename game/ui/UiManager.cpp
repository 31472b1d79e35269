/*
 * Switches the run scene's panels and cameras, records which screen the player is on, and moves
 * coins and level counters in and out of the key-value store. OnStart shows the start screen,
 * startPlay sets the run going, ShowFinale, win and loose mark its later stages, and next or retry
 * reload the scene. Whatever must outlast that reload is therefore written to the store first.
 * Coin changes go through CoinsAdd, whether they come from a pickup or the rewarded video.
 */
#include "game/ui/UiManager.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/services/LinkOpener.h"
#include "engine/services/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UiRect.h"
#include "game/GameEvents.h"
#include "game/ads/EasyAdsManger.h"
#include "game/core/Gameplay.h"
#include "game/core/Product.h"
#include "game/player/PlayerAnimationManager.h"
#include "game/player/PlayerController.h"
#include "game/ui/MultiTextController.h"
#include "game/ui/SaveKeys.h"

namespace game {

engine::StaticRef<UiManager> UiManager::instance;

namespace {

// An unset reference, or one that no longer resolves, is skipped, so a scene may leave out panels.
void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.get())
        o->SetActive(shown);
}

}  // namespace

const char* UiManager::ScreenName(Screen screen) {
    switch (screen) {
        case Screen::Start:
            return "start";
        case Screen::Run:
            return "run";
        case Screen::Finale:
            return "finale";
        case Screen::Won:
            return "won";
        case Screen::Lost:
            return "lost";
    }
    return "start";
}

void UiManager::OnCreate() {
    // The component that fails the claim removes its whole object, not just itself.
    if (!instance.Claim(*this))
        scene().Destroy(&gameObject());
}

// The event is static and outlives this component, so a reload while a video is pending must not
// leave it holding a handler on a destroyed object.
void UiManager::OnDestroyed() {
    EasyAdsManger::CompleteRewardedAdToEarnCoins.Unsubscribe(rewardSubscription_);
    rewardSubscription_ = 0;
}

void UiManager::OnStart() {
    // Adding nothing still reads the stored balance into Coin and draws the label, and the zero
    // amount keeps it from being reported as a credit.
    CoinsAdd(0.f);
    if (engine::Text* label = LevelNo.get()) {
        const engine::KeyValueStore* store = engine().store();
        // Widened before the addition: a stored 2147483647 shows as 2147483648 instead of
        // overflowing an int.
        const int64_t shown =
            int64_t{store != nullptr ? save::ReadInt(*store, save::LevelNumber) : 0} + 1;
        label->SetText("LEVEL  " + std::to_string(shown));
    }
    Show(InGameUI, false);
    Show(playUi, true);
    EnterScreen(Screen::Start);
}

void UiManager::EnterScreen(Screen screen) {
    screen_ = screen;
    Events(*this).Screen(ScreenName(screen));
}

// Ads, director and runner are each optional here; without them the panels, the Play flag and the
// screen still change.
void UiManager::startPlay() {
    if (EasyAdsManger* ads = EasyAdsManger::Instance.get())
        ads->BanerAdShow();
    Show(playUi, false);
    Show(InGameUI, true);
    if (Gameplay* director = Gameplay::Instance.get())
        director->startPlay();
    PlayerController* runner = PlayerController::instance.get();
    if (runner != nullptr) {
        if (PlayerAnimationManager* a = runner->playerAnimationManager.get())
            a->Init();
    }
    Play = true;
    if (runner != nullptr)
        runner->HealthAndAmmoRecheck();
    EnterScreen(Screen::Run);
}

void UiManager::ShowFinale() {
    Show(PowerBar, true);
    Show(Progrees, false);
    EnterScreen(Screen::Finale);
}

void UiManager::win() {
    if (EasyAdsManger* ads = EasyAdsManger::Instance.get())
        ads->InterstitialAdShow();
    Show(winUi, true);
    const engine::Image* health = HealthBar.get();
    const engine::Image* ammo = AmmoBar.get();
    // The rank comes from the bars as last filled, not from the runner's own numbers. Both must be
    // exactly full: a fill of 0.99, or a missing bar, gives "PRO".
    const bool flawless = health != nullptr && ammo != nullptr && health->fillAmount() == 1.f &&
                          ammo->fillAmount() == 1.f;
    if (engine::Text* rank = RankText.get())
        rank->SetText(flawless ? "HACKER" : "PRO");
    if (engine::Image* badge = RankImage.get())
        badge->sprite = flawless ? Hacker : Pro;
    EnterScreen(Screen::Won);
}

void UiManager::loose() {
    // The ladder running dry loses at once and the dying it starts loses again at its end:
    // one lost run is one lose screen and one end of a game.
    if (lost_)
        return;
    // Set before the calls below, so a loss raised from inside them also returns early. Nothing in
    // this class clears it.
    lost_ = true;
    if (EasyAdsManger* ads = EasyAdsManger::Instance.get())
        ads->InterstitialAdShow();
    Show(looseUi, true);
    EnterScreen(Screen::Lost);
}

int UiManager::getCurrentLevel() const {
    const engine::KeyValueStore* store = engine().store();
    return store != nullptr ? save::ReadInt(*store, save::CurrentLevel) : 0;
}

void UiManager::next() {
    if (engine::KeyValueStore* store = engine().store()) {
        const int c = getCurrentLevel();
        // The layout index wraps while the level count keeps growing: from 28 and 28 the store
        // goes to 0 and 29, and the label then reads 30. Both are written before the reload
        // because the new scene's OnStart reads the count.
        save::WriteInt(*store, save::CurrentLevel, c < 28 ? c + 1 : 0);
        const int n = save::ReadInt(*store, save::LevelNumber);
        // A hand-edited count at the top of the range stays there rather than wrap negative.
        save::WriteInt(*store, save::LevelNumber, n < INT32_MAX ? n + 1 : n);
    }
    ReloadActiveScene();
}

// Writes nothing, so the same layout index and level number apply again, and coins already saved
// by CoinsAdd stay.
void UiManager::retry() {
    ReloadActiveScene();
}

void UiManager::ReloadActiveScene() {
    engine::SceneManager& scenes = engine().scenes();
    scenes.Load(scenes.activeIndex());
}

void UiManager::newCollected(engine::Vector3 pos, float value) {
    if (!coinadder.valid())
        return;
    engine::SceneObject& label = scene().Instantiate(coinadder, &transform());
    const engine::SceneObject* cameraObject = MainCamera.get();
    // With no camera the label keeps the position its template gave it.
    const engine::Camera* camera =
        cameraObject != nullptr ? cameraObject->GetComponent<engine::Camera>() : nullptr;
    if (auto* rect = label.GetComponent<engine::UiRect>(); rect != nullptr && camera != nullptr) {
        const engine::Vector3 screen = camera->WorldToScreenPoint(pos);
        // Behind the camera there is no point to show it at; the label still pays.
        if (screen.z > 0.f && std::isfinite(screen.x) && std::isfinite(screen.y))
            rect->SetScreenPosition({screen.x, screen.y});
    }
    if (auto* controller = label.GetComponent<MultiTextController>())
        controller->setData(value);
}

void UiManager::Rate() {
    if (auto* links = engine().Find<engine::LinkOpener>()) {
        links->Open(std::string(kApplicationPagePrefix) + std::string(ApplicationId()));
    }
}

void UiManager::more() {
    if (auto* links = engine().Find<engine::LinkOpener>())
        links->Open(kDeveloperPageUrl);
}

void UiManager::HealthBarFill(float i) {
    if (engine::Image* bar = HealthBar.get())
        bar->SetFillAmount(i);
}

void UiManager::AmmoBarFill(float i) {
    if (engine::Image* bar = AmmoBar.get())
        bar->SetFillAmount(i);
}

void UiManager::FormatCoins(float coins, std::string& out) {
    // Large enough for any float: the greatest has 39 digits, plus a sign and the terminator.
    // Examples: 12.9 gives "12", -3.7 gives "-3", and NaN or infinity gives "0".
    char digits[64];
    // Adding 0 turns the -0 of a truncated small negative into 0.
    const double whole = std::isfinite(coins) ? std::trunc(static_cast<double>(coins)) + 0.0 : 0.0;
    // Every pickup redraws the balance. A whole number that fits a 64-bit integer has the same
    // digits printed as an integer, without a float format's cost; only larger ones need it.
    if (std::fabs(whole) < 0x1p63) {
        const auto end =
            std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(whole)).ptr;
        out.assign(digits, end);
        return;
    }
    std::snprintf(digits, sizeof digits, "%.0f", whole);
    out.assign(digits);
}

void UiManager::CoinsAdd(float i) {
    engine::KeyValueStore* store = engine().store();
    // One batch: another process adding coins cannot slip in between the read and the write,
    // and a pickup pays for one commit instead of three transactions.
    std::optional<engine::KeyValueStore::Batch> batch;
    // Lives until the function returns, so the read-back for the credit report falls inside it
    // too.
    if (store != nullptr)
        batch.emplace(*store);
    // Starts from the store, not from Coin, because the shop spends from the same balance. With
    // Coin at 100 and 40 spent there, a pickup of 5 gives 65, not 105.
    Coin = (store != nullptr ? save::ReadCoins(*store) : 0.f) + i;
    if (engine::Text* label = CoinText.get()) {
        FormatCoins(Coin, coinScratch_);
        label->SetText(coinScratch_);
    }
    if (store == nullptr)
        return;
    save::WriteCoins(*store, Coin);
    if (i != 0.f)
        Events(*this).Credit(i, save::ReadCoins(*store));
}

// The shop is no Screen value: screen_ stays as it was, which lets ShopExit report the screen the
// player returns to.
void UiManager::ShopBtn() {
    Show(MainCamera, false);
    Show(ShopCamera, true);
    Events(*this).Screen("shop");
}

void UiManager::ShopExit() {
    Show(MainCamera, true);
    Show(ShopCamera, false);
    Events(*this).Screen(ScreenName(screen_));
    if (PlayerController* runner = PlayerController::instance.get())
        runner->HealthAndAmmoRecheck();
}

void UiManager::PlayRewardVideo() {
    EasyAdsManger* ads = EasyAdsManger::Instance.get();
    if (ads == nullptr || !ads->CanShowRewardedAd()) {
        engine::Log::Info("Ad not loadid");
        return;
    }
    // Subscribed before the video is shown, so a completion raised during that call is not missed.
    // A second press while one is waiting adds no handler, which would pay twice.
    if (!EasyAdsManger::CompleteRewardedAdToEarnCoins.IsSubscribed(rewardSubscription_)) {
        rewardSubscription_ = EasyAdsManger::CompleteRewardedAdToEarnCoins.Subscribe(
            *this, &UiManager::OnCompleteRewardedAdToEarnCoins);
    }
    ads->ShowRewardedAdToEarnCoins();
}

void UiManager::OnCompleteRewardedAdToEarnCoins() {
    // Dropped before paying, so one subscription pays once; the next press subscribes afresh.
    EasyAdsManger::CompleteRewardedAdToEarnCoins.Unsubscribe(rewardSubscription_);
    rewardSubscription_ = 0;
    const int n = engine().random().Range(500, 3000);
    CoinsAdd(static_cast<float>(n));
    if (engine::SceneObject* panel = Reward.get()) {
        // Only the first child with a text in it or below it is changed. This comes before the
        // panel is switched on, so it does not appear with an earlier amount.
        for (engine::Transform* child : panel->transform().children()) {
            if (auto* label = child->gameObject().GetComponentInChildren<engine::Text>(true)) {
                label->SetText("+" + std::to_string(n));
                break;
            }
        }
        panel->SetActive(true);
    }
}

}  // namespace game
