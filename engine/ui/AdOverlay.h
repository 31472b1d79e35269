#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {

// The overlay's words, which are the game's to choose.
struct AdOverlayTexts {
    std::string banner;
    // The panel's title while an interstitial or a rewarded video shows.
    std::string interstitialTitle;
    std::string rewardedTitle;
    std::string close;
};

// What the advertising service shows, drawn as interface: a banner strip while a banner is
// up, and over everything a full-screen panel with a countdown while an interstitial or a
// rewarded video plays, whose close button appears when the countdown is over. It lives on a
// root object of its own, kept through scene loads and moved to the top after each.
class AdOverlay final : public Component {
  public:
    explicit AdOverlay(AdOverlayTexts texts) : texts_(std::move(texts)) {}

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

    bool panelShown() const;
    bool closeShown() const;
    bool bannerShown() const;
    // The overlay's close button, for bots and tests.
    Button* closeButton() const { return close_.get(); }

  private:
    AdOverlayTexts texts_;
    Ref<UiRect> banner_;
    Ref<SceneObject> panel_;
    Ref<Text> title_;
    Ref<Text> countdown_;
    Ref<Button> close_;
    int shownSeconds_ = -1;
    // Set once the overlay is put as it stands with no panel up, for the banner as it was then.
    bool steady_ = false;
    bool steadyUp_ = false;
    bool steadyTop_ = false;
    int loadedSubscription_ = 0;
};

// Makes the overlay's object in the engine's scene, marked to survive scene loads.
AdOverlay& CreateAdOverlay(Scene& scene, AdOverlayTexts texts);

}  // namespace engine
