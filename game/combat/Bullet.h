#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class GunHolder;

// A runner bullet. It flies along one of three fixed world headings picked from the runner's
// heading each frame, and hangs still while the runner heads any other way.
class Bullet : public engine::Component {
  public:
    bool EnemyBullet = false;
    // The runner's heading in degrees, [0, 360), seen in the last frame.
    float Player = 0.f;

    void OnFrame() override;

    // The local rotation a bullet takes for a runner heading of `y` degrees, or false when it
    // must not move at that heading: exactly 0 is +z, (80, 100) is +x, (250, 300) is -x.
    static bool HeadingFor(float y, engine::Vector3& eulerOut);

  private:
    // The scene's one gun, kept between frames instead of looked up for every bullet.
    engine::Ref<GunHolder> gun_;
    // The runner's local turn the heading was last worked out from: the heading is worked out
    // again only when the turn's bits change.
    engine::Quaternion seenTurn_;
    float seenHeading_ = 0.f;
    bool seen_ = false;
    // The bullet's change stamp after its last frame's move: while it is still the stamp, its
    // own turn is the one that frame set.
    uint64_t movedAt_ = 0;
    engine::Vector3 turnedTo_;
};

}  // namespace game
