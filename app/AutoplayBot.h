#pragma once

#include <vector>

#include "engine/input/InputSource.h"
#include "engine/math/Vector2.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace app {

// Plays the run with the pointer as a decent player would: presses once the run waits at the
// start, then keeps the finger down and drags the runner toward the lane that collects the
// most (cash, good doors, pick-ups) while keeping clear of bad doors, pedestrians and trash.
// It reads the scene only to decide where to put the finger; everything it does goes through
// the input, so a recording of it replays without it.
class AutoplayBot final : public engine::InputSource {
  public:
    explicit AutoplayBot(engine::Engine& engine) : engine_(engine) {}
    void Sample(engine::InputFrame& frame) override;

    // The sideways offset, in the runner's frame, the bot steers for now.
    float target() const { return target_; }

  private:
    float PickLane(float current);

    engine::Engine& engine_;
    bool held_ = false;
    bool started_ = false;
    engine::Vector2 pointer_{360.f, 420.f};
    float target_ = 0.f;
    std::vector<engine::SceneObject*> found_;
};

}  // namespace app
