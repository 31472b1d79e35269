/*
 * Looks the runner up once at start, then each frame compares the distance between the two objects
 * with the limit and deactivates this one beyond it.
 */
#include "game/core/AutoFalse.h"

#include "game/player/PlayerController.h"

namespace game {

void AutoFalse::OnStart() {
    if (PlayerController* runner = scene().FindObjectOfType<PlayerController>())
        Player = &runner->gameObject();
}

void AutoFalse::OnFrame() {
    const engine::SceneObject* runner = Player.get();
    if (runner == nullptr)
        return;
    if (engine::Distance(transform().position(), runner->transform().position()) > Time)
        gameObject().SetActive(false);
}

}  // namespace game
