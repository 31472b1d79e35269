#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/village/ChristmasHouseTypesEnum.h"

namespace engine {
class Animator;
}

namespace RurevurazEdozodaved {

class GameManager_Christmas;

// A door that the player walks into: the screen fades, and a second later the scene it leads
// to loads. A house door in the village also tells the manager where to put the player back.
class Door_SceneChange_Christmas : public engine::Component {
  public:
    static constexpr const char* kFadeTrigger = "Fade";
    static constexpr double kFadeSeconds = 1.0;
    // How far in front of the door the player comes back out.
    static constexpr float kStepOut = 2.f;

    // The fade's state machine, with the trigger "Fade".
    engine::Ref<engine::Animator> _animator;
    // Build index this door loads: 2 for a house door, 1 for the interior's way out.
    int level_id = 2;
    // A door acts once per scene load.
    bool canFade = true;
    engine::Ref<GameManager_Christmas> gameManager;
    ChristmasHouseTypesEnum HouseType = ChristmasHouseTypesEnum::HouseA;

    void OnStart() override;
    void OnTriggerContact(engine::Collider& Col) override;
    // Waits out the fade, then loads level_id.
    void PlayOneShot();
};

}  // namespace RurevurazEdozodaved
