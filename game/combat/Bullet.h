#pragma once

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
};

}  // namespace game
