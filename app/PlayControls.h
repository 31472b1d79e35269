#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/InputSource.h"

namespace app {

// Presses buttons by the operation they are bound to at given frames (--press), through the
// pointer as a finger would: down over the button's centre on the frame, up on the next. A
// button that is hidden or cannot be pressed then is left alone. Between presses the pointer
// is whatever the wrapped source says (a bot, a replay, the window, or nothing).
class PressScript final : public engine::InputSource {
  public:
    struct Press {
        std::string operation;
        int64_t frame = 0;
    };
    PressScript(engine::Engine& engine, engine::InputSource* inner, std::vector<Press> presses);
    void Sample(engine::InputFrame& frame) override;

  private:
    engine::Engine& engine_;
    engine::InputSource* inner_;
    std::vector<Press> presses_;
    int64_t frame_ = 0;
    // The press under way lets go here on its second frame.
    bool releasing_ = false;
    engine::Vector2 at_;
};

// The desktop's keys, read while the window has focus: Space taps the timing bar, Enter
// presses the current screen's main button, Escape pauses the run (and resumes it) or leaves
// the shop, M mutes
// every sound. Ctrl holds the fire button through the "Fire1" input the fire button reads.
// Registered as a system, and it runs while the game is paused so Escape can resume it.
class DesktopKeys final : public engine::EngineSystem {
  public:
    explicit DesktopKeys(engine::Engine& engine) : engine_(engine) {}
    void LateFrame(float dt) override;
    bool RunsWhilePaused() const override { return true; }

  private:
    engine::Engine& engine_;
    bool muted_ = false;
};

}  // namespace app
