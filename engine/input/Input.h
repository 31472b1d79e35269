#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/input/InputFrame.h"
#include "engine/input/InputSource.h"
#include "engine/math/Vector2.h"

namespace engine {

// The input state the game reads during a frame. BeginFrame samples the source once; held
// state is what the source said, and the Down / Up forms are true for exactly the one frame
// in which the state changed. Reads never allocate: names are matched against a small fixed
// table filled at setup, and unknown names read as not held / 0.
class Input {
  public:
    // Not owned; null means nothing is held.
    void SetSource(InputSource* source) { source_ = source; }
    InputSource* source() const { return source_; }
    void BeginFrame();

    // Only button 0, the primary pointer (mouse or finger), exists; others read false.
    bool GetMouseButton(int button = 0) const { return button == 0 && current_.pointerHeld; }
    bool GetMouseButtonDown(int button = 0) const {
        return button == 0 && current_.pointerHeld && !previous_.pointerHeld;
    }
    bool GetMouseButtonUp(int button = 0) const {
        return button == 0 && !current_.pointerHeld && previous_.pointerHeld;
    }
    // Screen pixels, origin bottom-left, y up.
    Vector2 mousePosition() const { return current_.pointerPosition; }

    // Setup time. Registering a name again returns its id; a full table asserts and
    // returns kNoButton / kNoAxis.
    ButtonId RegisterButton(std::string_view name);
    AxisId RegisterAxis(std::string_view name);
    ButtonId FindButton(std::string_view name) const;
    AxisId FindAxis(std::string_view name) const;

    bool GetButton(std::string_view name) const { return GetButton(FindButton(name)); }
    bool GetButtonDown(std::string_view name) const { return GetButtonDown(FindButton(name)); }
    bool GetButtonUp(std::string_view name) const { return GetButtonUp(FindButton(name)); }
    float GetAxis(std::string_view name) const { return GetAxis(FindAxis(name)); }
    bool GetButton(ButtonId id) const { return current_.button(id); }
    bool GetButtonDown(ButtonId id) const { return current_.button(id) && !previous_.button(id); }
    bool GetButtonUp(ButtonId id) const { return !current_.button(id) && previous_.button(id); }
    float GetAxis(AxisId id) const { return current_.axis(id); }

    bool GetKey(Key key) const { return current_.key(key); }
    bool GetKeyDown(Key key) const { return current_.key(key) && !previous_.key(key); }
    bool GetKeyUp(Key key) const { return !current_.key(key) && previous_.key(key); }

    const InputFrame& current() const { return current_; }
    const InputFrame& previous() const { return previous_; }

  private:
    InputSource* source_ = nullptr;
    InputFrame current_;
    InputFrame previous_;
    std::array<std::string, kMaxButtons> buttonNames_;
    int buttonCount_ = 0;
    std::array<std::string, kMaxAxes> axisNames_;
    int axisCount_ = 0;
};

}  // namespace engine
