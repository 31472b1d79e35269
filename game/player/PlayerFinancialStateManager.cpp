/*
 * Keeps the money ladder's value and turns it into what the player sees. Amounts enter through
 * updateNewCollected, which first checks for a lost run, then adds the amount, finds the rung with
 * RungFor and passes its state to switchState. OnStart has to run before the first amount arrives,
 * because the field begins at 0 and 0 counts as lost.
 */
#include "game/player/PlayerFinancialStateManager.h"

#include "game/core/Gameplay.h"
#include "game/player/BodyPartController.h"
#include "game/player/PlayerAnimationManager.h"
#include "game/ui/UiManager.h"

namespace game {

void PlayerFinancialStateManager::OnCreate() {
    if (!playerAnimation)
        playerAnimation = GetComponent<PlayerAnimationManager>();
    bodyPart = gameObject().GetComponentInChildren<BodyPartController>();
}

void PlayerFinancialStateManager::OnStart() {
    currentCollectedCoin = 0.1f;
}

// Upper bounds belong to the lower rung: 0.3 is still rung 1, while 0.35 is rung 2, normal. Values
// below 0 give rung 0 and values above 0.9 give rung 6.
PlayerFinancialStateManager::Rung PlayerFinancialStateManager::RungFor(float c) {
    if (c <= 0.1f)
        return {0, FinancialState::poor};
    if (c <= 0.3f)
        return {1, FinancialState::poorLity};
    if (c <= 0.4f)
        return {2, FinancialState::normal};
    if (c <= 0.55f)
        return {3, FinancialState::buisiness};
    if (c <= 0.7f)
        return {4, FinancialState::rich};
    if (c <= 0.9f)
        return {5, FinancialState::richBilling};
    return {6, FinancialState::cocktail};
}

void PlayerFinancialStateManager::updateNewCollected(float collectedVal) {
    // The value before this call decides: the call that empties the ladder still shows the
    // lowest rung, and the next one loses.
    if (currentCollectedCoin <= 0.f) {
        if (PlayerAnimationManager* a = playerAnimation.get())
            a->enableLooseAnimation();
        if (Gameplay* director = Gameplay::Instance.get())
            director->finish();
        if (UiManager* ui = UiManager::instance.get())
            ui->loose();
        return;
    }
    if (currentCollectedCoin < 1.f)
        currentCollectedCoin += collectedVal;
    const Rung r = RungFor(currentCollectedCoin);
    switchState(r.state);
    // Compares rungs, not enum values, whose order differs. The outfit index is passed on only
    // when the rung changes, while switchState runs for each amount so that the fill keeps up.
    if (r.rung != currentState) {
        if (BodyPartController* body = bodyPart.get())
            body->enableBodyPart(r.rung);
    }
    currentState = r.rung;
}

void PlayerFinancialStateManager::switchState(FinancialState financeState) {
    PlayerAnimationManager* a = playerAnimation.get();
    engine::WorldText* label = statusText.get();
    // The animation and the label are independent, so either may be absent.
    const auto show = [&](void (PlayerAnimationManager::*blend)(), const char* word) {
        if (a != nullptr)
            (a->*blend)();
        if (label != nullptr)
            label->SetText(word);
    };
    // Seven states share five words, so the step from poor to poorLity changes the blend but not
    // the label.
    switch (financeState) {
        case FinancialState::poor:
            show(&PlayerAnimationManager::enablePoorAnimation, "Kitten");
            break;
        case FinancialState::poorLity:
            show(&PlayerAnimationManager::enablePoorLityAnimation, "Kitten");
            break;
        case FinancialState::normal:
            show(&PlayerAnimationManager::enableNormalAnimation, "Junior");
            break;
        case FinancialState::buisiness:
            show(&PlayerAnimationManager::enableBuisinessAnimation, "Mature");
            break;
        case FinancialState::rich:
            show(&PlayerAnimationManager::enableRichAnimation, "Senior");
            break;
        case FinancialState::richBilling:
            show(&PlayerAnimationManager::enableRichBillingAnimation, "Prime");
            break;
        case FinancialState::cocktail:
            show(&PlayerAnimationManager::enableCocktailAnimation, "Prime");
            break;
    }
    // Takes the raw value, so the fill also moves within a rung.
    if (engine::Image* fill = statusfill.get())
        fill->SetFillAmount(currentCollectedCoin);
}

}  // namespace game
