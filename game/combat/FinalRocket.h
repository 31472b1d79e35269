#pragma once

#include "engine/scene/Component.h"

namespace game {

// A rocket that flies to the car at a fixed step per frame and sets off the final blast once,
// when it is over its target (height and sideways; depth does not count).
class FinalRocket : public engine::Component {
  public:
    bool Fire = false;
    bool Ontime = false;

    void OnFrame() override;
};

}  // namespace game
