#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/draw/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// A pressable widget: pressed when the pointer goes down over it, clicked when the pointer is
// released over it again, both while interactable. The UiSystem does the pointer work; the
// hit area is the UiRect on the same object (an Image there shows it and takes its tint).
class Button final : public Component {
  public:
    enum class State : uint8_t { Normal, Pressed, Disabled };

    // The actions a click runs, in order.
    std::vector<std::function<void()>> onClick;
    void AddListener(std::function<void()> action) { onClick.push_back(std::move(action)); }
    void RemoveAllListeners() { onClick.clear(); }

    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactable_; }
    // Switching off also drops a press in progress, so it cannot turn into a click later.
    void SetInteractable(bool interactable);

    State state() const;
    // What the button's image is multiplied by in its current state.
    Color tint() const;

    // Runs the actions as a click would; refused (false) unless interactable, enabled and
    // active. Bots and tests click through this; the pointer path ends here too.
    bool Click();

  private:
    friend class UiSystem;
    bool interactable_ = true;
    // A press is in progress (the pointer went down over it and is still held)...
    bool held_ = false;
    // ...and the pointer is over it now: the pressed look.
    bool pointerOver_ = false;
};

}  // namespace engine
