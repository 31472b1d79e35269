/*
 * Turns the game's calls into states, blends and flags of one animator, which OnStart looks up
 * below the runner. While that reference is empty, the state, blend and flag calls do nothing.
 */
#include "game/player/PlayerAnimationManager.h"

namespace game {

void PlayerAnimationManager::OnStart() {
    anim = gameObject().GetComponentInChildren<engine::Animator>();
}

void PlayerAnimationManager::PlayState(const char* state) {
    if (engine::Animator* a = anim.get())
        a->Play(state);
}

// The blend is a fixed number per state, not the ladder's own value: at a ladder value of 0.25 the
// state is poorLity and the blend 0.1.
void PlayerAnimationManager::Rich(float value) {
    if (engine::Animator* a = anim.get())
        a->SetFloat("Rich", value);
}

void PlayerAnimationManager::Init() {
    PlayState("Running");
}

void PlayerAnimationManager::Attack() {
    PlayState("Jump");
}

void PlayerAnimationManager::enablePoorAnimation() {
    Rich(0.f);
}
void PlayerAnimationManager::enablePoorLityAnimation() {
    Rich(0.1f);
}
void PlayerAnimationManager::enableNormalAnimation() {
    Rich(0.4f);
}
void PlayerAnimationManager::enableBuisinessAnimation() {
    Rich(0.5f);
}
void PlayerAnimationManager::enableRichAnimation() {
    Rich(0.6f);
}
void PlayerAnimationManager::enableRichBillingAnimation() {
    Rich(0.8f);
}
void PlayerAnimationManager::enableCocktailAnimation() {
    Rich(1.f);
}

void PlayerAnimationManager::enableWinAnimation() {
    if (engine::Animator* a = anim.get())
        a->SetTrigger("Win");
    for (engine::Animator* a : gameObject().GetComponentsInChildren<engine::Animator>(true))
        a->SetEnabled(false);
}

// The flag holds until a call with false; npcCrach makes the two calls a second apart.
void PlayerAnimationManager::badStateChanger(bool state) {
    if (engine::Animator* a = anim.get())
        a->SetBool("bad", state);
}

void PlayerAnimationManager::enableLooseAnimation() {
    PlayState("Dying");
}

}  // namespace game
