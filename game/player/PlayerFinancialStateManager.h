#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/WorldText.h"
#include "game/player/FinancialState.h"

namespace game {

class BodyPartController;
class PlayerAnimationManager;

// The money ladder: a value that what the runner collects moves between 0 and 1, shown as one
// of seven financial states (an animation blend and a status word over the figure) and as a
// fill. Running out of it loses the run.
class PlayerFinancialStateManager : public engine::Component {
  public:
    FinancialState financialState = FinancialState::poorLity;
    engine::Ref<engine::WorldText> statusText;
    engine::Ref<engine::Image> statusfill;
    engine::Ref<PlayerAnimationManager> playerAnimation;
    engine::Ref<BodyPartController> bodyPart;
    float currentCollectedCoin = 0.f;
    int currentState = 0;

    void OnCreate() override;
    void OnStart() override;

    void switchState(FinancialState financeState);
    void updateNewCollected(float collectedVal);

    // The rung (0 for the lowest) and state a ladder value stands on.
    struct Rung {
        int rung;
        FinancialState state;
    };
    static Rung RungFor(float value);
};

}  // namespace game
