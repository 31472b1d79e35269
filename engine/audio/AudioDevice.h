#pragma once

#include "engine/Engine.h"

namespace engine {

// What moves the mixer's voices on: a sound card pulling from its own thread, or, without
// one, the frame loop pulling as much as the frame lasted. Registered as a system.
class AudioDevice : public EngineSystem {
  public:
    // True when the mix reaches a sound card.
    virtual bool hasOutput() const = 0;
};

}  // namespace engine
