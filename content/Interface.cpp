/*
 * Builds the game's whole interface as one tree under a single root: start screen, play HUD, end
 * dialogs and pause panel. BuildInterface puts the UiManager and the InterfaceDirectory on the
 * root first, and the builders then fill in their fields with the widgets they make and hook the
 * buttons to the manager's operations. Small components do the work of each frame: moving the
 * timing marker, keeping the gauge over the runner, filling the progress bar and holding the
 * trigger. Buttons also carry their operation's name, so the directory can find a usable one by
 * name or pick the main one of the moment.
 */
#include "content/Interface.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "content/UiArt.h"
#include "engine/Engine.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/combat/BarMeter.h"
#include "game/core/Element.h"
#include "game/core/Gameplay.h"
#include "game/core/Level.h"
#include "game/core/Tags.h"
#include "game/player/PlayerController.h"
#include "game/ui/MultiTextController.h"
#include "game/ui/UiManager.h"

namespace content {

// The outline repeats the value of kInk, declared further down; change both together or captions
// and floating labels will no longer match.
engine::UiTextStyle Caption(float size, engine::Color color) {
    return engine::UiTextStyle(size, color).Outlined(engine::Color::FromBytes(24, 26, 44, 255));
}

// Only labels the button with a name for InterfaceDirectory::Find; it adds no listener, so the
// action has to be hooked up separately. The same button comes back, which lets calls be chained.
engine::Button& Bind(engine::Button& button, const char* operation) {
    button.gameObject().AddComponent<ButtonOperation>().operation = operation;
    return button;
}

engine::Button& PillButton(engine::UiBuilder& ui, engine::SceneObject& parent, const char* name,
                           const engine::UiPlace& place, engine::Color color, const char* caption,
                           float size) {
    engine::Button& button = ui.AddButton(parent, name, place, color, caption, Caption(size));
    // The rounded shape is just a sprite put on the button's own image; if there is no image, the
    // button is returned as it was made.
    if (auto* image = button.GetComponent<engine::Image>())
        image->sprite = SharedUiArt().pill;
    return button;
}

// `size` sets the dollar sign and not the disc, whose extent comes from `place`, so callers pass
// matching values: for a 56 wide coin the sign is 56 * 0.68, about 38. The disc takes no presses,
// so it does not block what lies beneath it.
engine::Image& CoinIcon(engine::UiBuilder& ui, engine::SceneObject& parent,
                        const engine::UiPlace& place, float size) {
    engine::Image& coin =
        ui.AddImage(parent, "coin", place, engine::Color::FromBytes(255, 206, 60, 255));
    coin.sprite = SharedUiArt().disc;
    coin.raycastTarget = false;
    ui.AddLabel(coin.gameObject(), "sign", engine::UiPlace::Fill(), "$",
                Caption(size * 0.68f, engine::Color::FromBytes(150, 100, 0, 255)));
    return coin;
}

namespace {

using engine::Color;
using engine::UiPlace;
using engine::UiTextStyle;
using engine::Vector2;

// The banner strip takes the bottom 96 reference pixels while it is up; every control stays
// clear above it.
constexpr float kBannerClear = 130.f;

const Color kInk = Color::FromBytes(24, 26, 44, 255);
const Color kGold = Color::FromBytes(255, 206, 60, 255);
const Color kGreen = Color::FromBytes(60, 200, 100, 255);
const Color kOrange = Color::FromBytes(255, 140, 40, 255);
const Color kPurple = Color::FromBytes(150, 90, 230, 255);
const Color kNavy = Color::FromBytes(34, 40, 74, 240);
const Color kDim = Color(0.f, 0.f, 0.f, 0.55f);
const Color kTrack = Color(0.08f, 0.09f, 0.16f, 0.7f);

// The first T on the owner's object, kept and looked up again only once it is gone: a widget
// that asked its object for a neighbour every frame paid a search of the object's components.
template <class T>
T* Neighbour(const engine::Component& owner, engine::Ref<T>& kept) {
    // A reference whose component is gone yields null here, which leads to a fresh search.
    if (T* t = kept.get())
        return t;
    T* t = owner.GetComponent<T>();
    // A failed search is stored as null, so the next call searches again and a component added
    // later is still found.
    kept = engine::Ref<T>(t);
    return t;
}

// The marker's local x is what the bar reads; this puts it on screen along the bar.
class MarkerFollow final : public engine::Component {
  public:
    // Must equal the width of the bar the marker runs along, since local x counts in bar widths
    // from the centre: -0.5 lands at -300 and 0.5 at 300 on a 600 wide bar.
    float barWidth = 600.f;
    void OnFrame() override {
        // Only x is written, so the height the marker was laid out at is kept.
        if (auto* rect = Neighbour(*this, rect_))
            rect->anchoredPosition.x = transform().localPosition().x * barWidth;
    }

