/*
 * Builds three scenes in code: the one with the game manager and its music, the village, and the
 * interior used for all six houses. The manager scene creates an object under a fixed name; the
 * interior looks it up by that name, reads which house was chosen and writes its spawn points
 * back. Without a manager the interior shows house A and creates no spawn points. The village and
 * the interior share the walker, curtain and door helpers, and both build the curtain after their
 * HUD, so that it covers it, and before their doors, which keep a pointer to its animator. The
 * house's index ties together letter, enum value and spawn point, so their orders must agree.
 */
#include "content/VillageScenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "content/Assets.h"
#include "content/Figures.h"
#include "content/Interface.h"
#include "content/Sounds.h"
#include "content/UiArt.h"
#include "content/VillageControls.h"
#include "content/VillageProps.h"
#include "content/VillageSounds.h"
#include "engine/Engine.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticlePresets.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/GroundPlane.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "game/core/ItemChange.h"
#include "game/core/Tags.h"
#include "game/village/Door_SceneChange_Christmas.h"
#include "game/village/GameManager_Christmas.h"
#include "game/village/GiftHandler.h"
#include "game/village/SnowFX.h"
#include "game/village/StepSounds.h"

namespace content {

namespace {

using engine::Color;
using engine::Track;
using engine::UiPlace;
using engine::Vector3;
using RurevurazEdozodaved::ChristmasHouseTypesEnum;
using RurevurazEdozodaved::Door_SceneChange_Christmas;
using RurevurazEdozodaved::GameManager_Christmas;

constexpr float kDegToRad = 0.017453293f;
const Color kSnow = Color::FromBytes(244, 248, 255, 255);
const Color kBerry = Color::FromBytes(214, 40, 56, 255);
const Color kPine = Color::FromBytes(34, 110, 70, 255);
const Color kGold = Color::FromBytes(255, 205, 70, 255);

// A point on the ground at a compass-like bearing from the centre: 0 lies along +z and 90 along
// +x, so OnRing(90, 9) is (9, 0, 0). An object's yaw turns the same way, so adding 180 to the
// bearing makes an object there face the middle.
Vector3 OnRing(float yawDegrees, float radius) {
    const float a = yawDegrees * kDegToRad;
    return {radius * std::sin(a), 0.f, radius * std::cos(a)};
}

// Null both when there is no object of that name and when it lacks the component; callers must
// cope with either.
GameManager_Christmas* Manager(engine::Scene& scene) {
    engine::SceneObject* holder = scene.FindByName(game::names::GameManager);
    return holder != nullptr ? holder->GetComponent<GameManager_Christmas>() : nullptr;
}

// The curtain "level" runs 0 (clear) to 1 (black): a scene opens from black, and a door's
// "Fade" draws it shut again before the door's second is up.
std::shared_ptr<const engine::AnimatorController> FadeController() {
    // Built on the first call and shared by every later curtain; each Animator is given the same
    // controller.
    static const auto controller = [] {
        // The clips move the x position of a child object instead of the image's colour.
        // BuildCurtain has to create a child with this very name under the animated object, or the
        // track has nothing to move.
        const char* level = FadeCurtain::kLevelPart;
        auto reveal = engine::AnimationClip::Make(
            "Reveal", 0.5f, false, {Track::Position(level, {{0, {1, 0, 0}}, {0.5f, {0, 0, 0}}})});
        auto fade = engine::AnimationClip::Make(
            "Fade", 0.7f, false, {Track::Position(level, {{0, {0, 0, 0}}, {0.7f, {1, 0, 0}}})});
        // ExitTime and WhenTrigger each qualify the transition declared just before them. Reveal
        // plays to its end and then rests in Clear, which has no clip, while Fade can start from
        // any state, even if a door is reached before the reveal has finished.
        return engine::AnimatorControllerBuilder("Curtain")
            .Trigger(Door_SceneChange_Christmas::kFadeTrigger)
            .State("Reveal", reveal)
            .State("Clear", nullptr)
            .State("Fade", fade)
            .Transition("Reveal", "Clear")
            .ExitTime(1.f)
            .FromAnyState("Fade")
            .WhenTrigger(Door_SceneChange_Christmas::kFadeTrigger)
            .Build();
    }();
    return controller;
}

// Standing (a slow breath) and walking (a stride whose pace follows "Speed").
std::shared_ptr<const engine::AnimatorController> WalkerController() {
    // One controller for every walker. Its track paths are relative to the object that carries the
    // Animator, so they must match the part names of the figure it is put on.
    static const auto controller = [] {
        // First and last keys are equal, so the loop closes without a jump.
        auto idle = engine::AnimationClip::Make(
            "Idle", 2.4f, true,
            {Track::Rotation("torso", {{0, {0, 0, 0}}, {1.2f, {2, 0, 0}}, {2.4f, {0, 0, 0}}}),
             Track::Rotation("torso/armL", {{0, {0, 0, 6}}, {1.2f, {0, 0, 9}}, {2.4f, {0, 0, 6}}}),
             Track::Rotation("torso/armR",
                             {{0, {0, 0, -6}}, {1.2f, {0, 0, -9}}, {2.4f, {0, 0, -6}}})});
        // The swing of a leg in degrees to either side. The arms take 0.8 of it, 24 degrees, with
        // the opposite sign to the leg on the same side.
        constexpr float s = 30.f;
        // One cycle is two steps. The hips rise from 0.95 to 0.99 at 0.2 and 0.6 seconds, when the
        // legs pass each other upright, and sink when they are spread.
        auto walk = engine::AnimationClip::Make(
            "Walk", 0.8f, true,
            {Track::Rotation("hips/legL", {{0, {-s, 0, 0}}, {0.4f, {s, 0, 0}}, {0.8f, {-s, 0, 0}}}),
             Track::Rotation("hips/legR", {{0, {s, 0, 0}}, {0.4f, {-s, 0, 0}}, {0.8f, {s, 0, 0}}}),
             Track::Rotation(
                 "torso/armL",
                 {{0, {s * 0.8f, 0, 5}}, {0.4f, {-s * 0.8f, 0, 5}}, {0.8f, {s * 0.8f, 0, 5}}}),
             Track::Rotation(
                 "torso/armR",
                 {{0, {-s * 0.8f, 0, -5}}, {0.4f, {s * 0.8f, 0, -5}}, {0.8f, {-s * 0.8f, 0, -5}}}),
             Track::Rotation("torso", {{0, {4, -4, 0}}, {0.4f, {4, 4, 0}}, {0.8f, {4, -4, 0}}}),
             Track::Position("hips", {{0, {0, 0.95f, 0}},
                                      {0.2f, {0, 0.99f, 0}},
                                      {0.4f, {0, 0.95f, 0}},
                                      {0.6f, {0, 0.99f, 0}},
                                      {0.8f, {0, 0.95f, 0}}})});
        // "Speed" does two jobs: it chooses the state around the threshold of 0.05, and through
        // SpeedParameter it sets the pace of Walk. At exactly 0.05 neither condition holds, so the
        // current state stays. The durations blend the poses over 0.15 and 0.2 seconds.
        return engine::AnimatorControllerBuilder("Walker")
            .Float("Speed")
            .State("Idle", idle)
            .State("Walk", walk)
            .SpeedParameter("Speed")
            .Transition("Idle", "Walk")
            .WhenGreater("Speed", 0.05f)
            .Duration(0.15f)
            .Transition("Walk", "Idle")
            .WhenLess("Speed", 0.05f)
            .Duration(0.2f)
            .Build();
    }();
    return controller;
}

// The figure tagged "Player": a villager in a red coat and bobble hat, on a kinematic body
// so the doors' triggers hear it, with its walk, its footsteps and the view that follows it.
engine::SceneObject& BuildWalker(engine::Scene& scene, float viewDistance, float viewHeight,
                                 float lookAhead) {
    engine::SceneObject& player = scene.CreateObject(std::string(game::names::Player));
    player.SetTag(std::string(game::tags::Player));
    // A default place that suits the village; BuildInteriorScene moves the figure after this
    // function returns.
    player.transform().SetPosition(kVillageStart);
    // 1.8 high and centred at 0.9, which puts the capsule's foot at the object's origin on the
    // ground.
    player.AddComponent<engine::CapsuleCollider>(VillageWalker::kBodyRadius, 1.8f,
                                                 engine::CapsuleCollider::Y, Vector3{0, 0.9f, 0});
    player.AddComponent<engine::Rigidbody>().SetKinematic(true);

    FigureLook look;
    look.skin = Color::FromBytes(240, 196, 160, 255);
    look.shirt = kBerry;
    look.pants = Color::FromBytes(40, 52, 96, 255);
    look.shoes = Color::FromBytes(80, 50, 32, 255);
    look.hair = Color::FromBytes(110, 70, 40, 255);
    engine::SceneObject& figure = BuildFigure(scene, &player.transform(), "Villager", look);
    // Parented to the head so that the hat follows its motion, with offsets measured from the
    // head. If the figure has no part at this path, the hat is left out and the walker still
    // works.
    if (engine::Transform* head = figure.transform().Find("torso/head")) {
        Piece(scene, head, "hat", Shape::Cone, kPine, {0, 0.33f, -0.02f}, {0.36f, 0.36f, 0.36f},
              {-8, 0, 0});
        Piece(scene, head, "hat brim", Shape::Cylinder, kSnow, {0, 0.2f, -0.01f},
              {0.36f, 0.08f, 0.36f});
        Piece(scene, head, "pompom", Shape::Sphere, kSnow, {0, 0.52f, -0.05f},
              {0.13f, 0.13f, 0.13f});
    }
    if (engine::Transform* torso = figure.transform().Find("torso"))
        Piece(scene, torso, "scarf", Shape::Box, kPine, {0, 0.56f, 0}, {0.38f, 0.1f, 0.3f});
    // On the figure and not on the player object, because the clips name their parts from here:
    // "torso", "hips/legL" and so on.
    auto& animator = figure.AddComponent<engine::Animator>(WalkerController());

    auto& walker = player.AddComponent<VillageWalker>();
    walker.animator = &animator;
    auto& steps = player.AddComponent<engine::AudioSource>();
    steps.SetClip(SharedVillageSounds().steps);
    steps.SetLoop(true);
    steps.SetVolume(0.7f);
    player.AddComponent<RurevurazEdozodaved::StepSounds>();
    // A second loop of the same footsteps with its own playback, handed to the walker. It sits on
    // a child, so the player object itself carries a single AudioSource.
    auto& dragSteps = scene.CreateObject("DragSteps", &player).AddComponent<engine::AudioSource>();
    dragSteps.SetClip(SharedVillageSounds().steps);
    dragSteps.SetLoop(true);
    dragSteps.SetVolume(0.7f);
    walker.dragSteps = &dragSteps;

    // A root object, not a child of the player: it is moved by FollowView and does not inherit the
    // figure's turns directly.
    engine::SceneObject& view = scene.CreateObject("Main Camera");
    view.SetTag(engine::Camera::kMainCameraTag);
    auto& camera = view.AddComponent<engine::Camera>();
    camera.SetFieldOfView(55.f);
    // The far plane at 160 lies well past the end of the village's fog at 95, so distant things
    // fade into the fog before they could be cut off.
    camera.SetClipPlanes(0.2f, 160.f);
    auto& follow = view.AddComponent<FollowView>();
    follow.target = &player;
    follow.distance = viewDistance;
    follow.height = viewHeight;
    follow.lookAhead = lookAhead;
    // Added after the camera and the player exist, since it keeps pointers to both.
    auto& picker = view.AddComponent<SnowGiftPicker>();
    picker.camera = &camera;
    picker.player = &player;
    view.AddComponent<engine::AudioSource>();
    return player;
}

// The black curtain over everything, on its own screen made last so it lies on top.
engine::Animator& BuildCurtain(engine::Scene& scene) {
    engine::UiBuilder ui(scene);
    engine::SceneObject& screen = ui.Screen("Curtain");
    // Opaque from the start, so the scene is already black before the Reveal clip first moves the
    // level.
    engine::Image& black = ui.AddImage(screen, "black", UiPlace::Fill(), Color(0, 0, 0, 1));
    // The image covers the whole screen, so it must not take taps, or the buttons beneath it would
    // never receive them.
    black.raycastTarget = false;
    // The driver holds both the component that owns the image and the Animator, with the level
    // part as its child. The Animator is returned because every door needs it to start the fade.
    engine::SceneObject& driver = scene.CreateObject("Fade");
    scene.CreateObject(FadeCurtain::kLevelPart, &driver);
    driver.AddComponent<FadeCurtain>().curtain = &black;
    return driver.AddComponent<engine::Animator>(FadeController());
}

// A scene door on `at` leading to `level`; its trigger stands out in front of it.
Door_SceneChange_Christmas& MakeDoor(engine::SceneObject& at, int level,
                                     ChristmasHouseTypesEnum house, engine::Animator& fade) {
    // In the door's own space the box reaches from 0.1 behind the wall's face to 1.2 in front, and
    // from the ground to 2.2. A house's solid collider covers the first 0.1 outside its wall, so
    // the zone has to stand out further than that to be reachable.
    auto& trigger =
        at.AddComponent<engine::BoxCollider>(Vector3{1.5f, 2.2f, 1.3f}, Vector3{0, 1.1f, 0.55f});
    // As a trigger it reports the walker without blocking it.
    trigger.SetTrigger(true);
    auto& door = at.AddComponent<Door_SceneChange_Christmas>();
    door.level_id = level;
    door.HouseType = house;
    door._animator = &fade;
    return door;
}

// The settings are found through the engine and not created per scene, so each scene has to write
// the values it depends on; without them the function does nothing.
void LookOfVillage(engine::Scene& scene) {
    auto* settings = scene.engine()->Find<engine::RenderSettings>();
    if (settings == nullptr)
        return;
    settings->fog = true;
    settings->fogStartDistance = 30.f;
    settings->fogEndDistance = 95.f;
    settings->fogColor = Color::FromBytes(214, 226, 242, 255);
    settings->skyTopColor = Color::FromBytes(96, 136, 200, 255);
    settings->skyBottomColor = Color::FromBytes(220, 230, 246, 255);
    // Clearing to the horizon's colour hides any seam where no sky is drawn.
    settings->clearColor = settings->skyBottomColor;
    settings->ambientColor = Color::FromBytes(150, 158, 182, 255);
    settings->lightColor = Color::FromBytes(255, 244, 228, 255);
    // Points down and across. The raw vector is about 1.23 long, so it is normalised to a pure
    // direction.
    settings->lightDirection = engine::Normalize(Vector3{0.45f, -1.f, 0.55f});
}

// The houses in letter order round the square, each facing its middle.
struct HouseSpot {
    HouseLook look;
    // The bearing of the house as seen from the centre, not its own turn, which is this plus 180.
    float yaw;
};
// The order is part of the contract: the index is cast to the house enum in BuildVillageScene and
// picks the spawn point in BuildInteriorScene. Moving an entry would send a door to another
// house's letter and spawn. The bearings are 60 degrees apart starting at 30, which leaves the
// gaps at 0, 60, 120 and so on for lamps and trees.
const HouseSpot kHouses[6] = {
    {{Color::FromBytes(196, 64, 58, 255), Color::FromBytes(70, 44, 40, 255),
      Color::FromBytes(250, 240, 228, 255), 'A'},
     30.f},
    {{Color::FromBytes(70, 120, 196, 255), Color::FromBytes(36, 50, 92, 255),
      Color::FromBytes(240, 244, 250, 255), 'B'},
     90.f},
    {{Color::FromBytes(86, 160, 96, 255), Color::FromBytes(40, 78, 52, 255),
      Color::FromBytes(246, 240, 222, 255), 'C'},
     150.f},
    {{Color::FromBytes(236, 190, 70, 255), Color::FromBytes(150, 70, 40, 255),
      Color::FromBytes(255, 248, 232, 255), 'D'},
     210.f},
    {{Color::FromBytes(150, 100, 190, 255), Color::FromBytes(70, 46, 98, 255),
      Color::FromBytes(246, 238, 250, 255), 'E'},
     270.f},
    {{Color::FromBytes(232, 130, 60, 255), Color::FromBytes(110, 52, 36, 255),
      Color::FromBytes(255, 244, 230, 255), 'F'},
     330.f},
};

// `half` is the distance from the centre to the fence on each side.
void BuildGround(engine::Scene& scene, float half) {
    engine::SceneObject& ground = scene.CreateObject("Snow");
    ground.AddComponent<engine::GroundPlane>().color = Color::FromBytes(236, 242, 252, 255);
    // One unit thick and centred half a unit down, so its top is at y 0. With `half` at 23 it
    // reaches 46 from the centre, beyond the outermost trees at 35.
    ground.AddComponent<engine::BoxCollider>(Vector3{half * 4.f, 1.f, half * 4.f},
                                             Vector3{0, -0.5f, 0});
    // The village's edge: a fence the figure cannot cross, with its colliders.
    const Color wood = Color::FromBytes(120, 82, 56, 255);
    // Every side is built at z = half and then turned about the centre in quarter turns, so the
    // same numbers serve all four.
    for (int side = 0; side < 4; ++side) {
        engine::SceneObject& fence = scene.CreateObject("fence");
        fence.transform().SetLocalEulerAngles({0, 90.f * static_cast<float>(side), 0});
        // The extra unit of length makes neighbouring colliders overlap at the corners, reaching
        // 23.5 where the fence line is at 23, so there is no gap to slip through. It is 3 high,
        // far above the visible rails.
        fence.AddComponent<engine::BoxCollider>(Vector3{half * 2.f + 1.f, 3.f, 0.6f},
                                                Vector3{0, 1.5f, half});
        engine::Transform* t = &fence.transform();
        // Stops short of the far corner on purpose: the post there is the first one of the next
        // side, so no corner gets two.
        for (float x = -half; x < half; x += 2.f)
            Piece(scene, t, "post", Shape::Box, wood, {x, 0.55f, half}, {0.18f, 1.1f, 0.18f});
        for (float y : {0.45f, 0.9f})
            Piece(scene, t, "rail", Shape::Box, wood, {0, y, half}, {half * 2.f, 0.1f, 0.08f});
        Piece(scene, t, "rail snow", Shape::Box, kSnow, {0, 0.97f, half},
              {half * 2.f, 0.05f, 0.12f});
    }
}

// Flat pieces lie in thin steps so that no two tops share a height: the rim ends at 0.01, the
// paving at 0.02 and the paths at 0.022.
void BuildSquare(engine::Scene& scene) {
    const Color stone = Color::FromBytes(196, 204, 220, 255);
    const Color path = Color::FromBytes(214, 222, 236, 255);
    engine::SceneObject& square = scene.CreateObject("square");
    engine::Transform* t = &square.transform();
    Piece(scene, t, "paving", Shape::Cylinder, stone, {0, 0.01f, 0}, {11.f, 0.02f, 11.f});
    Piece(scene, t, "paving rim", Shape::Cylinder, Color::FromBytes(170, 178, 196, 255),
          {0, 0.005f, 0}, {11.6f, 0.01f, 11.6f});
    for (const HouseSpot& h : kHouses) {
        // From 5 out to the front wall of the house, half a depth before the ring. The paving has
        // a radius of 5.5, so each path starts under its edge with no gap. The ring must lie
        // beyond 7.25 for the length to stay positive.
        const float length = kHouseRing - kHouseDepth * 0.5f - 5.f;
        // The box is placed by its centre, so it goes half a length past the starting radius of 5
        // on the house's bearing.
        const Vector3 middle = OnRing(h.yaw, 5.f + length * 0.5f);
        Piece(scene, t, "path", Shape::Box, path, middle + Vector3{0, 0.012f, 0},
              {1.8f, 0.02f, length}, {0, h.yaw, 0});
    }
}

// The snow gifts drift on loops of their own, each with a slow spin.
std::shared_ptr<const engine::AnimatorController> DriftController(int kind) {
    // Three loops are built once and shared by all the gifts. They last 3.2, 3.9 and 4.6 seconds
    // and swing 0.5, 0.7 and 0.9 wide, so neighbouring gifts drift out of step.
    static const auto controllers = [] {
        std::array<std::shared_ptr<const engine::AnimatorController>, 3> c;
        for (int k = 0; k < 3; ++k) {
            const float d = 3.2f + 0.7f * static_cast<float>(k);
            const float r = 0.5f + 0.2f * static_cast<float>(k);
            // The position keys begin and end at zero, so the gift has to hang under an anchor
            // that holds its real place. The spin is keyed 0, 180, 360, which carries it round in
            // one direction, and 360 meets 0 when the loop restarts.
            auto clip = engine::AnimationClip::Make(
                "Drift", d, true,
                {Track::Position("", {{0, {0, 0, 0}},
                                      {d * 0.25f, {r, 0.35f, 0.2f}},
                                      {d * 0.5f, {0, 0.6f, r}},
                                      {d * 0.75f, {-r, 0.3f, 0.1f}},
                                      {d, {0, 0, 0}}}),
                 Track::Rotation("box",
                                 {{0, {0, 0, 0}}, {d * 0.5f, {10, 180, 0}}, {d, {0, 360, 0}}})});
            c[static_cast<size_t>(k)] =
                engine::AnimatorControllerBuilder("Drift").State("Drift", clip).Build();
        }
        return c;
    }();
    // Wraps any index onto the three controllers: gift 5 gets number 2. `kind` must not be
    // negative, as the remainder would be too.
    return controllers[static_cast<size_t>(kind % 3)];
}

void BuildSnowGifts(engine::Scene& scene) {
    static const Color kPapers[] = {Color::FromBytes(120, 200, 255, 255),
                                    Color::FromBytes(255, 150, 200, 255),
                                    Color::FromBytes(180, 255, 210, 255)};
    // Seven steps of 51 degrees make 357, nearly a full circle. Radius and height cycle
    // separately: gift 1 is at bearing 76, radius 7 and height 2.0, gift 2 at bearing 127, radius
    // 8 and height 1.7.
    for (int i = 0; i < 7; ++i) {
        const float yaw = 25.f + 51.f * static_cast<float>(i);
        engine::SceneObject& anchor = scene.CreateObject("snow gift spot");
        anchor.transform().SetPosition(OnRing(yaw, 6.f + static_cast<float>(i % 3)) +
                                       Vector3{0, 1.7f + 0.3f * static_cast<float>(i % 2), 0});
        engine::SceneObject& gift = scene.CreateObject("SnowGift", &anchor);
        // A trigger half again as wide in radius as the half-unit box is long, so the gift is easy
        // to hit and does not block the walker.
        gift.AddComponent<engine::SphereCollider>(0.75f).SetTrigger(true);
        gift.AddComponent<RurevurazEdozodaved::SnowFX>();
        // The name "box" is what the drift clip's rotation track looks for; under another name the
        // gift would drift without spinning.
        engine::SceneObject& box =
            BuildPresent(scene, &gift.transform(), "box", 0.5f, kPapers[i % 3], kSnow);
        Glow(scene, &box.transform(), "sparkle", Shape::Sphere, Color(0.85f, 0.95f, 1.f, 0.35f), {},
             {0.95f, 0.95f, 0.95f});
        gift.AddComponent<engine::Animator>(DriftController(i));
    }
}

void BuildGiftStack(engine::Scene& scene, engine::Transform& tree) {
    struct Slot {
        Vector3 at;
        float size;
        Color paper;
    };
    // Ordered from the bottom up, because gifts are shown from the front of the list. Three stand
    // on the ground, two on those and one on top. Heights are centres: the tallest in the lowest
    // row ends at about 0.62, where the 0.5 present at height 0.83 begins.
    const Slot slots[] = {
        {{-0.85f, 0.26f, -2.2f}, 0.6f, kBerry},
        {{0.05f, 0.31f, -2.45f}, 0.72f, Color::FromBytes(60, 120, 220, 255)},
        {{0.9f, 0.24f, -2.2f}, 0.55f, kGold},
        {{-0.45f, 0.83f, -2.35f}, 0.5f, Color::FromBytes(140, 90, 210, 255)},
        {{0.5f, 0.8f, -2.35f}, 0.45f, Color::FromBytes(60, 170, 100, 255)},
        {{0.f, 1.28f, -2.4f}, 0.4f, Color::FromBytes(250, 130, 60, 255)},
    };
    // Under the tree, though not part of it: the tree's scale is not the gifts'.
    engine::SceneObject& stackObject = scene.CreateObject("GiftStack");
    stackObject.transform().SetPosition(tree.position());
    auto& stack = stackObject.AddComponent<RurevurazEdozodaved::GiftHandler>();
    // Set before the loop, which reads it to decide what is visible. The counter's first text
    // below repeats the number, so the two must be changed together.
    stack.GiftPoints = 3;
    // All six presents are created at once and those past the count are merely inactive, so the
    // index in Gifts matches the slot. The yaw runs from -30 to 55 in steps of 17 to make the pile
    // look uneven.
    for (size_t i = 0; i < std::size(slots); ++i) {
        engine::SceneObject& gift =
            BuildPresent(scene, &stackObject.transform(), "gift", slots[i].size, slots[i].paper,
                         i % 2 == 0 ? kGold : kSnow);
        gift.transform().SetLocalPosition(slots[i].at);
        gift.transform().SetLocalEulerAngles({0, 17.f * static_cast<float>(i) - 30.f, 0});
        gift.SetActive(static_cast<int>(i) < stack.GiftPoints);
        stack.Gifts.push_back(&gift);
    }
    // What a dropped gift leaves behind: a loose present that tumbles onto the snow.
    auto& items = scene.CreateObject("ItemChange").AddComponent<game::ItemChange>();
    // The template holds a recipe, not an object, so nothing appears when it is set. It builds
    // into the scene it is handed instead of capturing this one, and adds a collider because
    // BuildPresent makes none.
    items.Meat = engine::Template("Meat", [](engine::Scene& s) -> engine::SceneObject& {
        engine::SceneObject& loose = BuildPresent(s, nullptr, "loose gift", 0.5f, kBerry, kGold);
        loose.AddComponent<engine::BoxCollider>(Vector3{0.5f, 0.43f, 0.5f});
        return loose;
    });

    engine::UiBuilder ui(scene);
    engine::SceneObject& hud = ui.Screen("VillageHud");
    engine::Image& pill =
        ui.AddImage(hud, "gift counter", UiPlace::At({1, 1}, {230, 76}, {-24, -28}),
                    Color::FromBytes(34, 40, 74, 230));
    pill.sprite = SharedUiArt().pill;
    // The controls live on the HUD and get pointers to the stack and its label, so they are added
    // once the stack exists.
    auto& controls = hud.AddComponent<GiftControls>();
    controls.stack = &stack;
    controls.counter =
        &ui.AddLabel(pill.gameObject(), "count", UiPlace::Fill(), "GIFTS 3", Caption(34, kGold));
    ui.AddLabel(hud, "title", UiPlace::At({0, 1}, {400, 76}, {24, -28}), "SNOW VILLAGE",
                Caption(40))
        .alignment = engine::TextAnchor::MiddleLeft;
    ui.AddLabel(hud, "hint", UiPlace::Span({0, 0}, {1, 0}, {-40, 80}, {0, 190}),
                "Walk with the arrows, WASD or a drag.\nTap a floating gift to bring it home.",
                Caption(26));
    // The button's callback outlives this function, so it holds a Ref to the stack and checks it
    // on each tap: if the stack is gone, the tap does nothing.
    engine::Button& drop = ui.AddButton(
        hud, "DropGift", UiPlace::At({0.5f, 0}, {340, 96}, {0, 70}), kBerry, "DROP A GIFT",
        Caption(36), [ref = engine::Ref<RurevurazEdozodaved::GiftHandler>(&stack)] {
            if (auto* s = ref.get())
                s->GiftMinus();
        });
    if (auto* image = drop.GetComponent<engine::Image>())
        image->sprite = SharedUiArt().pill;
}

// Fog has to be switched off explicitly, because the settings are engine-wide and the village
// turns it on. Both sky colours and the clear colour are the same dark brown, so whatever shows
// past the walls is plain darkness.
void LookOfInterior(engine::Scene& scene) {
    auto* settings = scene.engine()->Find<engine::RenderSettings>();
    if (settings == nullptr)
        return;
    settings->fog = false;
    settings->ground = false;
    settings->skyTopColor = Color::FromBytes(30, 20, 16, 255);
    settings->skyBottomColor = Color::FromBytes(30, 20, 16, 255);
    settings->clearColor = settings->skyBottomColor;
    settings->ambientColor = Color::FromBytes(150, 112, 86, 255);
    settings->lightColor = Color::FromBytes(255, 220, 170, 255);
    settings->lightDirection = engine::Normalize(Vector3{-0.35f, -1.f, 0.45f});
}

// A solid block with its collider: the walls and the larger furniture.
engine::SceneObject& Block(engine::Scene& scene, const char* name, Color color, Vector3 at,
                           Vector3 size, float yaw = 0.f) {
    // Made without a parent, so `at` is a world position. A plain Piece has no collider and can be
    // walked through; use this where the figure should be stopped.
    engine::SceneObject& o = Piece(scene, nullptr, name, Shape::Box, color, at, size, {0, yaw, 0});
    // The collider is in the object's own units, which the scale stretches to the size.
    o.AddComponent<engine::BoxCollider>(Vector3::One());
    return o;
}

// hx and hz are half the inner size, so the walls' inner faces lie at plus and minus those values
// and the wall thickness goes outward. The door is in the wall at -hz.
void BuildRoom(engine::Scene& scene, float hx, float hz, float height) {
    const Color paper = Color::FromBytes(176, 70, 60, 255);
    const Color panel = Color::FromBytes(120, 76, 48, 255);
    const Color plank = Color::FromBytes(122, 78, 50, 255);
    const Color beam = Color::FromBytes(92, 60, 40, 255);
    // 0.2 thick and centred at -0.1, which puts the walking surface at y 0.
    Block(scene, "floor", plank, {0, -0.1f, 0}, {hx * 2.f, 0.2f, hz * 2.f});
    // Starts half a plank in from the wall. With hx at 7 the seams run from -6.3 to 6.3, each
    // standing just 0.008 above the floor.
    for (float x = -hx + 0.7f; x < hx; x += 1.4f)
        Piece(scene, nullptr, "plank seam", Shape::Box, Color::FromBytes(120, 78, 48, 255),
              {x, 0.003f, 0}, {0.05f, 0.01f, hz * 2.f});
    Piece(scene, nullptr, "ceiling", Shape::Box, Color::FromBytes(230, 214, 190, 255),
          {0, height + 0.1f, 0}, {hx * 2.f, 0.2f, hz * 2.f});
    // Each beam hangs from the ceiling, its top level with `height`. With hz at 6 they fall at
    // -4.5, -1.5, 1.5 and 4.5.
    for (float z = -hz + 1.5f; z < hz; z += 3.f)
        Piece(scene, nullptr, "beam", Shape::Box, beam, {0, height - 0.15f, z},
              {hx * 2.f, 0.3f, 0.35f});
    const float t = 0.3f;
    // North and the two sides whole, the south wall round the door.
    Block(scene, "wall", paper, {0, height * 0.5f, hz + t * 0.5f}, {hx * 2.f + 2 * t, height, t});
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        Block(scene, "wall", paper, {s * (hx + t * 0.5f), height * 0.5f, 0}, {t, height, hz * 2.f});
        // The length of wall beside the door opening, which is 1.5 wide. With hx at 7 it is 6.25,
        // and its centre at 3.875 makes it run from 0.75 to the corner.
        const float w = hx - 0.75f;
        Block(scene, "wall", paper, {s * (0.75f + w * 0.5f), height * 0.5f, -hz - t * 0.5f},
              {w, height, t});
    }
    // Fills the opening above the door from 2.25 up to the ceiling: with a height of 4.2 it is
    // 1.95 tall and centred at 3.225. Its lower edge must stay level with the top of the door
    // frame.
    Block(scene, "lintel", paper, {0, (height + 2.25f) * 0.5f, -hz - t * 0.5f},
          {1.5f, height - 2.25f, t});
    // Wood panelling along the foot of every wall, a rail over it.
    for (const auto& [at, size] :
         {std::pair{Vector3{0, 0.55f, hz - 0.02f}, Vector3{hx * 2.f, 1.1f, 0.06f}},
          std::pair{Vector3{-hx + 0.02f, 0.55f, 0}, Vector3{0.06f, 1.1f, hz * 2.f}},
          std::pair{Vector3{hx - 0.02f, 0.55f, 0}, Vector3{0.06f, 1.1f, hz * 2.f}},
          std::pair{Vector3{-(hx + 0.75f) * 0.5f, 0.55f, -hz + 0.02f},
                    Vector3{hx - 0.75f, 1.1f, 0.06f}},
          std::pair{Vector3{(hx + 0.75f) * 0.5f, 0.55f, -hz + 0.02f},
                    Vector3{hx - 0.75f, 1.1f, 0.06f}}}) {
        // The rail takes its size from the panel: taking 1.0 off the height of 1.1 leaves 0.1, and
        // the 0.04 added to both other sides makes it stand out whichever way the wall runs.
        Piece(scene, nullptr, "panel", Shape::Box, panel, at, size);
        Piece(scene, nullptr, "rail", Shape::Box, beam, at + Vector3{0, 0.58f, 0},
              size + Vector3{0.04f, -1.0f, 0.04f});
    }
    // Night windows with snow on the sills on both side walls.
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        // The windows hang on the inner faces and turn by -90 * s, so their +z points into the
        // room, the reverse of the houses' side windows. The layers step forward from there, as in
        // the props' own windows, with the curtains nearest.
        for (float z : {-2.5f, 2.5f}) {
            engine::SceneObject& w = scene.CreateObject("window");
            w.transform().SetPosition({s * (hx - 0.04f), 2.1f, z});
            w.transform().SetLocalEulerAngles({0, -90.f * s, 0});
            engine::Transform* wt = &w.transform();
            Piece(scene, wt, "frame", Shape::Box, Color::FromBytes(250, 244, 232, 255),
                  {0, 0, 0.02f}, {1.5f, 1.7f, 0.06f});
            Glow(scene, wt, "night", Shape::Box, Color::FromBytes(40, 62, 120, 255), {0, 0, 0.05f},
                 {1.3f, 1.5f, 0.04f});
            Glow(scene, wt, "snow outside", Shape::Box, Color::FromBytes(200, 214, 240, 255),
                 {0, -0.6f, 0.06f}, {1.3f, 0.3f, 0.04f});
            Piece(scene, wt, "bar", Shape::Box, Color::FromBytes(250, 244, 232, 255), {0, 0, 0.09f},
                  {0.07f, 1.5f, 0.04f});
            Piece(scene, wt, "bar", Shape::Box, Color::FromBytes(250, 244, 232, 255),
                  {0, 0.1f, 0.09f}, {1.3f, 0.07f, 0.04f});
            Piece(scene, wt, "curtain", Shape::Box, Color::FromBytes(60, 120, 80, 255),
                  {-0.9f, 0, 0.12f}, {0.35f, 1.9f, 0.08f});
            Piece(scene, wt, "curtain", Shape::Box, Color::FromBytes(60, 120, 80, 255),
                  {0.9f, 0, 0.12f}, {0.35f, 1.9f, 0.08f});
        }
    }
}

