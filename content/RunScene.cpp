#include "content/RunScene.h"

#include <cmath>
#include <string>

#include "content/Assets.h"
#include "content/CameraRig.h"
#include "content/Combat.h"
#include "content/Figures.h"
#include "content/Interface.h"
#include "content/RoadCache.h"
#include "content/RoadItems.h"
#include "content/Runner.h"
#include "content/Scenery.h"
#include "content/Scenes.h"
#include "content/ShopScreen.h"
#include "content/Sounds.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LaneTexture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/UvCut.h"
#include "game/combat/ForAnimationEvent.h"
#include "game/core/ElementAnalysis.h"
#include "game/core/Gameplay.h"
#include "game/core/Level.h"
#include "game/core/Tags.h"
#include "game/player/BodyPartController.h"
#include "game/player/PlayerAnimationManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerFinancialStateManager.h"
#include "game/player/SoundManger.h"
#include "game/road/GroupPath.h"
#include "game/road/RoadSectionBuilder.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector3;

// Where the camera rides in the runner's frame, and how far it looks down.
constexpr Vector3 kCameraPlace{0.f, 5.6f, -8.4f};
constexpr float kCameraPitch = 19.f;

float PolylineLength(const std::vector<Vector3>& points) {
    float length = 0.f;
    for (size_t i = 1; i < points.size(); ++i)
        length += engine::Distance(points[i - 1], points[i]);
    return length;
}

// Keeps a road's painted lines on its surface. They are cut from the road's mesh, which the
// section makes when the road is first drawn (and again whenever the road is rebuilt), so they
// follow the mesh rather than being made with the section. The cut is the dearest part of a
// level's start and only drawing reads it, so it waits until the lines are first drawn, and
// reads the road as it stands then.
class LanePaint final : public engine::Component {
  public:
    engine::Ref<engine::MeshRenderer> road;
    const std::vector<engine::UvRect>* rects = nullptr;
    // Holds `rects`, and the last cut: the same road again is not cut again.
    std::shared_ptr<SectionCache> cache;
    engine::Vector2 tiling{1.f, 1.f};

    void OnFrame() override {
        engine::MeshRenderer* source = road.get();
        if (source == nullptr || rects == nullptr)
            return;
        // The road stands as it was when last seen on almost every frame.
        if (!Stale(*source))
            return;
        auto* own = GetComponent<engine::MeshRenderer>();
        if (own == nullptr)
            return;
        cut_ = std::make_shared<Cut>();
        own->MakeMeshWhenDrawn([cut = cut_, road = road, cache = cache, rects = rects,
                                tiling = tiling,
                                watch = engine::Ref<LanePaint>(this)]() -> engine::SharedMesh {
            cut->made = true;
            // Cut: from now on the road is watched again.
            if (LanePaint* paint = watch.get())
                paint->SetEnabled(true);
            engine::MeshRenderer* surface = road.get();
            cut->from = surface != nullptr ? surface->drawnMesh() : nullptr;
            if (cut->from == nullptr)
                return nullptr;
            cut->version = cut->from->version();
            const engine::Mesh& from = *cut->from;
            // Lifted a little, so the depth test never mistakes the paint for the road
            // beneath.
            return cache != nullptr ? cache->paint.Cut(from, 0, *rects, tiling, {}, 0.02f)
                                    : engine::CutByUv(from, 0, *rects, tiling, {}, 0.02f);
        });
        // Until the lines are cut there is nothing to watch (the cut reads the road as it
        // stands then), so this sleeps; a run without a screen never wakes it.
        SetEnabled(false);
    }

  private:
    // The road mesh the lines were last cut from, once they have been.
    struct Cut {
        bool made = false;
        engine::SharedMesh from;
        uint64_t version = 0;
    };

    // Until the lines are drawn they have nothing to go stale: the cut to come reads the road
    // as it will stand then.
    bool Stale(const engine::MeshRenderer& source) const {
        if (cut_ == nullptr)
            return true;
        if (!cut_->made)
            return false;
        if (cut_->from == nullptr)
            return source.mesh != nullptr || source.ShouldDraw();
        return source.mesh != cut_->from || cut_->from->version() != cut_->version;
    }

    std::shared_ptr<Cut> cut_;
};

