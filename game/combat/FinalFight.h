#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Timers.h"

namespace game {

// The end of the road: the blast that wrecks the car and kills the last trap enemies, and two
// seconds later the win screen.
class FinalFight : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> BombFX;
    engine::Ref<engine::SceneObject> FinalFX;
    engine::Ref<engine::SceneObject> RPG;
    engine::Ref<engine::SceneObject> FaleBomb;
    // The first entries are the intact car and its wreck.
    std::vector<engine::Ref<engine::SceneObject>> Car;
    std::vector<engine::Ref<engine::SceneObject>> DestroyCar;
    int avoid = 0;

    void OnStart() override;

    // Each call starts its own win routine.
    void Blast();
    void FaillBlast();
    engine::TimerHandle WinRoutine();
    engine::TimerHandle LossRoutine();
};

}  // namespace game
