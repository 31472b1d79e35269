/*
 * Drives a short-lived label that drifts diagonally and shows either a cash gain or a loss, also
 * reporting the text as an event.
 */
#include "game/ui/MultiTextController.h"

#include <string>

#include "engine/Engine.h"
#include "engine/ui/UiRect.h"
#include "game/GameEvents.h"
#include "game/ui/UiManager.h"

namespace game {

void MultiTextController::OnStart() {
    scene().Destroy(&gameObject(), 1.0);
}

void MultiTextController::OnFrame() {
    // A fixed step per frame, not per second: the drift is part of the label's look.
    if (auto* rect = GetComponent<engine::UiRect>())
        rect->anchoredPosition += engine::Vector2{3.f, 3.f};
}

void MultiTextController::setData(float value) {
    std::string shown;
    // Only the sign counts: 0.5 and 40 both lead to a random amount, while zero shows "-1".
    if (value > 0.f) {
        const int n = engine().random().Range(20, 50);
        shown = std::to_string(n) + "$";
        if (engine::Text* label = text.get())
            label->SetText(shown);
        Events(*this).Label(shown);
        // Adds the same number the label shows; with no UiManager in the scene, no coins are
        // added.
        if (UiManager* ui = scene().FindObjectOfType<UiManager>())
            ui->CoinsAdd(static_cast<float>(n));
        return;
    }
    shown = "-1";
    if (engine::Text* label = text.get()) {
        label->SetText(shown);
        label->color = subsData;
    }
    Events(*this).Label(shown);
}

}  // namespace game
