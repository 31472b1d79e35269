#include "game/player/PlayerController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/CameraController.h"
#include "game/core/Level.h"
#include "game/ui/SaveKeys.h"

namespace game {

engine::Ref<PlayerController> PlayerController::instance;

void PlayerController::OnCreate() {
    if (!instance)
        instance = this;
    // The level places whoever is the live runner at the moment it asks.
    Level::runnerTarget = []() -> engine::Transform* {
        PlayerController* runner = instance.get();
        return runner != nullptr ? &runner->transform() : nullptr;
    };
}

void PlayerController::OnDestroyed() {
    if (instance.Names(this))
        instance.reset();
}

void PlayerController::OnStart() {
    HealthAndAmmoRecheck();
    camController = scene().FindObjectOfType<CameraController>();
    engine::Transform* first = transform().GetChild(0);
    head = first != nullptr ? &first->gameObject() : nullptr;
    level = scene().FindObjectOfType<Level>();
    canControll = true;
}

void PlayerController::MoveTo(engine::Vector2 initPos) {
    transform().SetPosition({initPos.x, initPos.y, 0.f});
}

void PlayerController::DoFrame() {
    if (canControll)
        DoSwpie();
}

void PlayerController::DoSwpie() {
    engine::SceneObject* body = head.get();
    if (body == nullptr)
        return;
    engine::Transform& headTransform = body->transform();
    const engine::Input& input = engine().input();

    roadWith = 2.f;
    touchPosition = {1.f, 1.f, 1.f};
    flag = input.GetMouseButton(0);
    engine::Camera* camera = mainCamera.get();
    if (flag && camera != nullptr) {
        const engine::Vector2 pointer = input.mousePosition();
        touchPosition = {pointer.x, pointer.y, 5.5f};
        const engine::Vector3 w = camera->ScreenToWorldPoint(touchPosition);
        const float b = w.x * 2.2f;
        float o;
        if (!isTouchDown) {
            isTouchDown = true;
            touchPositionOrigin = {b, w.y, w.z};
            playerPositionOrigin = headTransform.localPosition();
            o = playerPositionOrigin.x;
        } else {
            o = playerPositionOrigin.x;
        }
        num = std::clamp(o + (b - touchPositionOrigin.x), -roadWith, roadWith);
        const float h = headTransform.localPosition().x;
        const float t = std::clamp(engine().clock().smoothDeltaTime() * 45.f, 0.f, 1.f);
        laneTime = h + (num - h) * t;
    } else if (!flag) {
        isTouchDown = false;
    }
    const engine::Vector3 local = headTransform.localPosition();
    headTransform.SetLocalPosition({laneTime, headY, local.z});
    headY = startVelocity * jumpTime - 0.5f * gravity * jumpTime * jumpTime;
}

void PlayerController::HealthAndAmmoRecheck() {
    engine::KeyValueStore* store = engine().store();
    TotalHealth = store != nullptr ? save::ReadHealth(*store) : save::kDefaultHealth;
    TotalAmmo = store != nullptr ? save::ReadAmmo(*store) : save::kDefaultAmmo;
    PlayerHealth(TotalHealth);
    PlayerAmmo(TotalAmmo);
}

void PlayerController::PlayerHealth(float amount) {
    Health = std::min(TotalHealth, Health + amount);
}

void PlayerController::PlayerAmmo(float amount) {
    Ammo = std::min(TotalAmmo, Ammo + amount);
}

}  // namespace game
