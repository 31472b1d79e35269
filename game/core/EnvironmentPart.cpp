/*
 * Switches every scenery object in the list on or off by comparing its index with the theme's
 * number, skipping empty entries.
 */
#include "game/core/EnvironmentPart.h"

namespace game {

void EnvironmentPart::ActiveTheme(EnvironmentTheme theme) {
    const int wanted = static_cast<int>(theme);
    for (size_t i = 0; i < themes.size(); ++i) {
        if (engine::SceneObject* scenery = themes[i].get())
            scenery->SetActive(static_cast<int>(i) == wanted);
    }
}

}  // namespace game
