#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/input/InputFrame.h"
#include "engine/input/InputSource.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/AdOverlay.h"
#include "game/combat/GunHolder.h"

namespace engine {
class Button;
class Engine;
class SceneObject;
}  // namespace engine

namespace content {
class InterfaceDirectory;
}

namespace app {

// Plays the whole game with the pointer as a decent player would: presses play on the start
// screen, drags the runner toward the lane that collects the most (cash, good doors,
// pick-ups) and clear of bad doors, pedestrians and trash, lines its gun up with a live trap
// enemy in range ahead and holds fire at it while ammunition lasts (dodging its pile once
// near), taps the timing bar when the marker is nearest `tapAt`, closes ads when their close
// button shows, takes a video's reward, and presses next after a win or retry after a loss. It
// reads the scene only to decide where to put the finger; everything it does goes through the input
// and the interface, so a recording of it replays without it.
class AutoplayBot final : public engine::InputSource {
  public:
    explicit AutoplayBot(engine::Engine& engine, float tapAt = 0.f);
    void Sample(engine::InputFrame& frame) override;

    // The sideways offset, in the runner's frame, the bot steers for now.
    float target() const { return target_; }

  private:
    float PickLane(float current);
    void Steer(engine::InputFrame& frame);
    // Presses and lets go of `button` through the pointer, one step per frame; true while a
    // click is under way.
    bool Click(engine::Button* button);
    bool ClickUnderWay();
    void TapBar(float marker);
    // Whether a live trap enemy stands on the road within range, as PickLane last found them.
    bool TargetAhead() const;
    // Where each live trap enemy stands in the runner's frame.
    const std::vector<engine::Vector3>& LiveEnemies(
        const engine::Transform::InversePoints& toRunner);
    // Every object with the tag, inactive ones too, in hierarchy order; gathered again only
    // when the tree changed, so a frame costs no walk of the scene.
    const std::vector<engine::SceneObject*>& Tagged(size_t slot);
    engine::AdOverlay* Overlay();
    void Gather();

    engine::Engine& engine_;
    float tapAt_;
    engine::ButtonId fire_;
    bool held_ = false;
    engine::Vector2 pointer_{360.f, 420.f};
    bool steering_ = false;
    float target_ = 0.f;
    // A click in progress: 0 none, 1 finger up over the button, 2 down, 3 up again.
    int clickStep_ = 0;
    engine::Vector2 clickAt_;
    int cooldown_ = 0;
    float lastMarker_ = 0.f;
    bool haveMarker_ = false;
    bool tapped_ = false;
    // The screen last seen, as the UiManager numbers them.
    int shownScreen_ = -1;
    // One list per kind of item the bot weighs, in the order it weighs them, as of the
    // scene's tree at treeVersion_.
    std::array<std::vector<engine::SceneObject*>, 7> tagged_;
    // The ad overlay outlives scene loads, so it is looked for only until found: asking every
    // object of a changed tree for it each frame cost more than the bot's whole weighing.
    engine::Ref<engine::AdOverlay> overlay_;
    // The interface's directory of buttons, on the UiManager's object; looked for again when
    // the manager is another one (a new scene) or it is gone.
    engine::Ref<content::InterfaceDirectory> keys_;
    // The runner's gun, looked for while there is none.
    engine::Ref<game::GunHolder> gun_;
    // LiveEnemies' answer as of the last PickLane (empty without a runner), read again by
    // TargetAhead in the same frame; its storage kept from frame to frame.
    std::vector<engine::Vector3> enemies_;
    uint64_t treeVersion_ = UINT64_MAX;
};

}  // namespace app
