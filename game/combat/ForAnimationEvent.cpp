/*
 * Binds three animator events by name to methods of this component when it is created. Each
 * handler first reports its event, then acts on objects it looks up at that moment and passes over
 * those it does not find.
 */
#include "game/combat/ForAnimationEvent.h"

#include "engine/anim/Animator.h"
#include "engine/math/Quaternion.h"
#include "game/GameEvents.h"
#include "game/combat/FinalFight.h"
#include "game/combat/TrapObject.h"
#include "game/core/Gameplay.h"
#include "game/player/PlayerController.h"
#include "game/ui/UiManager.h"

namespace game {

void ForAnimationEvent::OnCreate() {
    auto* animator = gameObject().GetComponentInChildren<engine::Animator>(true);
    if (animator == nullptr)
        return;
    animator->RegisterEvent("Daying", *this, &ForAnimationEvent::Daying);
    animator->RegisterEvent("Final", *this, &ForAnimationEvent::Final);
    animator->RegisterEvent("AttackFinish", *this, &ForAnimationEvent::AttackFinish);
}

void ForAnimationEvent::Daying() {
    Events(*this).Anim("Daying");
    // An enemy's death ends inside this branch with the call to MedKIT; the losing screen below is
    // for the runner's death alone.
    if (Enemy) {
        if (PlayerController* runner = scene().FindObjectOfType<PlayerController>())
            runner->MedKIT();
        return;
    }
    if (UiManager* ui = scene().FindObjectOfType<UiManager>())
        ui->loose();
    // Each remaining trap is disabled and its animator put into the idle state; a trap without an
    // animator is only disabled.
    for (TrapObject* trap : scene().FindObjectsOfType<TrapObject>()) {
        trap->SetEnabled(false);
        if (auto* animator = trap->gameObject().GetComponentInChildren<engine::Animator>())
            animator->Play("Rifle Idle");
    }
}

void ForAnimationEvent::Final() {
    Events(*this).Anim("Final");
    if (FinalFight* fight = scene().FindObjectOfType<FinalFight>())
        fight->Blast();
}

void ForAnimationEvent::AttackFinish() {
    Events(*this).Anim("AttackFinish");
    if (Gameplay* director = Gameplay::Instance.get())
        director->startPlay();
    // Clears the local turn before control returns, so the run does not resume with a rotation
    // left from the attack.
    transform().SetLocalRotation(engine::Quaternion::Identity());
    if (PlayerController* runner = scene().FindObjectOfType<PlayerController>())
        runner->canControll = true;
}

}  // namespace game
