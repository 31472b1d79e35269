#pragma once

#include <vector>

#include "game/road/RoadSectionBuilder.h"

namespace engine {
class Scene;
}

namespace content {

// Fills the bare slots the section builder made for each item with its looks, and gives every
// tagged object the trigger volume the runner touches.
void DressRoadItems(engine::Scene& scene, const std::vector<RoadCreator::BuiltElement>& built);

}  // namespace content
