#pragma once

#include "engine/math/Vector3.h"

namespace engine {
class Scene;
}

namespace content {

// The village launch's scenes, by build index: 0 the manager's (the object "__GameManager"
// with the manager and the music), 1 the village, 2 the interior shared by the six houses.
void BuildVillageManagerScene(engine::Scene& scene);
void BuildVillageScene(engine::Scene& scene);
void BuildInteriorScene(engine::Scene& scene);

// Where the figure first stands in the village, facing the big tree.
inline constexpr engine::Vector3 kVillageStart{0.f, 0.f, -7.5f};
// How far the houses stand from the middle of the square.
inline constexpr float kHouseRing = 14.f;

}  // namespace content
