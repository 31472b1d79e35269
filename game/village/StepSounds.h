#pragma once

#include "engine/scene/Component.h"

namespace RurevurazEdozodaved {

// Footsteps for a figure walked with the movement axes: the object's own sound source (a
// looping step clip) runs while "Horizontal" or "Vertical" reads anything but 0.
class StepSounds : public engine::Component {
  public:
    void OnFrame() override;
};

}  // namespace RurevurazEdozodaved