// Furniture along the walls is measured from hx and hz and follows the room's size, while the rug,
// table and seats stand at fixed places. Blocks stop the walker; the small parts made with Piece
// and Glow do not.
void BuildFurniture(engine::Scene& scene, float hx, float hz) {
    const Color stone = Color::FromBytes(150, 140, 134, 255);
    const Color wood = Color::FromBytes(110, 66, 40, 255);
    const Color fabric = Color::FromBytes(60, 110, 80, 255);
    const Color warm = Color::FromBytes(255, 200, 110, 255);
    // The fireplace in the middle of the far wall, with its fire and the stockings.
    Block(scene, "hearth", stone, {0, 1.1f, hz - 0.45f}, {3.2f, 2.2f, 0.9f});
    // Reaches from the hearth's top at 2.2 to 4.2, which is the room height BuildInteriorScene
    // uses; a different height would need a different value here.
    Piece(scene, nullptr, "breast", Shape::Box, Shade(stone, 0.9f), {0, 3.2f, hz - 0.3f},
          {2.4f, 2.0f, 0.6f});
    // A dark slab on the hearth's front face, not a hole, so the fire has to sit in front of it.
    Piece(scene, nullptr, "opening", Shape::Box, Color::FromBytes(30, 20, 18, 255),
          {0, 0.7f, hz - 0.9f}, {1.8f, 1.2f, 0.04f});
    Glow(scene, nullptr, "embers", Shape::Box, Color::FromBytes(255, 110, 30, 255),
         {0, 0.22f, hz - 0.95f}, {1.2f, 0.12f, 0.06f});
    // Each flame is centred at 0.3 plus half its height, so all three stand on the same line
    // however tall they are. The tallest ends at 1.25, just inside the opening's top at 1.3.
    for (const auto& [x, h, c] : {std::tuple{-0.35f, 0.75f, Color::FromBytes(255, 120, 30, 255)},
                                  std::tuple{0.f, 0.95f, Color::FromBytes(255, 180, 50, 255)},
                                  std::tuple{0.35f, 0.7f, Color::FromBytes(255, 140, 40, 255)}})
        Glow(scene, nullptr, "flame", Shape::Cone, c, {x, 0.3f + h * 0.5f, hz - 0.97f},
             {0.42f, h, 0.06f});
    Piece(scene, nullptr, "mantel", Shape::Box, wood, {0, 2.25f, hz - 0.75f}, {3.6f, 0.18f, 1.0f});
    for (float x : {-1.1f, 0.f, 1.1f}) {
        Piece(scene, nullptr, "stocking", Shape::Box, kBerry, {x, 1.85f, hz - 1.28f},
              {0.3f, 0.55f, 0.1f});
        Piece(scene, nullptr, "stocking cuff", Shape::Box, kSnow, {x, 2.1f, hz - 1.3f},
              {0.34f, 0.14f, 0.12f});
    }
    for (float x : {-1.5f, 1.5f}) {
        Piece(scene, nullptr, "candle", Shape::Cylinder, Color::FromBytes(250, 240, 220, 255),
              {x, 2.5f, hz - 0.75f}, {0.12f, 0.35f, 0.12f});
        Glow(scene, nullptr, "candle flame", Shape::Sphere, warm, {x, 2.75f, hz - 0.75f},
             {0.08f, 0.14f, 0.08f});
    }
    // Turned about z to lie along the mantel's front edge, 0.1 shorter than it at either end.
    Piece(scene, nullptr, "garland", Shape::Cylinder, kPine, {0, 2.38f, hz - 1.25f},
          {0.16f, 3.4f, 0.16f}, {0, 0, 90});

    // The tree in the corner with its presents.
    engine::SceneObject& tree = BuildPine(scene, nullptr, {hx - 1.6f, 0, hz - 1.6f}, 0.95f, true);
    tree.SetName("tree");
    // The y of 0.22 is about half a present's height for the two sizes used, 0.45 and 0.53, since
    // a present's origin is at its centre.
    for (int i = 0; i < 4; ++i) {
        static const Color kPapers[] = {kBerry, Color::FromBytes(60, 120, 220, 255), kGold,
                                        Color::FromBytes(140, 90, 210, 255)};
        engine::SceneObject& gift =
            BuildPresent(scene, nullptr, "present", 0.45f + 0.08f * static_cast<float>(i % 2),
                         kPapers[i], i % 2 == 0 ? kGold : kSnow);
        gift.transform().SetPosition({hx - 2.9f + 0.55f * static_cast<float>(i), 0.22f,
                                      hz - 2.7f + 0.2f * static_cast<float>(i % 2)});
        gift.transform().SetLocalEulerAngles({0, 20.f * static_cast<float>(i), 0});
    }

    // A rug with a low table, a sofa on the left and an armchair on the right, facing the fire.
    Piece(scene, nullptr, "rug border", Shape::Box, Color::FromBytes(200, 160, 70, 255),
          {0, 0.012f, 2.f}, {5.4f, 0.02f, 3.8f});
    // Its top is at 0.03 and the border's at 0.022, so the border shows just as a rim around it.
    Piece(scene, nullptr, "rug", Shape::Box, Color::FromBytes(120, 30, 44, 255), {0, 0.02f, 2.f},
          {5.0f, 0.02f, 3.4f});
    Block(scene, "table", wood, {0, 0.42f, 2.f}, {1.7f, 0.1f, 0.9f});
    for (float x : {-0.75f, 0.75f})
        for (float z : {1.65f, 2.35f})
            Piece(scene, nullptr, "table leg", Shape::Box, wood, {x, 0.2f, z},
                  {0.08f, 0.4f, 0.08f});
    Piece(scene, nullptr, "teapot", Shape::Sphere, Color::FromBytes(240, 240, 250, 255),
          {0.3f, 0.6f, 2.f}, {0.3f, 0.26f, 0.3f});
    Piece(scene, nullptr, "cookies", Shape::Cylinder, Color::FromBytes(210, 160, 90, 255),
          {-0.35f, 0.5f, 2.05f}, {0.45f, 0.05f, 0.45f});
    // One pass makes the long sofa on the left, the other the short armchair on the right. The
    // back stands on the outer side, s * 0.42 from the middle, so the two seats face each other
    // across the table.
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        const float x = s * 3.6f;
        const float length = side < 0 ? 2.8f : 1.2f;
        Block(scene, side < 0 ? "sofa" : "armchair", fabric, {x, 0.32f, 2.f}, {1.f, 0.45f, length});
        Piece(scene, nullptr, "back", Shape::Box, Shade(fabric, 0.85f), {x + s * 0.42f, 0.8f, 2.f},
              {0.25f, 0.9f, length});
        for (float z : {2.f - length * 0.5f, 2.f + length * 0.5f})
            Piece(scene, nullptr, "arm", Shape::Box, Shade(fabric, 0.85f), {x, 0.55f, z},
                  {1.f, 0.5f, 0.22f});
        Piece(scene, nullptr, "cushion", Shape::Box, kGold,
              {x + s * 0.2f, 0.72f, 2.f - length * 0.2f}, {0.2f, 0.4f, 0.4f});
    }
    // A bookshelf and a lamp by the door, sconces either side of the fire, a lamp overhead.
    Block(scene, "shelf", wood, {-hx + 0.3f, 1.1f, -2.f}, {0.5f, 2.2f, 1.8f});
    static const Color kBooks[] = {kBerry, Color::FromBytes(60, 120, 220, 255), kGold, fabric};
    // Shifting the colour by the row keeps the same one from standing in a column. The books begin
    // at the shelf's front face and stick out 0.06, since the shelf is a solid block.
    for (int row = 0; row < 3; ++row)
        for (int b = 0; b < 6; ++b)
            Piece(scene, nullptr, "book", Shape::Box, kBooks[(row + b) % 4],
                  {-hx + 0.58f, 0.5f + 0.65f * static_cast<float>(row),
                   -2.65f + 0.24f * static_cast<float>(b)},
                  {0.06f, 0.42f, 0.18f});
    Block(scene, "side table", wood, {hx - 0.6f, 0.35f, -2.6f}, {0.7f, 0.7f, 0.7f});
    Piece(scene, nullptr, "lamp stand", Shape::Cylinder, kGold, {hx - 0.6f, 0.95f, -2.6f},
          {0.08f, 0.5f, 0.08f});
    Glow(scene, nullptr, "lamp shade", Shape::Cone, warm, {hx - 0.6f, 1.35f, -2.6f},
         {0.55f, 0.4f, 0.55f});
    for (float x : {-2.2f, 2.2f})
        Glow(scene, nullptr, "sconce", Shape::Sphere, warm, {x, 2.7f, hz - 0.1f},
             {0.3f, 0.36f, 0.2f});
    Piece(scene, nullptr, "chandelier rod", Shape::Cylinder, kGold, {0, 3.8f, 1.f},
          {0.05f, 0.7f, 0.05f});
    Glow(scene, nullptr, "chandelier", Shape::Sphere, warm, {0, 3.4f, 1.f}, {0.5f, 0.4f, 0.5f});
    Piece(scene, nullptr, "doormat", Shape::Box, Color::FromBytes(120, 90, 60, 255),
          {0, 0.015f, -hz + 0.9f}, {1.6f, 0.02f, 0.9f});
}

}  // namespace

