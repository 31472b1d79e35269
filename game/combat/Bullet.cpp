#include "game/combat/Bullet.h"

#include "engine/Engine.h"
#include "game/combat/GunHolder.h"
#include "game/player/PlayerController.h"

namespace game {

bool Bullet::HeadingFor(float y, engine::Vector3& eulerOut) {
    if (y == 0.f) {
        eulerOut = {0.f, 0.f, 0.f};
    } else if (y > 80.f && y < 100.f) {
        eulerOut = {0.f, 90.f, 0.f};
    } else if (y > 250.f && y < 300.f) {
        eulerOut = {0.f, -90.f, 0.f};
    } else {
        return false;
    }
    return true;
}

void Bullet::OnFrame() {
    PlayerController* runner = PlayerController::instance.get();
    if (runner == nullptr)
        return;
    const float y = runner->transform().localEulerAngles().y;
    Player = y;
    engine::Vector3 euler;
    if (!HeadingFor(y, euler))
        return;
    transform().SetLocalEulerAngles(euler);
    if (!gun_)
        gun_ = scene().FindObjectOfType<GunHolder>();
    const GunHolder* gun = gun_.get();
    if (gun == nullptr)
        return;
    transform().Translate(transform().forward() * (gun->Ejectspeed * engine().clock().deltaTime()));
}

}  // namespace game