  private:
    engine::Ref<engine::UiRect> rect_;
};

// Keeps a widget over a point of the 3D scene (the ladder's fill over the runner's head).
class ScreenFollow final : public engine::Component {
  public:
    // Both references are set by the builder after the component is added; while either is empty
    // the widget stays where it is.
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::Camera> camera;
    void OnFrame() override {
        engine::SceneObject* t = target.get();
        engine::Camera* c = camera.get();
        auto* rect = Neighbour(*this, rect_);
        if (t == nullptr || c == nullptr || rect == nullptr)
            return;
        // A point behind the camera also projects to some x and y, so a depth of zero or less is
        // skipped and the widget keeps its last place.
        const engine::Vector3 screen = c->WorldToScreenPoint(t->transform().position());
        if (screen.z > 0.f)
            rect->SetScreenPosition({screen.x, screen.y});
    }

  private:
    engine::Ref<engine::UiRect> rect_;
};

// How far along the road to the finish the runner is, as the fill of the progress bar.
class LevelProgress final : public engine::Component {
  public:
    void OnFrame() override {
        game::Gameplay* director = game::Gameplay::Instance.get();
        game::Level* level = director != nullptr ? director->GetLevel() : nullptr;
        auto* fill = Neighbour(*this, fill_);
        if (level == nullptr || fill == nullptr)
            return;
        // Zero means the finish is not known yet. The search through the scene is done once and
        // its result kept, because it would be costly in every frame. The distance comes from the
        // GroupElement on the finish line's parent; without a line, a parent or that component,
        // the length of the level serves instead.
        if (finish_ <= 0.f) {
            const engine::SceneObject* line = scene().FindWithTag(game::tags::Finish);
            const auto* anchor = line != nullptr && line->parent() != nullptr
                                     ? line->parent()->GetComponent<game::GroupElement>()
                                     : nullptr;
            finish_ = anchor != nullptr ? anchor->Position() : level->Length();
        }
        // The fill is distance travelled over distance to the finish, so 50 of 200 gives 0.25. The
        // test keeps a level of no length from dividing by zero.
        fill->SetFillAmount(finish_ > 0.f ? level->GlobalTravelDistance() / finish_ : 0.f);
    }

  private:
    float finish_ = 0.f;
    engine::Ref<engine::Image> fill_;
};

// The fire button is held, not clicked: a press on it (or Ctrl, the desktop's fire key) holds
// the runner's trigger down until it is let go.
class FireHold final : public engine::Component {
  public:
    // The name is looked up once here, and the frames after it use the id.
    void OnStart() override { key_ = engine().input().FindButton("Fire1"); }
    void OnFrame() override {
        auto* button = Neighbour(*this, button_);
        const bool key = engine().input().GetButton(key_);
        // The key counts only while the button exists and is interactable, so disabling the button
        // also silences the key. It also lets go of a trigger already held, since `held` then
        // turns false.
        const bool held = button != nullptr && button->interactable() &&
                          (button->state() == engine::Button::State::Pressed || key);
        // The runner is told of changes only: one FireButton when the hold begins and one
        // FireOffButton when it ends, however many frames lie between.
        if (held == held_)
            return;
        held_ = held;
        if (game::PlayerController* runner = game::PlayerController::instance.get())
            held ? runner->FireButton() : runner->FireOffButton();
    }

