#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/RoadCache.h"
#include "game/road/RoadLayout.h"

namespace engine {
class SceneManager;
}

namespace content {

// What the scenes are built from, loaded once at start.
struct GameContent {
    // One road-section layout per level index.
    std::vector<RoadCreator::RoadLayout> layouts;
    // What the levels build from the layouts again and again, kept for the launch.
    std::shared_ptr<RoadCache> roads = std::make_shared<RoadCache>();
};

// The layouts shipped with the game.
std::filesystem::path DefaultLevelsDir();

// Loads "level-NN.json" for NN = 00..count-1 from `dir`. Every failure is reported in `errors`
// (file, field, reason) and its slot takes the next valid layout, so a damaged file never stops
// the game; with no valid layout at all the result is empty.
std::vector<RoadCreator::RoadLayout> LoadLevelLayouts(const std::filesystem::path& dir, int count,
                                                      std::vector<std::string>& errors);
inline constexpr int kLevelCount = 29;

// What a launch plays. The run: index 0 the loading scene, which hands over to index 1, the run
// scene. The village: 0 the manager's scene, which opens 1, the village, whose house doors lead
// to 2, the interior.
enum class LaunchMode { Run, Village };

// Chooses the launch mode's build list.
void UseBuildList(engine::SceneManager& scenes, LaunchMode mode,
                  std::shared_ptr<const GameContent> content);

}  // namespace content
