#include "engine/ui/Button.h"

namespace engine {

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable)
        held_ = false;
}

Button::State Button::state() const {
    if (!interactable_)
        return State::Disabled;
    return held_ && pointerOver_ && isActiveAndEnabled() ? State::Pressed : State::Normal;
}

Color Button::tint() const {
    switch (state()) {
        case State::Pressed:
            return pressedColor;
        case State::Disabled:
            return disabledColor;
        case State::Normal:
            break;
    }
    return normalColor;
}

bool Button::Click() {
    if (!interactable_ || !isActiveAndEnabled())
        return false;
    // A copy, since an action may add or remove actions of this very button. Clicks are
    // rare, so the allocation is no concern.
    const std::vector<std::function<void()>> actions = onClick;
    for (const auto& action : actions) {
        if (action)
            action();
    }
    return true;
}

}  // namespace engine
