/*
 * Fades the screen when the player touches the door, then loads the next scene. In the village the
 * contact first stores a return position, a rotation and the house on the manager. The manager's
 * scene-load handler uses them once the new scene is in.
 */
#include "game/village/Door_SceneChange_Christmas.h"

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Tags.h"
#include "game/village/GameManager_Christmas.h"

namespace RurevurazEdozodaved {

void Door_SceneChange_Christmas::OnStart() {
    engine::SceneObject* holder = scene().FindByName(game::names::GameManager);
    gameManager = holder != nullptr ? holder->GetComponent<GameManager_Christmas>() : nullptr;
}

void Door_SceneChange_Christmas::OnTriggerContact(engine::Collider& Col) {
    const engine::SceneObject& entering = Col.gameObject();
    if (!entering.CompareTag(game::tags::Player) || !canFade)
        return;
    // Cleared before the fade starts, so further contacts during the one-second wait return above
    // and queue no second load.
    canFade = false;
    if (engine::Animator* fade = _animator.get())
        fade->SetTrigger(kFadeTrigger);
    // A scene started without the manager has nowhere to record the door: the door still
    // opens, there is just no way back to it.
    GameManager_Christmas* manager = gameManager.get();
    // In the interior lastLevel is 2, so the way out leaves the stored village door as it is.
    if (manager != nullptr && manager->lastLevel == GameManager_Christmas::kVillage) {
        const engine::Transform& door = transform();
        // A door at x 10, z 5 facing along z gives x 10, z 7; the height comes from the player,
        // not the door.
        engine::Vector3 out = door.position() + door.forward() * kStepOut;
        out.y = entering.transform().position().y;
        manager->LastDoor = out;
        manager->PlayerRotation = door.rotation();
        manager->HouseTypeTarget = HouseType;
    }
    PlayOneShot();
}

void Door_SceneChange_Christmas::PlayOneShot() {
    After(kFadeSeconds, [this] { engine().scenes().Load(level_id); });
}

}  // namespace RurevurazEdozodaved
