#pragma once

#include "engine/scene/Component.h"

namespace game {

// The first scene of every launch only hands over to the run scene.
class LoadingScreen : public engine::Component {
  public:
    void OnStart() override;
};

}  // namespace game
