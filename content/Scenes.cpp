/*
 * Sets up what a launch plays: it reads numbered road layouts from disk and gives the scene
 * manager the ordered scene builders for the chosen mode. The layouts travel to the run scene
 * inside a GameContent, which that scene's builder captures. A builder's position in its list is
 * its scene index, so the order matters.
 */
#include "content/Scenes.h"

#include <cstdio>

#include "content/RunScene.h"
#include "content/Sounds.h"
#include "content/VillageScenes.h"
#include "engine/Engine.h"
#include "game/ads/EasyAdsManger.h"
#include "game/ui/LoadingScreen.h"

namespace content {

namespace {

// The first scene of every launch: it holds the ad manager, which stays for the whole launch,
// and hands over to the run scene.
void BuildLoadingScene(engine::Scene& scene) {
    scene.CreateObject("EasyAdsManger").AddComponent<game::EasyAdsManger>();
    BuildMusic(scene);
    scene.CreateObject("Loading").AddComponent<game::LoadingScreen>();
}

}  // namespace

std::filesystem::path DefaultLevelsDir() {
    return std::filesystem::path(COINROAD_DATA_DIR) / "levels";
}

std::vector<RoadCreator::RoadLayout> LoadLevelLayouts(const std::filesystem::path& dir, int count,
                                                      std::vector<std::string>& errors) {
    std::vector<std::optional<RoadCreator::RoadLayout>> loaded;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "level-%02d.json", i);
        RoadCreator::LayoutError error;
        loaded.push_back(RoadCreator::LoadRoadLayout(dir / name, error));
        if (!loaded.back())
            errors.push_back(error.Message());
    }
    // Each slot searches forward from itself and wraps round. With count 3 and file 2 unreadable,
    // slot 2 tries (2+0)%3 = 2, then (2+1)%3 = 0, and gets a copy of layout 0.
    std::vector<RoadCreator::RoadLayout> layouts;
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < count; ++k) {
            const auto& candidate = loaded[static_cast<size_t>((i + k) % count)];
            if (candidate) {
                layouts.push_back(*candidate);
                break;
            }
        }
    }
    return layouts;
}

void UseBuildList(engine::SceneManager& scenes, LaunchMode mode,
                  std::shared_ptr<const GameContent> content) {
    switch (mode) {
        case LaunchMode::Run:
            // The lambda holds its own shared pointer, so the content lives as long as the build
            // list keeps the builder.
            scenes.SetBuildList({
                BuildLoadingScene,
                [content](engine::Scene& scene) { BuildRunScene(scene, content); },
            });
            return;
        case LaunchMode::Village:
            scenes.SetBuildList({BuildVillageManagerScene, BuildVillageScene, BuildInteriorScene});
            return;
    }
}

}  // namespace content