void BuildVillageManagerScene(engine::Scene& scene) {
    // Manager finds the object by this same constant, so the interior depends on the name.
    engine::SceneObject& holder = scene.CreateObject(std::string(game::names::GameManager));
    auto& manager = holder.AddComponent<GameManager_Christmas>();
    // The same point at which BuildWalker puts the figure, so there is a usable position before
    // any door has been used.
    manager.LastDoor = kVillageStart;
    // The identity rotation, with w last; all zeros would not be a valid rotation.
    manager.PlayerRotation = engine::Quaternion(0.f, 0.f, 0.f, 1.f);
    manager.MainMusic = SharedVillageSounds().music;
    auto& music = holder.AddComponent<engine::AudioSource>();
    // Taken from the manager's field, so the field has to be assigned first and both refer to the
    // same track.
    music.SetClip(manager.MainMusic);
    music.SetLoop(true);
    music.SetVolume(GameManager_Christmas::kVillageMusicVolume);
    music.playOnStart = true;
}

void BuildVillageScene(engine::Scene& scene) {
    LookOfVillage(scene);
    constexpr float kEdge = 23.f;
    BuildGround(scene, kEdge);
    BuildSquare(scene);
    // The root scale of 1.6 applies to the whole tree. It comes before the gift stack, which
    // copies its position.
    engine::SceneObject& tree = BuildPine(scene, nullptr, {0, 0, 0}, 1.6f, true);
    tree.SetName("ChristmasTree");
    BuildGiftStack(scene, tree.transform());
    // Sits between its two neighbours for a reason: after the gift stack, whose HUD it must cover,
    // and before the doors, which store this animator.
    engine::Animator& fade = BuildCurtain(scene);

    // The index becomes the house enum, so entry 2 is letter C and the third enum value. Adding
    // 180 to the bearing turns the front, and with it the door, toward the square.
    for (int i = 0; i < 6; ++i) {
        const HouseSpot& h = kHouses[i];
        const std::string name = std::string("House") + h.look.letter;
        engine::SceneObject& house =
            BuildHouse(scene, name.c_str(), h.look, OnRing(h.yaw, kHouseRing), h.yaw + 180.f);
        if (engine::Transform* door = house.transform().Find("Door"))
            MakeDoor(door->gameObject(), GameManager_Christmas::kInterior,
                     static_cast<ChristmasHouseTypesEnum>(i), fade);
    }
    // In the gaps between the houses; the one at 180 is left without a lamp.
    for (float yaw : {0.f, 60.f, 120.f, 240.f, 300.f})
        BuildLamp(scene, OnRing(yaw, 9.f));
    BuildSnowman(scene, {-2.5f, 0, -3.4f}, 160.f);
    BuildSnowman(scene, {6.2f, 0, 3.f}, 235.f);
    // Pines in the gaps between the houses and all along the fence, a few outside it.
    unsigned seed = 7u;
    // A small generator with a fixed seed, so the same sequence is drawn on every load. The
    // arithmetic is unsigned and wraps by definition. Sixteen middle bits divided by 65535 give a
    // value from 0 to 1 inclusive. Adding or removing a call shifts everything placed after it.
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.f;
    };
    // One tree per gap between houses, up to 4 degrees off its middle, at a radius of 15.5 to
    // 17.5.
    for (int i = 0; i < 6; ++i) {
        const float yaw = 60.f * static_cast<float>(i);
        BuildPine(scene, nullptr, OnRing(yaw + (next() - 0.5f) * 8.f, 15.5f + next() * 2.f),
                  0.9f + next() * 0.4f, false);
    }
    for (int i = 0; i < 30; ++i) {
        const float yaw = 12.f * static_cast<float>(i) + next() * 6.f;
        const float radius = 20.f + next() * 1.5f;
        Vector3 at = OnRing(yaw, radius);
        // Keeps a tree 1.2 inside the fence, within 21.8 of the centre on each axis, should the
        // radius range be widened.
        at.x = std::clamp(at.x, -kEdge + 1.2f, kEdge - 1.2f);
        at.z = std::clamp(at.z, -kEdge + 1.2f, kEdge - 1.2f);
        BuildPine(scene, nullptr, at, 0.8f + next() * 0.6f, false);
        // The fence is square while the ring is round, so not each of these lands outside: at
        // radius 27 toward a corner the tree is at about (19, 19), still within it.
        BuildPine(scene, nullptr, OnRing(yaw + 6.f, 27.f + next() * 8.f), 1.f + next() * 0.8f,
                  false);
    }
    // The centres lie on the ground, so the upper 0.35 of each mound shows. They have no collider
    // and can be walked through.
    for (int i = 0; i < 14; ++i) {
        const Vector3 at =
            OnRing(25.f * static_cast<float>(i) + next() * 10.f, 18.f + next() * 3.f);
        Piece(scene, nullptr, "snowbank", Shape::Sphere, kSnow, at,
              {2.4f + next(), 0.7f, 1.6f + next()}, {0, next() * 180.f, 0});
    }
    BuildSnowGifts(scene);

    engine::SceneObject& player = BuildWalker(scene, 8.f, 4.6f, 4.f);
    // As a child of the player, a patch of 12 by 12 is enough: the emitter moves along 7 above the
    // figure and 4 ahead, instead of covering the whole village.
    engine::SceneObject& snowfall = scene.CreateObject("snowfall", &player);
    snowfall.transform().SetLocalPosition({0, 7.f, 4.f});
    snowfall.AddComponent<engine::ParticleEmitter>().settings =
        engine::ParticlePresets::Snow({12.f, 0.5f, 12.f});
}

