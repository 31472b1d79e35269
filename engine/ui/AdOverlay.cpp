/*
 * Builds the advertising overlay once and then keeps it in step with the ad service by polling.
 * OnCreate makes the banner strip and the panel hidden and holds them through Refs, and OnFrame
 * reads the service and switches them on or off. Nothing is pushed to the overlay: a press on the
 * close button goes to the service, and the panel comes down on a later OnFrame, once the service
 * stops reporting an overlay.
 */
#include "engine/ui/AdOverlay.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/services/AdService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiBuilder.h"

namespace engine {

namespace {

// A line of text centred on a point of its parent, as wide as the reference area allows.
UiPlace Line(float fontSize, Vector2 at = {}) {
    // The box is 1.6 times the font size tall, so size 30 gets 660 by 48; `at` shifts it from the
    // parent's centre.
    return UiPlace::At({0.5f, 0.5f}, {660, fontSize * 1.6f}, at);
}

}  // namespace

AdOverlay& CreateAdOverlay(Scene& scene, AdOverlayTexts texts) {
    SceneObject& root = UiBuilder(scene).Screen("AdOverlay");
    auto& overlay = root.AddComponent<AdOverlay>(std::move(texts));
    scene.MarkPersistent(&root);
    return overlay;
}

void AdOverlay::OnCreate() {
    UiBuilder ui(scene());
    SceneObject& self = gameObject();

    // The bottom edge is only a starting place: OnFrame moves the anchors and pivot to the edge
    // the service asks for and leaves the size alone.
    Image& banner = ui.AddImage(self, "banner", UiPlace::Span({0, 0}, {1, 0}, {0, 96}),
                                Color::FromBytes(250, 250, 250, 235));
    ui.AddLabel(banner.gameObject(), "label", Line(30), texts_.banner,
                UiTextStyle(30, Color::FromBytes(90, 90, 100)));
    banner.gameObject().SetActive(false);
    banner_ = banner.gameObject().GetComponent<UiRect>();

    SceneObject& panel =
        ui.AddImage(self, "panel", UiPlace::Fill(), Color::FromBytes(16, 18, 30, 245)).gameObject();
    title_ = &ui.AddLabel(panel, "title", Line(56, {0, 160}), texts_.interstitialTitle,
                          UiTextStyle(56, Color::White()));
    countdown_ = &ui.AddLabel(panel, "countdown", Line(120, {0, -10}), "",
                              UiTextStyle(120, Color::FromBytes(255, 214, 90)));
    Button& close = ui.AddButton(panel, "close", UiPlace::At({0.5f, 0.5f}, {300, 110}, {0, -260}),
                                 Color::FromBytes(255, 214, 90), texts_.close,
                                 UiTextStyle(48, Color::FromBytes(30, 30, 40)), [this] {
                                     // The service is looked up at each press, so a press without
                                     // one does nothing.
                                     if (auto* ads = engine().Find<AdService>())
                                         ads->CloseOverlay();
                                 });
    close.gameObject().SetActive(false);
    close_ = &close;
    panel.SetActive(false);
    panel_ = &panel;

    // Over whatever a newly loaded scene puts on screen.
    if (Engine* e = scene().engine()) {
        // Captures a Ref rather than `this`, so a call that finds the overlay gone does nothing.
        loadedSubscription_ = e->scenes().OnSceneLoaded([self = Ref<AdOverlay>(this)](int) {
            if (AdOverlay* overlay = self.get())
                overlay->transform().SetAsLastSibling();
        });
    }
}

void AdOverlay::OnDestroyed() {
    if (Engine* e = scene().engine())
        e->scenes().Unsubscribe(loadedSubscription_);
}

void AdOverlay::OnFrame() {
    const AdService* ads = engine().Find<AdService>();
    const bool showing = ads != nullptr && ads->IsShowingOverlay();
    if (!showing) {
        // Without a panel up the overlay only follows the banner: while that stands as it did
        // when last put, so does everything else.
        const bool up = ads != nullptr && ads->bannerVisible();
        const bool top = up && ads->bannerPosition() == BannerPosition::Top;
        // steady_ starts false, so the first frame gets past this test and puts everything in
        // place.
        if (steady_ && up == steadyUp_ && top == steadyTop_)
            return;
        steady_ = true;
        steadyUp_ = up;
        steadyTop_ = top;
    } else {
        // Forces one full pass after the panel closes; otherwise an unchanged banner state would
        // return early, with the panel still up and the banner still hidden.
        steady_ = false;
    }
    const AdOverlayState state = ads != nullptr ? ads->overlay() : AdOverlayState{};
    if (SceneObject* panel = panel_.get())
        panel->SetActive(showing);
    if (Button* close = close_.get())
        close->gameObject().SetActive(showing && state.closeAvailable);
    if (showing) {
        // Only when the shown number changes, so a steady frame builds no strings.
        const int seconds = static_cast<int>(std::ceil(std::max(state.secondsLeft, 0.f)));
        // Rounded up, so 4.2 seconds left shows 5, and 0 comes only when no time is left.
        if (seconds != shownSeconds_) {
            shownSeconds_ = seconds;
            if (Text* countdown = countdown_.get()) {
                countdown->SetText(state.closeAvailable ? "" : std::to_string(seconds));
            }
            if (Text* title = title_.get()) {
                title->SetText(state.kind == AdOverlayKind::RewardedVideo
                                   ? texts_.rewardedTitle
                                   : texts_.interstitialTitle);
            }
        }
    } else {
        // No real count is negative, so the next panel's first frame is sure to write its title
        // and countdown.
        shownSeconds_ = -1;
    }
    if (UiRect* banner = banner_.get()) {
        const bool up = ads != nullptr && ads->bannerVisible() && !showing;
        banner->gameObject().SetActive(up);
        if (up) {
            // Top gives 1 and otherwise 0; anchors and pivot share that edge, so the strip extends
            // inward from it.
            const float edge = ads->bannerPosition() == BannerPosition::Top ? 1.f : 0.f;
            banner->anchorMin = {0, edge};
            banner->anchorMax = {1, edge};
            banner->pivot = {0.5f, edge};
        }
    }
}

bool AdOverlay::panelShown() const {
    const SceneObject* panel = panel_.get();
    return panel != nullptr && panel->activeSelf();
}

bool AdOverlay::closeShown() const {
    const Button* close = close_.get();
    // Asks the hierarchy, not the button's own flag, so a button under an inactive panel counts as
    // not shown.
    return close != nullptr && close->gameObject().activeInHierarchy();
}

bool AdOverlay::bannerShown() const {
    const UiRect* banner = banner_.get();
    return banner != nullptr && banner->gameObject().activeSelf();
}

}  // namespace engine
