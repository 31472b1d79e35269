#include "game/combat/TrapObject.h"

#include "engine/anim/Animator.h"

namespace game {

void TrapObject::Death() {
    IsAlive = false;
    if (engine::SceneObject* figure = Enemy.get()) {
        if (auto* animator = figure->GetComponentInChildren<engine::Animator>())
            animator->Play("Dying");
    }
    scene().Destroy(this);
}

}  // namespace game