  private:
    engine::ButtonId key_ = engine::kNoButton;
    bool held_ = false;
    engine::Ref<engine::Button> button_;
};

// A button's action: the manager's operation, for as long as the manager lives.
std::function<void()> Call(game::UiManager& manager, void (game::UiManager::*operation)()) {
    // The lambda holds a Ref rather than the reference it was given, so a button that outlives the
    // manager does nothing when clicked instead of calling into a dead object.
    return [self = engine::Ref<game::UiManager>(&manager), operation] {
        if (game::UiManager* m = self.get())
            (m->*operation)();
    };
}

// Returns the card, on which the caller places its widgets, and not the screen around it. The
// dimming layer is the card's sibling, so to show or hide the dialog use the card's parent();
// switching the card alone would leave the dim behind.
engine::SceneObject& Dialog(engine::UiBuilder& ui, engine::SceneObject& parent, const char* name,
                            Vector2 size, Vector2 at) {
    engine::SceneObject& screen = ui.Panel(parent, name, UiPlace::Fill());
    ui.AddImage(screen, "dim", UiPlace::Fill(), kDim);
    engine::Image& card = ui.AddImage(screen, "card", UiPlace::At({0.5f, 0.5f}, size, at), kNavy);
    card.sprite = SharedUiArt().panel;
    return card.gameObject();
}

// A bar: a dark track with a fill over it, both round-ended.
engine::Image& Bar(engine::UiBuilder& ui, engine::SceneObject& parent, const char* name,
                   const UiPlace& place, Color color) {
    // The track carries the name and the place, but the fill is what comes back, as that is what
    // changes with the value. Code that moves or hides the whole bar has to go through the fill's
    // parent. The fill is inset by 3, which leaves a rim of the track visible.
    engine::Image& track = ui.AddImage(parent, name, place, kTrack);
    track.sprite = SharedUiArt().pill;
    engine::Image& fill = ui.AddImage(track.gameObject(), "fill", UiPlace::Fill(3.f), color);
    fill.sprite = SharedUiArt().pill;
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    return fill;
}

// Fills in the manager's start-screen fields and the directory's play button. Places are given
// from an anchor, where {0.5, 1} is the middle of the top edge, so negative offsets there go down.
// The screen is left active, unlike the dialogs, which are hidden once built.
void BuildStart(engine::UiBuilder& ui, engine::SceneObject& root, game::UiManager& manager,
                InterfaceDirectory& keys) {
    engine::SceneObject& start = ui.Panel(root, "playUi", UiPlace::Fill());
    manager.playUi = &start;
    ui.AddLabel(start, "title", UiPlace::At({0.5f, 1.f}, {660, 130}, {0, -220}), "COIN ROAD",
                Caption(104, kGold));
    ui.AddLabel(start, "tagline", UiPlace::At({0.5f, 1.f}, {660, 50}, {0, -320}),
                "Grab the cash. Dodge the red doors.", Caption(34));
    manager.LevelNo = &ui.AddLabel(start, "LevelNo", UiPlace::At({0.5f, 1.f}, {500, 90}, {0, -400}),
                                   "LEVEL  1", Caption(64));
    keys.play = &Bind(PillButton(ui, start, "play", UiPlace::At({0.5f, 0.f}, {440, 140}, {0, 300}),
                                 kGreen, "PLAY", 76),
                      "startPlay");
    keys.play->AddListener(Call(manager, &game::UiManager::startPlay));
    engine::Button& video =
        Bind(PillButton(ui, start, "free coins", UiPlace::At({1.f, 1.f}, {250, 80}, {-20, -116}),
                        kPurple, "FREE COINS", 34),
             "PlayRewardVideo");
    ui.AddLabel(video.gameObject(), "ad tag", UiPlace::At({0.f, 1.f}, {60, 30}, {-4, 8}), "AD",
                Caption(24, kGold));
    // The three small buttons are 190 wide and stand 220 apart, which leaves gaps of 30.
    engine::Button& shop =
        Bind(PillButton(ui, start, "shop", UiPlace::At({0.5f, 0.f}, {190, 90}, {-220, 175}),
                        kOrange, "SHOP", 40),
             "ShopBtn");
    engine::Button& rate =
        Bind(PillButton(ui, start, "rate", UiPlace::At({0.5f, 0.f}, {190, 90}, {0, 175}), kGold,
                        "RATE", 40),
             "Rate");
    engine::Button& more =
        Bind(PillButton(ui, start, "more", UiPlace::At({0.5f, 0.f}, {190, 90}, {220, 175}),
                        Color::FromBytes(70, 160, 240, 255), "MORE", 40),
             "more");
    video.AddListener(Call(manager, &game::UiManager::PlayRewardVideo));
    shop.AddListener(Call(manager, &game::UiManager::ShopBtn));
    rate.AddListener(Call(manager, &game::UiManager::Rate));
    more.AddListener(Call(manager, &game::UiManager::more));
}

void BuildTimingBar(engine::UiBuilder& ui, engine::SceneObject& hud, game::UiManager& manager) {
    // Shared by the bar and its marker, so the marker's travel always spans the bar.
    constexpr float kWidth = 600.f;
    engine::Image& bar = ui.AddImage(
        hud, "PowerBar", UiPlace::At({0.5f, 0.f}, {kWidth, 64}, {0, 360}), Color::White());
    bar.sprite = SharedUiArt().powerBar;
    // The bar takes no presses of its own: the tap anywhere is the bar's.
    bar.raycastTarget = false;
    engine::SceneObject& object = bar.gameObject();
    // The swing first, with the marker its first child, as the bar reads them.
    engine::SceneObject& swing = ui.Panel(object, "swing", UiPlace::Fill());
    engine::Image& marker =
        ui.AddImage(swing, "marker", UiPlace::At({0.5f, 0.5f}, {22, 104}), Color::White());
    marker.sprite = SharedUiArt().pill;
    marker.raycastTarget = false;
    ui.AddImage(marker.gameObject(), "core", UiPlace::Fill(5.f), kInk).raycastTarget = false;
    // The clip moves the marker's transform and this turns that into a place on the bar; without
    // it the swing would not follow the bar's width.
    marker.gameObject().AddComponent<MarkerFollow>().barWidth = kWidth;
    // Edge to edge and back in 1.4 s: the hit band is a little over half the swing.
    static const auto clip = engine::AnimationClip::Make(
        "PowerBar swing", 1.4f, true,
        {engine::Track::Position(
            "marker", {{0.f, {-0.5f, 0, 0}}, {0.7f, {0.5f, 0, 0}}, {1.4f, {-0.5f, 0, 0}}})});
    // The player sits on the swing because the track's path "marker" is taken from there; renaming
    // the marker means changing the path too. At 0 s the marker is at the left end, at 0.7 s at
    // the right, and at 1.4 s back at the left.
    swing.AddComponent<engine::ClipPlayer>(clip, true);
    ui.AddLabel(object, "hint", UiPlace::At({0.5f, 1.f}, {600, 60}, {0, 60}), "TAP IN THE GREEN!",
                Caption(46));
    object.AddComponent<game::BarMeter>();
    // Hidden only once it is complete; the manager gets the whole object, hint included, to switch
    // on.
    object.SetActive(false);
    manager.PowerBar = &object;
}

// Returns the fill of the status gauge, which BuildInterface hands on to its caller. `gaugeAnchor`
// is the object in the 3D scene the gauge hangs over.
engine::Image& BuildHud(engine::UiBuilder& ui, engine::SceneObject& root, game::UiManager& manager,
                        InterfaceDirectory& keys, engine::SceneObject& mainCamera,
                        engine::SceneObject& gaugeAnchor) {
    engine::SceneObject& hud = ui.Panel(root, "InGameUI", UiPlace::Fill());
    manager.InGameUI = &hud;

    // Every bar first and their words after them: the interface is drawn in tree order, and
    // widgets of one texture in a row go to the screen together.
    engine::SceneObject& progress =
        ui.Panel(hud, "Progrees", UiPlace::At({0.5f, 1.f}, {400, 40}, {0, -110}));
    engine::Image& fill = Bar(ui, progress, "track", UiPlace::Fill(), kGreen);
    fill.SetFillAmount(0.f);
    fill.gameObject().AddComponent<LevelProgress>();
    manager.Progrees = &progress;
    // The manager gets the fills, not the tracks, so it can set the amounts directly.
    manager.HealthBar = &Bar(ui, hud, "HealthBar", UiPlace::At({0.f, 1.f}, {240, 32}, {100, -182}),
                             Color::FromBytes(235, 60, 70, 255));
    manager.AmmoBar =
        &Bar(ui, hud, "AmmoBar", UiPlace::At({0.f, 1.f}, {240, 32}, {100, -228}), kGold);
    // The ladder's fill, hanging under the status word over the runner's head.
    engine::Image& gauge = Bar(ui, hud, "status gauge", UiPlace::At({0.f, 0.f}, {130, 18}), kGold);
    // Placed on the track, the fill's parent, so that track and fill move together.
    auto& follow = gauge.gameObject().parent()->AddComponent<ScreenFollow>();
    follow.target = &gaugeAnchor;
    follow.camera = mainCamera.GetComponent<engine::Camera>();
    gauge.SetFillAmount(0.f);
    // A centred pivot puts the middle of the bar, rather than a corner, on the projected point.
    if (auto* rect = gauge.gameObject().parent()->GetComponent<engine::UiRect>())
        rect->pivot = {0.5f, 0.5f};
    ui.AddLabel(progress, "start", UiPlace::At({0.f, 0.5f}, {60, 40}, {-36, 0}), "GO", Caption(28));
    ui.AddLabel(progress, "end", UiPlace::At({1.f, 0.5f}, {80, 40}, {46, 0}), "FINISH",
                Caption(24, kGold));
    ui.AddLabel(hud, "hp", UiPlace::At({0.f, 1.f}, {70, 36}, {24, -180}), "HP",
                Caption(30, Color::FromBytes(255, 120, 120, 255)));
    ui.AddLabel(hud, "ammo", UiPlace::At({0.f, 1.f}, {70, 36}, {24, -226}), "AM",
                Caption(30, kGold));

    engine::Button& fire =
        ui.AddButton(hud, "FireButon", UiPlace::At({1.f, 0.f}, {180, 180}, {-36, kBannerClear}),
                     Color::FromBytes(235, 60, 60, 255), "FIRE", Caption(44));
    if (auto* image = fire.GetComponent<engine::Image>())
        image->sprite = SharedUiArt().disc;
    // Firing needs both press and release, so FireHold watches the button's state and no listener
    // is added. Bind below merely makes the button findable by name.
    fire.gameObject().AddComponent<FireHold>();
    Bind(fire, "FireButton");
    manager.FireButon = &fire;
    keys.fire = &fire;

    BuildTimingBar(ui, hud, manager);
    return gauge;
}

// For each dialog the manager gets the card's parent, so switching it takes the dimming along. All
// three are hidden as soon as they are built.
void BuildEndScreens(engine::UiBuilder& ui, engine::SceneObject& root, game::UiManager& manager,
                     InterfaceDirectory& keys) {
    const UiArt& art = SharedUiArt();

    engine::SceneObject& won = Dialog(ui, root, "winUi", {580, 720}, {0, 60});
    manager.winUi = won.parent();
    ui.AddLabel(won, "title", UiPlace::At({0.5f, 1.f}, {560, 90}, {0, -70}), "LEVEL COMPLETE!",
                Caption(56, kGold));
    engine::Image& badge = ui.AddImage(
        won, "RankImage", UiPlace::At({0.5f, 1.f}, {220, 220}, {0, -240}), Color::White());
    badge.sprite = art.pro;
    manager.RankImage = &badge;
    // Both badge sprites go to the manager, so it can change RankImage to suit the result; the
    // badge starts out as the second one.
    manager.Hacker = art.hacker;
    manager.Pro = art.pro;
    manager.RankText = &ui.AddLabel(
        won, "RankText", UiPlace::At({0.5f, 1.f}, {520, 100}, {0, -450}), "PRO", Caption(84));
    keys.next = &Bind(PillButton(ui, won, "next", UiPlace::At({0.5f, 0.f}, {380, 120}, {0, 30}),
                                 kGreen, "NEXT", 64),
                      "next");
    keys.next->AddListener(Call(manager, &game::UiManager::next));
    won.parent()->SetActive(false);

    engine::SceneObject& lost = Dialog(ui, root, "looseUi", {560, 520}, {0, 80});
    manager.looseUi = lost.parent();
    ui.AddLabel(lost, "title", UiPlace::At({0.5f, 1.f}, {520, 110}, {0, -90}), "YOU LOST",
                Caption(80, Color::FromBytes(255, 90, 90, 255)));
    ui.AddLabel(lost, "subtitle", UiPlace::At({0.5f, 1.f}, {520, 50}, {0, -190}),
                "So close. One more go?", Caption(36));
    keys.retry = &Bind(PillButton(ui, lost, "retry", UiPlace::At({0.5f, 0.f}, {380, 120}, {0, 70}),
                                  kOrange, "RETRY", 64),
                       "retry");
    keys.retry->AddListener(Call(manager, &game::UiManager::retry));
    lost.parent()->SetActive(false);

    // The first label under the panel shows what the video paid.
    engine::SceneObject& reward = Dialog(ui, root, "Reward", {480, 440}, {0, 80});
    manager.Reward = reward.parent();
    // Must stay ahead of the other labels, or the amount would be written over one of them.
    ui.AddLabel(reward, "amount", UiPlace::At({0.5f, 1.f}, {440, 120}, {0, -110}), "+0",
                Caption(96, kGold));
    ui.AddLabel(reward, "coins", UiPlace::At({0.5f, 1.f}, {440, 60}, {0, -200}), "FREE COINS!",
                Caption(44));
    engine::SceneObject* rewardPanel = reward.parent();
    keys.rewardClose =
        &Bind(PillButton(ui, reward, "collect", UiPlace::At({0.5f, 0.f}, {300, 110}, {0, 60}),
                         kGreen, "COLLECT", 50),
              "collect");
    // COLLECT just hides the panel; this listener adds no coins. It holds a Ref, so a click after
    // the panel is gone does nothing.
    keys.rewardClose->AddListener([panel = engine::Ref<engine::SceneObject>(rewardPanel)] {
        if (engine::SceneObject* p = panel.get())
            p->SetActive(false);
    });
    rewardPanel->SetActive(false);
}

// The PausePanel component goes on the root and not on the panel it shows, so it stays active
// while the panel is hidden.
void BuildPause(engine::UiBuilder& ui, engine::SceneObject& root, InterfaceDirectory& keys) {
    auto& pause = root.AddComponent<PausePanel>();
    engine::SceneObject& card = Dialog(ui, root, "pause", {460, 520}, {0, 80});
    pause.panel = card.parent();
    ui.AddLabel(card, "title", UiPlace::At({0.5f, 1.f}, {420, 90}, {0, -70}), "PAUSED",
                Caption(64));
    const engine::Ref<PausePanel> self(&pause);
    // Wraps a PausePanel method as a button action that first checks the component still exists,
    // as Call does for the manager.
    const auto action = [self](void (PausePanel::*fn)()) {
        return [self, fn] {
            if (PausePanel* p = self.get())
                (p->*fn)();
        };
    };
    Bind(PillButton(ui, card, "resume", UiPlace::At({0.5f, 1.f}, {360, 96}, {0, -190}), kGreen,
                    "RESUME", 46),
         "resume")
        .AddListener(action(&PausePanel::Resume));
    Bind(PillButton(ui, card, "restart", UiPlace::At({0.5f, 1.f}, {360, 96}, {0, -300}), kOrange,
                    "RESTART LEVEL", 40),
         "restart")
        .AddListener(action(&PausePanel::RestartLevel));
    Bind(PillButton(ui, card, "quit", UiPlace::At({0.5f, 1.f}, {360, 96}, {0, -410}),
                    Color::FromBytes(200, 70, 80, 255), "QUIT", 46),
         "quit")
        .AddListener(action(&PausePanel::Quit));
    // Hidden directly instead of through Resume, so building the interface leaves the engine's
    // pause state alone.
    pause.panel->SetActive(false);
    keys.pause = &pause;
}

// A recipe rather than an object: each run of the lambda makes a separate label. Both anchors sit
// at the bottom left corner, so the label has a fixed size of 240 by 80 and its position counts
// from there. The controller gets the text it writes to and two colours, red in subsData and gold
// in positData.
engine::Template FloatingLabel() {
    return engine::Template("coinadder", [](engine::Scene& scene) -> engine::SceneObject& {
        engine::SceneObject& label = scene.CreateObject("coinadder");
        auto& rect = label.AddComponent<engine::UiRect>();
        rect.anchorMin = rect.anchorMax = {0.f, 0.f};
        rect.sizeDelta = {240, 80};
        auto& text = label.AddComponent<engine::Text>();
        text.fontSize = 60;
        text.color = kGold;
        text.outlineColor = kInk;
        auto& controller = label.AddComponent<game::MultiTextController>();
        controller.text = &text;
        controller.subsData = Color::FromBytes(255, 70, 70, 255);
        controller.positData = kGold;
        return label;
    });
}

}  // namespace

// A panel that no longer exists counts as not shown. The test is of the panel's own switch, not
// that of its parents.
bool PausePanel::shown() const {
    const engine::SceneObject* p = panel.get();
    return p != nullptr && p->activeSelf();
}

// The engine is paused even if the panel is gone, so the two steps do not depend on each other;
// Resume undoes both in the same way.
void PausePanel::Pause() {
    if (engine::SceneObject* p = panel.get())
        p->SetActive(true);
    engine().SetPaused(true);
}

void PausePanel::Resume() {
    if (engine::SceneObject* p = panel.get())
        p->SetActive(false);
    engine().SetPaused(false);
}

// Resume comes first, so the panel is closed and the engine is running again before retry is
// called. With no manager alive, this does no more than resume.
void PausePanel::RestartLevel() {
    Resume();
    if (game::UiManager* manager = game::UiManager::instance.get())
        manager->retry();
}

void PausePanel::Quit() {
    engine().RequestQuit();
}

engine::Button* InterfaceDirectory::MainButton() const {
    // The order is the priority: if a dialog's button and PLAY are both usable, the dialog's wins.
    // Buttons on a hidden screen fail the active test, so the directory needs no record of which
    // screen is up.
    for (const engine::Ref<engine::Button>* b : {&next, &retry, &play}) {
        engine::Button* button = b->get();
        if (button != nullptr && button->interactable() && button->isActiveAndEnabled())
            return button;
    }
    return nullptr;
}

engine::Button* InterfaceDirectory::Find(std::string_view operation) const {
    // Several buttons may share an operation, so one that is hidden or disabled is passed over and
    // the search goes on. Null means that none can be pressed now.
    for (ButtonOperation* op : scene().FindObjectsOfType<ButtonOperation>()) {
        if (op->operation != operation)
            continue;
        auto* button = op->GetComponent<engine::Button>();
        if (button != nullptr && button->interactable() && button->isActiveAndEnabled())
            return button;
    }
    return nullptr;
}

// The order of the builders is also the drawing order, so the pause panel, built last, lies over
// the end dialogs. The returned parts point to objects owned by the scene and are of use only
// while those live.
InterfaceParts BuildInterface(engine::Scene& scene, engine::SceneObject& mainCamera,
                              engine::SceneObject& gaugeAnchor) {
    engine::UiBuilder ui(scene);
    engine::SceneObject& root = ui.Screen("Interface");
    auto& manager = root.AddComponent<game::UiManager>();
    auto& keys = root.AddComponent<InterfaceDirectory>();
    manager.MainCamera = &mainCamera;
    // A template, not a label in the scene: the manager holds it to make floating labels from.
    manager.coinadder = FloatingLabel();

    BuildStart(ui, root, manager, keys);
    InterfaceParts parts;
    parts.manager = &manager;
    parts.statusFill = &BuildHud(ui, root, manager, keys, mainCamera, gaugeAnchor);
    // The balance shows over every screen, top right.
    engine::Image& purse =
        ui.AddImage(root, "purse", UiPlace::At({1.f, 1.f}, {230, 72}, {-20, -24}), kTrack);
    purse.sprite = SharedUiArt().pill;
    CoinIcon(ui, purse.gameObject(), UiPlace::At({0.f, 0.5f}, {56, 56}, {8, 0}), 56);
    manager.CoinText =
        &ui.AddLabel(purse.gameObject(), "CoinText",
                     UiPlace::Span({0.f, 0.f}, {1.f, 1.f}, {-80, 0}, {30, 0}), "0", Caption(42));
    BuildEndScreens(ui, root, manager, keys);
    BuildPause(ui, root, keys);
    return parts;
}

}  // namespace content
