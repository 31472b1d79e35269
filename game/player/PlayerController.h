#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/StaticRef.h"
#include "game/core/CameraController.h"
#include "game/core/Level.h"

namespace engine {
class Collider;
}

namespace game {

class PlayerAnimationManager;
class PlayerFinancialStateManager;

// The runner. The level sets the runner object's world placement on the road every frame;
// this component's steering moves the object's first child (the visible body) sideways in the
// runner's local frame, within 2 units of the centre line, after horizontal pointer drags.
// Everything the runner meets on the road acts on it through its contacts: cash, doors,
// pick-ups, shots, pedestrians, trash piles and the finish.
class PlayerController : public engine::Component {
  public:
    // The live runner of the scene, or none.
    static engine::StaticRef<PlayerController> instance;

    engine::Ref<engine::SceneObject> head;
    engine::Ref<engine::Camera> mainCamera;
    // The object the camera follows.
    engine::Ref<engine::SceneObject> FollowCam;
    engine::Ref<CameraController> camController;
    bool HitObstacle = false;
    engine::Ref<PlayerFinancialStateManager> playerFinancialState;
    engine::Ref<PlayerAnimationManager> playerAnimationManager;
    engine::Ref<Level> level;

    bool canControll = false;
    bool OneTime = false;
    bool Fire = false;
    bool Final = false;
    float Health = 0.f;
    float Ammo = 0.f;
    float TotalAmmo = 0.f;
    float TotalHealth = 0.f;
    float BulletDamge = 0.f;

    // Steering state.
    engine::Vector3 touchPosition;
    engine::Vector3 touchPositionOrigin;
    engine::Vector3 playerPositionOrigin;
    bool pressed = false;
    bool isTouchDown = false;
    bool flag = false;
    bool jumping = false;
    float headY = 0.f;
    float jumpTime = 0.f;
    float jumpTotalTime = 0.f;
    float laneTime = 0.f;
    float num = 0.f;
    float roadWith = 0.f;
    float startVelocity = 5.f;
    float gravity = 9.8f;

    void OnCreate() override;
    void OnStart() override;
    void OnTriggerContact(engine::Collider& other) override;
    // The fire cadence: while the button is held and ammunition lasts, one shot every 0.3 s.
    void OnFrame() override;

    void MoveTo(engine::Vector2 initPos);
    void DoFrame();
    void DoSwpie();

    void Init();

    // Every change of health and ammunition goes through these two, which cap the value at its
    // maximum (there is no lower cap) and refresh the bars and the fire button.
    void HealthAndAmmoRecheck();
    void PlayerHealth(float amount);
    void PlayerAmmo(float amount);
    void MedKIT();
    // A floating label at the item, and the money ladder moved by the same value.
    void updateFinancialState(engine::Vector3 startPos, float value);
    // One second later the trap enemy on that trash pile dies.
    void Attack(engine::SceneObject* parent);
    // A second's stop after running into a pedestrian.
    void npcCrach();

    void FireButton() {
        if (!Final)
            Fire = true;
    }
    void FireOffButton() { Fire = false; }
    void FinalON() {}
    void FinalFire() {}

  private:
    void Contact(engine::SceneObject& touched);
    // One shot: a bullet if the pool has one free, a unit of ammunition whatever happens.
    void FireRoutine();
};

}  // namespace game
