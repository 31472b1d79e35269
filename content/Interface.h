#pragma once

#include <string>
#include <string_view>

#include "engine/draw/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiBuilder.h"

namespace engine {
class Button;
class Camera;
class Image;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {
class UiManager;
}

namespace content {

// Names the game operation a button is bound to ("startPlay", "next", "retry", ...), so that
// bots and the command line can find the button by what it does and press it as a player
// would.
class ButtonOperation final : public engine::Component {
  public:
    std::string operation;
};

// The house style of the screens' widgets: outlined captions, round-ended buttons bound to
// the operation they call, and the gold coin that stands beside every amount of coins.
engine::UiTextStyle Caption(float size, engine::Color color = engine::Color::White());
engine::Button& Bind(engine::Button& button, const char* operation);
engine::Button& PillButton(engine::UiBuilder& ui, engine::SceneObject& parent, const char* name,
                           const engine::UiPlace& place, engine::Color color, const char* caption,
                           float size);
engine::Image& CoinIcon(engine::UiBuilder& ui, engine::SceneObject& parent,
                        const engine::UiPlace& place, float size);

// The small panel Escape brings up during a run: the game stands still under it.
class PausePanel final : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> panel;

    bool shown() const;
    void Pause();
    void Resume();
    void RestartLevel();
    void Quit();
};

// The buttons that desktop keys and bots press, found once per scene.
class InterfaceDirectory final : public engine::Component {
  public:
    engine::Ref<engine::Button> play;
    engine::Ref<engine::Button> next;
    engine::Ref<engine::Button> retry;
    engine::Ref<engine::Button> fire;
    engine::Ref<engine::Button> rewardClose;
    engine::Ref<PausePanel> pause;

    // The button of the current screen that Enter presses: play, next or retry, whichever is
    // shown and can be pressed; null when none is.
    engine::Button* MainButton() const;
    // The first shown, pressable button bound to `operation`, or null.
    engine::Button* Find(std::string_view operation) const;
};

// The run scene's interface: a root canvas with the UiManager, its screens (start, heads-up
// display with the timing bar, win, lose, reward), the pause panel, the floating label
// template and the ladder's fill over the runner. `gaugeAnchor` is the point over the runner
// the fill follows. Leaves the banner strip at the bottom free of controls.
struct InterfaceParts {
    game::UiManager* manager = nullptr;
    // The ladder's fill, for the runner's financial state.
    engine::Image* statusFill = nullptr;
};
InterfaceParts BuildInterface(engine::Scene& scene, engine::SceneObject& mainCamera,
                              engine::SceneObject& gaugeAnchor);

}  // namespace content
