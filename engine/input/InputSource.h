#pragma once

#include "engine/input/InputFrame.h"

namespace engine {

// Where Input gets each frame's held state: the platform, a script, a bot or a replay.
class InputSource {
  public:
    virtual ~InputSource() = default;
    // Called once per frame with an empty frame; fills in what is held now.
    virtual void Sample(InputFrame& frame) = 0;
};

}  // namespace engine
