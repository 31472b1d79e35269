#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// Sits on a bad door's trigger and names the root of its door pair, which the runner's contact
// switches off as a whole: the bad door's own depth below that root is the scene's business.
class ChoiseDoorController : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> parent;

    engine::SceneObject* getParent() const { return parent.get(); }
};

}  // namespace game
