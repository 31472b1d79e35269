#pragma once

#include "engine/input/InputSource.h"
#include "engine/math/Vector2.h"

namespace engine {
class Engine;
}

namespace app {

// Plays the run with the pointer: presses once the run waits at the start, then keeps the
// finger down and moves it so the runner's body stays on the centre line. It reads the scene
// only to decide where to put the finger; everything it does goes through the input, so a
// recording of it replays without it.
class AutoplayBot final : public engine::InputSource {
  public:
    explicit AutoplayBot(engine::Engine& engine) : engine_(engine) {}
    void Sample(engine::InputFrame& frame) override;

  private:
    engine::Engine& engine_;
    bool held_ = false;
    bool started_ = false;
    engine::Vector2 pointer_{360.f, 420.f};
};

}  // namespace app
