#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/EnvironmentTheme.h"

namespace game {

// Scenery beside the road. Entry i of themes is the scenery for theme number i.
class EnvironmentPart final : public engine::Component {
  public:
    std::vector<engine::Ref<engine::SceneObject>> themes;

    // Shows the entry of the theme and hides all others; a theme past the list shows nothing.
    void ActiveTheme(EnvironmentTheme theme);
};

}  // namespace game
