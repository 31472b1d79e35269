#pragma once

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// Records which rung of the money ladder the runner's figure stands on; the figure's looks
// read it from here.
class BodyPartController : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> Magic;
    engine::Ref<engine::SceneObject> Tiger;
    std::vector<std::shared_ptr<engine::Material>> Mat;
    float currentSelectedOutfitIndex = 0.f;

    void enableBodyPart(int outfitIndex) {
        currentSelectedOutfitIndex = static_cast<float>(outfitIndex);
    }
};

}  // namespace game
