#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// Receives the animation events of a figure (the runner's, or a trap enemy's with Enemy set)
// and turns them into the game's next step: the end of the trash attack resumes the run, the
// final attack sets off the blast, and the end of a death heals the runner or loses the run.
class ForAnimationEvent : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> Dyingobjets;
    bool Enemy = false;

    // Listens to the first animator on this object or below it.
    void OnCreate() override;

    void Daying();
    void Final();
    void AttackFinish();
};

}  // namespace game
