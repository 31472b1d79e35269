#include "engine/ui/AdOverlay.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/services/AdService.h"
#include "engine/services/SimulatedAdService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {

UiRect& Place(SceneObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 size,
              Vector2 at = {}) {
    auto& rect = object.AddComponent<UiRect>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = {(anchorMin.x + anchorMax.x) * 0.5f, (anchorMin.y + anchorMax.y) * 0.5f};
    rect.sizeDelta = size;
    rect.anchoredPosition = at;
    return rect;
}

Text& Label(Scene& scene, SceneObject& parent, const char* text, float size, Color color,
            Vector2 at) {
    SceneObject& object = scene.CreateObject("label", &parent);
    Place(object, {0.5f, 0.5f}, {0.5f, 0.5f}, {660, size * 1.6f}, at);
    auto& label = object.AddComponent<Text>();
    label.SetText(text);
    label.fontSize = size;
    label.color = color;
    return label;
}

}  // namespace

AdOverlay& CreateAdOverlay(Scene& scene) {
    SceneObject& root = scene.CreateObject("AdOverlay");
    root.AddComponent<Canvas>();
    auto& overlay = root.AddComponent<AdOverlay>();
    scene.MarkPersistent(&root);
    return overlay;
}

void AdOverlay::OnCreate() {
    Scene& s = scene();
    SceneObject& self = gameObject();

    SceneObject& banner = s.CreateObject("banner", &self);
    Place(banner, {0, 0}, {1, 0}, {0, 96});
    banner.AddComponent<Image>().color = Color::FromBytes(250, 250, 250, 235);
    Label(s, banner, "Advertisement", 30, Color::FromBytes(90, 90, 100), {0, 0});
    banner.SetActive(false);
    banner_ = &banner;

    SceneObject& panel = s.CreateObject("panel", &self);
    Place(panel, {0, 0}, {1, 1}, {0, 0});
    panel.AddComponent<Image>().color = Color::FromBytes(16, 18, 30, 245);
    title_ = &Label(s, panel, "Advertisement", 56, Color::White(), {0, 160});
    countdown_ = &Label(s, panel, "", 120, Color::FromBytes(255, 214, 90), {0, -10});
    SceneObject& close = s.CreateObject("close", &panel);
    Place(close, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 110}, {0, -260});
    close.AddComponent<Image>().color = Color::FromBytes(255, 214, 90);
    auto& button = close.AddComponent<Button>();
    button.AddListener([this] {
        if (auto* ads = engine().Find<AdService>())
            ads->CloseOverlay();
    });
    Label(s, close, "Close", 48, Color::FromBytes(30, 30, 40), {0, 0});
    close.SetActive(false);
    close_ = &button;
    panel.SetActive(false);
    panel_ = &panel;

    // Over whatever a newly loaded scene puts on screen.
    if (Engine* e = scene().engine()) {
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
    const AdOverlayState state = ads != nullptr ? ads->overlay() : AdOverlayState{};
    const bool showing = ads != nullptr && ads->IsShowingOverlay();
    if (SceneObject* panel = panel_.get())
        panel->SetActive(showing);
    if (Button* close = close_.get())
        close->gameObject().SetActive(showing && state.closeAvailable);
    if (showing) {
        // Only when the shown number changes, so a steady frame builds no strings.
        const int seconds = static_cast<int>(std::ceil(std::max(state.secondsLeft, 0.f)));
        if (seconds != shownSeconds_) {
            shownSeconds_ = seconds;
            if (Text* countdown = countdown_.get()) {
                countdown->SetText(state.closeAvailable ? "" : std::to_string(seconds));
            }
            if (Text* title = title_.get()) {
                title->SetText(state.kind == AdOverlayKind::RewardedVideo ? "Watch to earn coins"
                                                                          : "Advertisement");
            }
        }
    } else {
        shownSeconds_ = -1;
    }
    if (SceneObject* banner = banner_.get()) {
        const bool up = ads != nullptr && ads->bannerVisible() && !showing;
        banner->SetActive(up);
        if (up) {
            const auto* simulated = dynamic_cast<const SimulatedAdService*>(ads);
            const bool top =
                simulated != nullptr && simulated->bannerPosition() == BannerPosition::Top;
            if (auto* rect = banner->GetComponent<UiRect>()) {
                rect->anchorMin = {0, top ? 1.f : 0.f};
                rect->anchorMax = {1, top ? 1.f : 0.f};
                rect->pivot = {0.5f, top ? 1.f : 0.f};
            }
        }
    }
}

bool AdOverlay::panelShown() const {
    const SceneObject* panel = panel_.get();
    return panel != nullptr && panel->activeSelf();
}

bool AdOverlay::closeShown() const {
    const Button* close = close_.get();
    return close != nullptr && close->gameObject().activeInHierarchy();
}

bool AdOverlay::bannerShown() const {
    const SceneObject* banner = banner_.get();
    return banner != nullptr && banner->activeSelf();
}

}  // namespace engine
