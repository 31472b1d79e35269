/*
 * Each frame the runner's turn gives a heading, HeadingFor snaps it to a fixed rotation, and the
 * bullet advances along its own forward at the gun's Ejectspeed.
 */
#include "game/combat/Bullet.h"

#include "engine/Engine.h"
#include "engine/math/SameBits.h"
#include "game/combat/GunHolder.h"
#include "game/player/PlayerController.h"

namespace game {

using engine::SameBits;

// On false eulerOut stays unwritten, so callers must not read it. A heading of 85 gives a 90
// degree turn; exactly 80 gives false.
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
    const engine::Quaternion turn = runner->transform().localRotation();
    if (!seen_ || !SameBits(turn, seenTurn_)) {
        seen_ = true;
        seenTurn_ = turn;
        seenHeading_ = turn.EulerAngles().y;
    }
    const float y = seenHeading_;
    Player = y;
    engine::Vector3 euler;
    if (!HeadingFor(y, euler))
        return;
    engine::Transform& self = transform();
    // A differing stamp means something else has changed the bullet since its last move, so the
    // rotation is written again even for an unchanged heading.
    if (movedAt_ == 0 || self.changeStamp() != movedAt_ || !SameBits(euler, turnedTo_)) {
        self.SetLocalEulerAngles(euler);
        turnedTo_ = euler;
    }
    if (!gun_)
        gun_ = scene().FindObjectOfType<GunHolder>();
    const GunHolder* gun = gun_.get();
    if (gun == nullptr)
        return;
    self.Translate(self.forward() * (gun->Ejectspeed * engine().clock().deltaTime()));
    // Taken after Translate so that the bullet's own move doesn't count as an outside change next
    // frame.
    movedAt_ = self.changeStamp();
}

}  // namespace game
