#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// Drives the runner's animation controller for the rest of the game: the running, jump and
// dying states, the "Rich" blend of the money ladder, the "Win" trigger and the "bad" slump.
class PlayerAnimationManager : public engine::Component {
  public:
    engine::Ref<engine::Animator> anim;

    void OnStart() override;

    void Init();
    void Attack();
    void enablePoorAnimation();
    void enablePoorLityAnimation();
    void enableNormalAnimation();
    void enableBuisinessAnimation();
    void enableRichAnimation();
    void enableRichBillingAnimation();
    void enableCocktailAnimation();
    void enableWinAnimation();
    void badStateChanger(bool state);
    void enableLooseAnimation();

  private:
    void Rich(float value);
    void PlayState(const char* state);
};

}  // namespace game