void BuildInteriorScene(engine::Scene& scene) {
    LookOfInterior(scene);
    constexpr float kHalfX = 7.f, kHalfZ = 6.f, kHeight = 4.2f;
    BuildRoom(scene, kHalfX, kHalfZ, kHeight);
    BuildFurniture(scene, kHalfX, kHalfZ);

    engine::UiBuilder ui(scene);
    engine::SceneObject& hud = ui.Screen("InteriorHud");
    engine::Image& pill = ui.AddImage(hud, "house", UiPlace::At({0.5f, 1}, {300, 76}, {0, -28}),
                                      Color::FromBytes(34, 40, 74, 230));
    pill.sprite = SharedUiArt().pill;
    // May be null; the label then falls back to house A and the spawn points are skipped.
    GameManager_Christmas* manager = Manager(scene);
    const int house = manager != nullptr ? static_cast<int>(manager->HouseTypeTarget) : 0;
    // Clamped so that the label always names one of the six houses: 2 gives C, and a value past
    // the end gives F.
    const char letter = static_cast<char>('A' + std::clamp(house, 0, 5));
    ui.AddLabel(pill.gameObject(), "name", UiPlace::Fill(), std::string("HOUSE ") + letter,
                Caption(36, kGold));
    ui.AddLabel(hud, "hint", UiPlace::Span({0, 0}, {1, 0}, {-40, 80}, {0, 60}),
                "Walk back through the door to go outside.", Caption(26));
    // After the HUD, so that the black covers it, and before MakeDoor needs its animator.
    engine::Animator& fade = BuildCurtain(scene);

    // The way out faces into the room, so its trigger stands inside.
    engine::SceneObject& exit = scene.CreateObject("WayOut");
    // Just inside the wall. The door's trigger extends 1.2 along +z from here, to z -4.65, and the
    // spawn row at -1 lies well clear of it, so an arriving figure does not set the door off at
    // once.
    exit.transform().SetPosition({0, 0, -kHalfZ + 0.15f});
    BuildDoorLeaf(scene, exit.transform(), Color::FromBytes(120, 70, 44, 255));
    MakeDoor(exit, GameManager_Christmas::kVillage, ChristmasHouseTypesEnum::HouseA, fade);

    // One spawn point per house, in a row some steps in from the door.
    if (manager != nullptr) {
        // Pointers to the manager's own fields, so the assignment in the loop writes into the
        // manager. The order must follow kHouses.
        engine::Ref<engine::SceneObject>* spawns[] = {&manager->HouseASpawn, &manager->HouseBSpawn,
                                                      &manager->HouseCSpawn, &manager->HouseDSpawn,
                                                      &manager->HouseESpawn, &manager->HouseFSpawn};
        for (int i = 0; i < 6; ++i) {
            engine::SceneObject& spawn =
                scene.CreateObject(std::string("Spawn") + kHouses[i].look.letter);
            // Steps of 1.5 from -3.75 to 3.75 centre the six points on the door's axis.
            spawn.transform().SetPosition(
                {-3.75f + 1.5f * static_cast<float>(i), 0, -kHalfZ + 5.f});
            *spawns[i] = &spawn;
        }
    }
    engine::SceneObject& player = BuildWalker(scene, 4.6f, 3.3f, 2.5f);
    // Must follow BuildWalker, which places the figure at the village's start. This is the middle
    // of the spawn row and gives the figure a valid place in the room even when there is no
    // manager.
    player.transform().SetPosition({0, 0, -kHalfZ + 5.f});
}

}  // namespace content
