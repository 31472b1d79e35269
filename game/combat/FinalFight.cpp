/*
 * Ends the last fight in one of two ways by switching prepared objects on and off: Blast kills the
 * traps, wrecks the car and starts the wait for the win screen, while FaillBlast shows its effect
 * and calls the runner's losing animation.
 */
#include "game/combat/FinalFight.h"

#include "engine/services/Log.h"
#include "game/combat/TrapObject.h"
#include "game/player/PlayerAnimationManager.h"
#include "game/ui/UiManager.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.get())
        o->SetActive(shown);
}

}  // namespace

void FinalFight::OnStart() {
    Show(BombFX, false);
    Show(FinalFX, false);
}

void FinalFight::Blast() {
    engine::Log::Error("Blast");
    Show(BombFX, true);
    // Traps are looked for below this object's parent, so one placed elsewhere in the scene
    // outlives the blast.
    if (engine::SceneObject* holder = gameObject().parent()) {
        for (TrapObject* trap : holder->GetComponentsInChildren<TrapObject>())
            trap->Death(combat::ByBlast);
    }
    // With either list empty the method ends here, before the swap and the win routine.
    if (Car.empty() || DestroyCar.empty())
        return;
    Show(Car.front(), false);
    Show(DestroyCar.front(), true);
    WinRoutine();
}

void FinalFight::FaillBlast() {
    Show(FaleBomb, true);
    if (auto* runner = scene().FindObjectOfType<PlayerAnimationManager>())
        runner->enableLooseAnimation();
}

engine::TimerHandle FinalFight::WinRoutine() {
    // The UI is looked up after the wait, not before it.
    return After(2.0, [this] {
        if (UiManager* ui = scene().FindObjectOfType<UiManager>())
            ui->win();
    });
}

engine::TimerHandle FinalFight::LossRoutine() {
    return After(2.0, [this] {
        if (UiManager* ui = scene().FindObjectOfType<UiManager>())
            ui->loose();
    });
}

}  // namespace game
