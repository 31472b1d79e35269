/*
 * Runs the game in memory for tests, with fakes at its edges. GameFixture hands the engine a
 * store, a fake ad service and an event log, then loads two scenes: the first holds the ad
 * manager, the second the interface, runner and sound. Tests drive the game through its
 * singletons, Touch() and Frame(), then read the counters in the fake ads and the text lines in
 * the log. The ad manager's game count and events are static and shared by all fixtures in a
 * process, so they are reset at construction, and the events again at destruction.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Runtime.h"
#include "content/Figures.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/GameEvents.h"
#include "game/ads/EasyAdsManger.h"
#include "game/combat/ForAnimationEvent.h"
#include "game/player/BodyPartController.h"
#include "game/player/PlayerAnimationManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerFinancialStateManager.h"
#include "game/player/SoundManger.h"
#include "game/ui/MultiTextController.h"
#include "game/ui/UiManager.h"

namespace gametest {

// Ads that are ready whenever asked, and count what the game did with them. A rewarded video
// ends when the test says how: Complete() or Skip().
class FakeAds final : public engine::AdService {
  public:
    // Cleared by a test to play an ad that has not loaded: the show call then does nothing and its
    // counter stays put.
    bool interstitialReady = true;
    bool rewardedReady = true;
    int interstitialsShown = 0;
    int rewardedShown = 0;
    int bannersShown = 0;

    void ShowBanner(engine::BannerPosition) override { ++bannersShown; }
    void HideBanner() override {}
    // True from the first banner on, since HideBanner() does nothing here.
    bool bannerVisible() const override { return bannersShown > 0; }
    engine::BannerPosition bannerPosition() const override {
        return engine::BannerPosition::Bottom;
    }
    void RequestInterstitial() override {}
    bool IsInterstitialReady() const override { return interstitialReady; }
    void ShowInterstitial() override {
        if (interstitialReady)
            ++interstitialsShown;
    }
    void RequestRewardedVideo() override {}
    bool IsRewardedVideoReady() const override { return rewardedReady; }
    void ShowRewardedVideo() override {
        if (rewardedReady)
            ++rewardedShown;
    }
    SubscriptionId SubscribeRewardedVideoCompleted(RewardedHandler handler) override {
        // The handler is stored under the current id, and the return below then moves the counter
        // on, so ids are never reused within one fake.
        subscribers.push_back({next, std::move(handler)});
        return next++;
    }
    // False for an id that is unknown or already removed.
    bool UnsubscribeRewardedVideoCompleted(SubscriptionId id) override {
        return std::erase_if(subscribers, [id](const auto& s) { return s.first == id; }) > 0;
    }
    bool IsShowingOverlay() const override { return false; }
    engine::AdOverlayState overlay() const override {
        // Whatever was shown last counts as up, so the game reports it as shown.
        engine::AdOverlayState s;
        s.kind = rewardedShown > 0 ? engine::AdOverlayKind::RewardedVideo
                                   : engine::AdOverlayKind::Interstitial;
        return s;
    }
    void CloseOverlay() override {}

    // A video watched to the end: every subscriber as it stood hears it once.
    void Complete() {
        // Handlers may subscribe or unsubscribe while they run, which would invalidate iterators
        // into the live vector, so the loop walks a copy.
        const auto snapshot = subscribers;
        for (const auto& s : snapshot) {
            // A subscriber removed by an earlier handler in this pass is no longer in the live
            // list and is passed over. One added during the pass is not in the copy and waits for
            // the next Complete().
            if (std::any_of(subscribers.begin(), subscribers.end(),
                            [&](const auto& x) { return x.first == s.first; }))
                s.second("fake", "rewarded");
        }
    }
    // Kept in order of subscription, which is also the order Complete() calls them in.
    std::vector<std::pair<SubscriptionId, RewardedHandler>> subscribers;
    // Starts at 1, so 0 is never a live id and a test can use it for "none".
    SubscriptionId next = 1;
};

// Everything the game told, one line each ("credit 37 37", "screen won").
class EventLog final : public game::GameEvents {
  public:
    void Contact(std::string_view tag) override { Add("contact " + std::string(tag)); }
    void Label(std::string_view text) override { Add("label " + std::string(text)); }
    void Credit(float amount, float balance) override {
        Add("credit " + Num(amount) + " " + Num(balance));
    }
    // The last argument is left out of the line, so expected text has the key and price alone:
    // "purchase", key, price.
    void Purchase(std::string_view key, float price, float) override {
        Add("purchase " + std::string(key) + " " + Num(price));
    }
    void Equip(std::string_view key, int index) override {
        Add("equip " + std::string(key) + " " + std::to_string(index));
    }
    void Screen(std::string_view name) override { Add("screen " + std::string(name)); }
    void Ad(std::string_view kind, std::string_view action) override {
        Add("ad " + std::string(kind) + " " + std::string(action));
    }
    void Anim(std::string_view name) override { Add("anim " + std::string(name)); }
    void Shot(std::string_view by) override { Add("shot " + std::string(by)); }
    void Hit(std::string_view by, std::string_view tag) override {
        Add("hit " + std::string(by) + " " + std::string(tag));
    }
    void Death(std::string_view who, std::string_view cause) override {
        Add("death " + std::string(who) + " " + std::string(cause));
    }
    // Lines that start with `prefix`.
    int CountStarting(const std::string& prefix) const {
        // rfind with start 0 can match at the very beginning only, which makes it a prefix test
        // that does not search the rest of the line.
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [&](const auto& l) { return l.rfind(prefix, 0) == 0; }));
    }
    // Compares whole lines, so "ad interstitial" does not count "ad interstitial skipped";
    // CountStarting() does.
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    std::vector<std::string> lines;

  private:
    // Drops the fraction towards zero: 37.9 is logged as "37" and -0.5 as "0". Differences below
    // one unit cannot be seen in the log.
    static std::string Num(float v) { return std::to_string(static_cast<int>(v)); }
    void Add(std::string line) { lines.push_back(std::move(line)); }
};

// A run scene cut down to what the runner's contacts, the screens and the ads reach: the
// persistent ad manager, the interface with its bars and panels, the runner with its figure,
// the sound player. No road: the director stays idle.
class GameFixture {
  public:
    explicit GameFixture(uint64_t seed = 3)
        : runtime(Config(seed), engine::AdMode::Simulated),
          store(engine::KeyValueStore::OpenInMemory()) {
        // Static, so without this a count left by an earlier test would shift the ad cycle of this
        // one.
        game::EasyAdsManger::gameCount = 0;
        ClearAdEvents();
        // The engine is given plain pointers here and below; the fixture keeps ownership. They are
        // set before the first load so that components can already find them while the scenes are
        // built.
        engine().SetStore(store.get());
        engine().Provide<engine::AdService>(&ads);
        engine().Provide<game::GameEvents>(&events);
        engine().scenes().SetBuildList({
            [](engine::Scene& s) { s.CreateObject("ads").AddComponent<game::EasyAdsManger>(); },
            [this](engine::Scene& s) { Build(s); },
        });
        // The ad manager's scene goes first, so the manager already exists when Build() fills the
        // second scene, as it does after a later reload of that scene.
        engine().LoadNow(0);
        engine().LoadNow(1);
    }
    // Members die in reverse order, so the log, the ads and the store go before the runtime that
    // points at them. Clearing the scene here takes its components down while those are still
    // alive.
    ~GameFixture() {
        // The ad manager outlives scene loads, not the test; nor do the events' subscribers.
        engine().scene().Clear();
        ClearAdEvents();
    }

    engine::Engine& engine() { return runtime.engine(); }
    engine::Scene& scene() { return engine().scene(); }
    // One frame is a sixtieth of a second, so Frame(60) advances the game by one second and
    // Frame(120) by two.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i)
            engine().Frame(1.f / 60.f);
    }
    // These three look the singleton up on each call, so they follow a reload of the scene. The
    // pointer is not checked: the object must exist.
    game::UiManager& ui() { return *game::UiManager::instance.get(); }
    game::PlayerController& runner() { return *game::PlayerController::instance.get(); }
    game::EasyAdsManger& adManager() { return *game::EasyAdsManger::Instance.get(); }

    // An object under `parent` (a root when null) with that tag.
    engine::SceneObject& Make(const char* name, engine::SceneObject* parent,
                              std::string_view tag = "Untagged") {
        engine::SceneObject& o = scene().CreateObject(name, parent);
        o.SetTag(std::string(tag));
        return o;
    }
    // The touched object reports to the runner as the physics would.
    void Touch(engine::SceneObject& touched) {
        // The contact is handed straight to the runner, so no physics step or overlap is needed.
        // It is reported by collider, so an object without one is given a box first.
        auto* collider = touched.GetComponent<engine::Collider>();
        if (collider == nullptr)
            collider = &touched.AddComponent<engine::BoxCollider>(engine::Vector3::One());
        runner().OnTriggerContact(*collider);
    }

    // Declared first and therefore destroyed last; keep it above the store, ads and events it is
    // given pointers to.
    app::Runtime runtime;
    std::unique_ptr<engine::KeyValueStore> store;
    FakeAds ads;
    EventLog events;
    // Owned by the scene, not by the fixture. Build() sets these three anew whenever it runs, so
    // copies taken before a reload must not be used after it.
    engine::SceneObject* body = nullptr;
    engine::Animator* animator = nullptr;
    engine::AudioSource* audio = nullptr;

  private:
    // Walks pointers because a braced list of the events themselves would hold copies, and
    // clearing those would leave the static ones as they were.
    static void ClearAdEvents() {
        for (game::AdEvent* e : {&game::EasyAdsManger::CompleteRewardedAdToEarnCoins,
                                 &game::EasyAdsManger::CompleteRewardedAdToEarnPower,
                                 &game::EasyAdsManger::CompleteRewardedAdToRecoverLostGame})
            e->Clear();
    }
    static engine::EngineConfig Config(uint64_t seed) {
        engine::EngineConfig c;
        c.seed = seed;
        return c;
    }

    // Runs at every load of the second scene, not just the first, so it must set up everything
    // from nothing.
    void Build(engine::Scene& s) {
        engine::UiBuilder b(s);
        engine::SceneObject& canvas = b.Screen("Canvas");
        auto& ui = s.CreateObject("UiManager", &canvas).AddComponent<game::UiManager>();
        ui.gameObject().AddComponent<engine::UiRect>().Stretch();
        const engine::UiPlace box = engine::UiPlace::At({0.5f, 0.5f}, {100, 40});
        // Panels start switched off; the caller turns on what should show at the start, which is
        // the progress panel alone.
        const auto panel = [&](const char* name) {
            engine::SceneObject& p = b.Panel(canvas, name, box);
            p.SetActive(false);
            return engine::Ref<engine::SceneObject>(&p);
        };
        ui.playUi = panel("play");
        ui.winUi = panel("win");
        ui.looseUi = panel("lose");
        ui.InGameUI = panel("hud");
        ui.PowerBar = panel("power");
        ui.Progrees = panel("progress");
        ui.Progrees->SetActive(true);
        ui.Reward = panel("reward");
        b.AddLabel(*ui.Reward.get(), "reward text", box, "");
        ui.LevelNo = &b.AddLabel(canvas, "level", box, "");
        ui.CoinText = &b.AddLabel(canvas, "coins", box, "");
        ui.RankText = &b.AddLabel(canvas, "rank", box, "");
        ui.HealthBar = &b.AddImage(canvas, "health", box, engine::Color::White());
        ui.AmmoBar = &b.AddImage(canvas, "ammo", box, engine::Color::White());
        ui.RankImage = &b.AddImage(canvas, "badge", box, engine::Color::White());
        ui.FireButon = &b.AddButton(canvas, "fire", box, engine::Color::White(), "FIRE", {});
        ui.Hacker = std::make_shared<engine::Texture>();
        ui.Pro = std::make_shared<engine::Texture>();
        // The template holds a function, so each label made from it gets its own Text, wired to
        // its own controller.
        ui.coinadder = engine::Template("label", [](engine::Scene& sc) -> engine::SceneObject& {
            engine::SceneObject& label = sc.CreateObject("label");
            label.AddComponent<engine::UiRect>();
            auto& controller = label.AddComponent<game::MultiTextController>();
            controller.text = &label.AddComponent<engine::Text>();
            return label;
        });
        engine::SceneObject& cam = s.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        cam.transform().SetPosition({0, 4, -6});
        ui.MainCamera = &cam;

        // The figure is a child: animator, animation events and body parts sit on "Body", while
        // the managers and the controller sit on the parent. The camera is built earlier because
        // the controller is given it below.
        engine::SceneObject& player = s.CreateObject("Player");
        body = &s.CreateObject("Body", &player);
        animator = &body->AddComponent<engine::Animator>(content::RunnerController());
        body->AddComponent<game::ForAnimationEvent>();
        body->AddComponent<game::BodyPartController>();
        player.AddComponent<game::PlayerAnimationManager>();
        auto& ladder = player.AddComponent<game::PlayerFinancialStateManager>();
        ladder.statusText = &s.CreateObject("status", &player).AddComponent<engine::WorldText>();
        player.AddComponent<game::PlayerController>().mainCamera =
            cam.GetComponent<engine::Camera>();

        engine::SceneObject& sound = s.CreateObject("Sound");
        audio = &sound.AddComponent<engine::AudioSource>();
        auto& sounds = sound.AddComponent<game::SoundManger>();
        // Pairs the address of each clip field with a name so that one loop fills all three. The
        // sound is 64 equal samples of 0.1, short but not silent.
        for (auto [clip, name] : {std::pair{&sounds.Cash, "cash"},
                                  std::pair{&sounds.Trash, "trash"}, std::pair{&sounds.Win, "win"}})
            *clip = std::make_shared<engine::AudioClip>(name, std::vector<float>(64, 0.1f));
    }
};

}  // namespace gametest
