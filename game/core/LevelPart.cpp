#include "game/core/LevelPart.h"

#include "game/core/EnvironmentPart.h"

namespace game {

void LevelPart::SetActiveEnvironment(bool _active) {
    for (EnvironmentPart* part : gameObject().GetComponentsInChildren<EnvironmentPart>(true))
        part->gameObject().SetActive(_active);
}

}  // namespace game
