#pragma once

#include <vector>

#include "engine/draw/Color.h"
#include "engine/math/Vector3.h"
#include "game/core/EnvironmentTheme.h"

namespace engine {
class Scene;
class Transform;
struct RenderSettings;
}  // namespace engine

namespace content {

// Builds, under `section`, an environment part holding the scenery of all five themes along
// the road through `points` (the section's control points, in its local space); the level
// shows the one its theme names.
void BuildScenery(engine::Scene& scene, engine::Transform& section,
                  const std::vector<engine::Vector3>& points, unsigned seed);

// The sky and fog colours that go with a theme.
void ApplyThemeLook(game::EnvironmentTheme theme, engine::RenderSettings& settings);

}  // namespace content
