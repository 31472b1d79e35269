#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/StaticRef.h"
#include "engine/scene/Template.h"
#include "engine/time/Timers.h"
#include "game/core/CameraController.h"
#include "game/core/ElementAnalysis.h"
#include "game/core/GameState.h"
#include "game/core/Level.h"

namespace game {

class PlayerController;

// The director of a run: sets the fog, obtains the level, stands the runner at the start, and
// every frame moves the runner along the road (unless Finished holds the travel), lets it
// steer and moves the camera after it.
class Gameplay : public engine::Component {
  public:
    using GameState = game::GameState;

    static engine::StaticRef<Gameplay, engine::StaticRule::NewestReplaces> Instance;

    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<PlayerController> character;
    // A level template to copy; when it has none, the generator builds the level.
    engine::Template levelTemplate;
    engine::Ref<Level> level;
    engine::Ref<CameraController> cameraController;
    int levelCount = 0;
    engine::Ref<ElementAnalysis> elementAnalysis;

    engine::Camera* Camera() const { return mainCamera.get(); }
    Level* GetLevel() const { return level.get(); }
    bool Finished() const { return finished_; }
    int EarnedGem() const { return earnedGem_; }
    void SetEarnedGem(int value) { earnedGem_ = value; }
    float RoadWidth() const;
    float Speed() const { return speed_; }
    void SetSpeed(float value) { speed_ = value; }

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    void Init();
    void DoFrame();
    void startPlay() { finished_ = false; }
    void finish() { finished_ = true; }
    void Land() {
        if (!finished_)
            finished_ = true;
    }
    void SpeedUp();
    void SpeedDown();
    void ChangeState(GameState) {}
    void Play() {}
    void Lose() {}
    void Win() {}
    void ShowKeyAmount() {}

  private:
    // Sets Speed to target now and back to the current part's speed after totalTime.
    engine::TimerHandle TimedSpeed(float target, float totalTime);
    float CurrentPartSpeed() const;

    bool finished_ = false;
    int earnedGem_ = 0;
    float speed_ = 10.f;
    engine::TimerHandle speedDownRoutine;
};

}  // namespace game