engine::Template SectionTemplate(std::shared_ptr<const GameContent> content, size_t index) {
    return engine::Template(
        "RoadSection " + std::to_string(index),
        [content = std::move(content), index](engine::Scene& scene) -> engine::SceneObject& {
            const RoadCreator::RoadLayout& layout = content->layouts[index];
            RoadCache& roads = *content->roads;
            const std::shared_ptr<SectionCache>& cache = roads.Section(index);
            std::vector<RoadCreator::BuiltElement> built;
            RoadCreator::GroupPath& section =
                RoadCreator::BuildRoadSection(scene, layout, nullptr, &built);
            section.ShareBuilds(cache->road);
            engine::SceneObject& object = section.gameObject();
            // The road is drawn in the asphalt's colour and only its painted lines with the
            // lane texture, laid over it: sampling a texture is the dearest thing a software
            // rasteriser does, and the lines are a fifth of the road.
            const engine::LaneTextureStyle& style = roads.LaneStyle();
            // The lanes repeat every 6 units along the road.
            const engine::Vector2 tiling{1.f, std::max(1.f, PolylineLength(layout.points) / 6.f)};
            auto surface = SharedAssets().Material("road surface", style.asphalt);
            auto paint = engine::Material::Create("road paint", Color::White());
            paint->texture = roads.LaneTexture();
            paint->textureScale = tiling;
            auto* road = object.GetComponent<engine::MeshRenderer>();
            auto& lines = AddPart(scene, &object.transform(), "lane paint", nullptr, paint, {},
                                  engine::Vector3::One())
                              .AddComponent<LanePaint>();
            lines.road = engine::Ref<engine::MeshRenderer>(road);
            lines.rects = &cache->paintedRects;
            lines.cache = cache;
            lines.tiling = tiling;
            auto walls = SharedAssets().Material("road walls", Color::FromBytes(70, 74, 92, 255));
            // The road fills most of the view right in front of the camera, and the walls'
            // far sides lie under its top: top first, then walls, hides the most.
            surface->drawOrder = -2;
            paint->drawOrder = -2;
            walls->drawOrder = -1;
            road->materials = {surface, walls, nullptr};
            DressRoadItems(scene, built);
            BuildScenery(scene, object.transform(), layout.points,
                         7919u * static_cast<unsigned>(index + 1));
            return object;
        });
}

// The theme goes with the layout, so neighbouring levels look different.
game::EnvironmentTheme ThemeFor(int layoutIndex) {
    static const game::EnvironmentTheme cycle[] = {
        game::EnvironmentTheme::PurpleCity, game::EnvironmentTheme::BlueCity,
        game::EnvironmentTheme::ConeAbstract, game::EnvironmentTheme::Abstract,
        game::EnvironmentTheme::Water};
    return cycle[((layoutIndex % 5) + 5) % 5];
}

}  // namespace

void BuildRunScene(engine::Scene& scene, std::shared_ptr<const GameContent> content) {
    engine::Engine& engine = *scene.engine();

    // The director comes first in the tree, so its start (which builds the level) runs before
    // the runner's start looks the level up.
    engine::SceneObject& directorObject = scene.CreateObject("Gameplay");
    auto& director = directorObject.AddComponent<game::Gameplay>();
    auto& generator = directorObject.AddComponent<game::ElementAnalysis>();
    for (size_t i = 0; i < content->layouts.size(); ++i)
        generator.groupPaths.push_back(SectionTemplate(content, i));
    // The theme follows the layout the run will play, so a stored index past the end that
    // wraps onto a layout also takes that layout's look.
    const game::EnvironmentTheme theme = ThemeFor(game::ElementAnalysis::SavedLayoutIndex(
        engine.store(), static_cast<int>(content->layouts.size())));
    generator.levelTemplate =
        engine::Template("Level", [theme](engine::Scene& s) -> engine::SceneObject& {
            engine::SceneObject& level = s.CreateObject("Level");
            level.AddComponent<game::Level>().theme = theme;
            return level;
        });
    director.elementAnalysis = &generator;
    if (auto* settings = engine.Find<engine::RenderSettings>())
        ApplyThemeLook(theme, *settings);

    // The follow point rides behind the runner and turns with the road, so the camera needs
    // no offset of its own: a world-axis offset would swing the runner off-centre in bends.
    const CameraRig rig = BuildCameraRig(scene, kCameraPlace);
    engine::Camera& camera = *rig.camera;
    camera.SetFieldOfView(50.f);
    camera.SetClipPlanes(0.3f, 400.f);
    director.cameraController = rig.follow;
    director.mainCamera = &camera;

    engine::SceneObject& player = scene.CreateObject("Player");
    const RunnerParts runnerParts = BuildRunner(scene, player);
    runnerParts.body->AddComponent<game::BodyPartController>();
    runnerParts.body->AddComponent<game::ForAnimationEvent>().Enemy = false;
    player.AddComponent<game::PlayerAnimationManager>();
    auto& ladder = player.AddComponent<game::PlayerFinancialStateManager>();
    ladder.statusText = runnerParts.status;
    // The rigid body sits on the runner's own object, so the contacts of the body's collider
    // (which steers sideways with the body) reach the runner's components.
    player.AddComponent<engine::Rigidbody>().SetKinematic(true);
    engine::SceneObject& target = scene.CreateObject("CameraTarget", &player);
    // The camera takes this point's rotation too: a look down onto the runner and the road.
    target.transform().SetLocalPosition(kCameraPlace);
    target.transform().SetLocalRotation(engine::Quaternion::Euler(kCameraPitch, 0.f, 0.f));
    auto& runner = player.AddComponent<game::PlayerController>();
    runner.mainCamera = &camera;
    runner.FollowCam = &target;
    BuildCombat(scene, runner, *runnerParts.body);

    engine::SceneObject& sounds = scene.CreateObject("Sounds");
    sounds.AddComponent<engine::AudioSource>();
    auto& soundManager = sounds.AddComponent<game::SoundManger>();
    const InterfaceParts ui = BuildInterface(scene, camera.gameObject(), *runnerParts.gaugeAnchor);
    ladder.statusfill = ui.statusFill;
    BuildShop(scene, *ui.manager);
    soundManager.Cash = GameSounds().Get("coin");
    soundManager.Trash = GameSounds().Get("hurt");
    soundManager.Win = GameSounds().Get("win");
}

}  // namespace content
