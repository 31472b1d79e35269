#include "game/core/LevelPart.h"

#include "game/core/EnvironmentPart.h"

namespace game {

namespace {

// Walks the tree by hand instead of collecting the parts first: a hand-over runs in the middle
// of a frame, and the frame should not allocate.
void SetSceneryBelow(engine::SceneObject& object, bool active) {
    if (object.destroyed())
        return;
    if (object.GetComponent<EnvironmentPart>() != nullptr)
        object.SetActive(active);
    // By index: activation hooks may add children while we walk.
    const auto& children = object.transform().children();
    for (size_t i = 0; i < children.size(); ++i)
        SetSceneryBelow(children[i]->gameObject(), active);
}

}  // namespace

void LevelPart::SetActiveEnvironment(bool _active) {
    SetSceneryBelow(gameObject(), _active);
}

}  // namespace game
