#include "content/Enemies.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/Assets.h"
#include "content/Effects.h"
#include "content/Figures.h"
#include "engine/Engine.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/WorldImage.h"
#include "game/combat/ForAnimationEvent.h"
#include "game/combat/TrapObject.h"
#include "game/combat/projectileActor.h"
#include "game/core/CameraShake.h"

namespace content {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Track;
using engine::Vector3;

// The enemy turns its figure to this yaw at every shot, relative to its root, which faces
// the runner: the gun is held at the opposite yaw, so in that stance it points home. A
// right-handed shooter's stance, leading shoulder toward the target.
constexpr float kStanceYaw = 50.f;
// Where the gun rests in the figure's frame (at the right shoulder) and how far its muzzle
// reaches along it.
constexpr Vector3 kGunRest{0.2f, 1.42f, 0.08f};
constexpr float kMuzzle = 0.98f;
// A right-handed hold: the right hand at the grip, the left under the fore-end.
constexpr Vector3 kArmR{-70.f, -10.f, -30.f};
constexpr Vector3 kArmL{-85.f, -35.f, 0.f};
// Head and chest turned back toward the target over the leading shoulder.
constexpr Vector3 kHead{0.f, -35.f, 0.f};
// Thugs stand a head taller than the runner: they are met 20 to 25 units down the road, and
// must read there.
constexpr float kBuild = 1.2f;
// Shotgun pellets leave the muzzle this many degrees apart.
constexpr float kPelletSpread = 5.f;

// Shows the gun that matches the launcher's kind and, once the enemy is gone, takes its
// gauge down: a dead thug carries no health bar.
class EnemyLook final : public engine::Component {
  public:
    engine::Ref<game::TrapObject> trap;
    engine::Ref<game::projectileActor> launcher;
    std::vector<engine::Ref<SceneObject>> guns;
    engine::Ref<SceneObject> gauge;
    engine::Template puffTemplate;

    void OnStart() override {
        if (game::projectileActor* l = launcher.get())
            l->bombType = engine().random().Range(0, static_cast<int>(l->bombList.size()));
    }

    void OnFrame() override {
        const game::projectileActor* l = launcher.get();
        const int kind = l != nullptr ? l->bombType : 0;
        if (kind != shown_) {
            shown_ = kind;
            for (size_t i = 0; i < guns.size(); ++i) {
                if (SceneObject* g = guns[i].get())
                    g->SetActive(static_cast<int>(i) == kind);
            }
        }
        if (!trap) {
            if (SceneObject* g = gauge.get())
                g->SetActive(false);
            // A burst of fire and smoke as the thug goes down.
            SceneObject& puff =
                scene().Instantiate(puffTemplate, transform().position() + Vector3{0, 1.1f, 0},
                                    engine::Quaternion::Identity());
            scene().Destroy(&puff, 3.0);
            SetEnabled(false);
        }
    }

  private:
    int shown_ = -1;
};

SceneObject& Holder(engine::Scene& scene, SceneObject& parent, const char* name, Vector3 at,
                    Vector3 euler = {}) {
    SceneObject& o = scene.CreateObject(name, &parent);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalEulerAngles(euler);
    return o;
}

SceneObject& Joint(SceneObject& figure, const char* path) {
    engine::Transform* t = figure.transform().Find(path);
    return t != nullptr ? t->gameObject() : figure;
}

// The prop colours the enemies share with the road's props, so they draw together.
std::shared_ptr<engine::Material> Paint(std::string_view name) {
    struct Swatch {
        std::string_view name;
        uint8_t r, g, b;
    };
    static constexpr Swatch kSwatches[] = {
        {"prop black", 22, 22, 28},    {"prop dark", 45, 48, 60},
        {"prop card", 195, 155, 105},  {"prop red", 225, 40, 45},
        {"prop olive", 75, 120, 65},   {"prop gold", 250, 205, 60},
        {"prop white", 245, 245, 245}, {"good door sign", 120, 255, 140},
        {"enemy hoodie", 96, 102, 110}};
    for (const Swatch& w : kSwatches) {
        if (w.name == name)
            return SharedAssets().Material(std::string(name), Color::FromBytes(w.r, w.g, w.b, 255));
    }
    return SharedAssets().Material(std::string(name), Color::White());
}

enum class Shape { Box, Sphere, Cylinder };

// One piece of a prop: a shared mesh in a shared colour, placed in the prop's own frame.
struct Piece {
    const char* name;
    Shape shape;
    std::string_view paint;
    Vector3 at;
    Vector3 size;
    Vector3 euler{};
};

// An object `name` below `parent` made of the pieces.
SceneObject& Prop(engine::Scene& scene, SceneObject& parent, const char* name,
                  std::initializer_list<Piece> pieces) {
    Assets& a = SharedAssets();
    SceneObject& prop = Holder(scene, parent, name, {});
    for (const Piece& p : pieces) {
        const engine::SharedMesh& mesh = p.shape == Shape::Box      ? a.box
                                         : p.shape == Shape::Sphere ? a.sphere
                                                                    : a.cylinder;
        AddPart(scene, &prop.transform(), p.name, mesh, Paint(p.paint), p.at, p.size)
            .transform()
            .SetLocalEulerAngles(p.euler);
    }
    return prop;
}

// A cylinder lies along the gun when turned onto the z axis.
constexpr Vector3 kAlongZ{90.f, 0, 0};

SceneObject& Rifle(engine::Scene& scene, SceneObject& gun) {
    return Prop(scene, gun, "rifle",
                {{"stock", Shape::Box, "prop card", {0, -0.03f, 0.02f}, {0.07f, 0.14f, 0.3f}},
                 {"receiver", Shape::Box, "prop black", {0, 0, 0.36f}, {0.08f, 0.12f, 0.44f}},
                 {"magazine",
                  Shape::Box,
                  "prop black",
                  {0, -0.15f, 0.38f},
                  {0.06f, 0.2f, 0.09f},
                  {15.f, 0, 0}},
                 {"barrel",
                  Shape::Cylinder,
                  "prop black",
                  {0, 0.01f, 0.78f},
                  {0.04f, 0.4f, 0.04f},
                  kAlongZ},
                 {"sight", Shape::Box, "prop black", {0, 0.09f, 0.3f}, {0.03f, 0.06f, 0.12f}}});
}

// A fat barrel and a wooden pump under it: the other gun at a glance.
SceneObject& Shotgun(engine::Scene& scene, SceneObject& gun) {
    return Prop(scene, gun, "shotgun",
                {{"stock", Shape::Box, "prop card", {0, -0.04f, 0.02f}, {0.08f, 0.16f, 0.32f}},
                 {"receiver", Shape::Box, "prop black", {0, 0, 0.3f}, {0.09f, 0.12f, 0.34f}},
                 {"barrel",
                  Shape::Cylinder,
                  "prop black",
                  {0, 0.02f, 0.72f},
                  {0.075f, 0.52f, 0.075f},
                  kAlongZ},
                 {"pump", Shape::Box, "prop card", {0, -0.07f, 0.66f}, {0.1f, 0.08f, 0.22f}}});
}

// Three cloths over a dark base shirt: a hoodie with its hood up, a tactical vest, a leather
// jacket.
std::vector<engine::Ref<SceneObject>> Cloths(engine::Scene& scene, SceneObject& figure) {
    SceneObject& torso = Joint(figure, "torso");
    const Vector3 chest{0.5f, 0.58f, 0.3f};
    return {
        &Prop(scene, torso, "hoodie",
              {{"body", Shape::Box, "enemy hoodie", {0, 0.27f, 0}, chest},
               {"pocket", Shape::Box, "prop dark", {0, 0.1f, 0.15f}, {0.3f, 0.12f, 0.02f}},
               {"hood", Shape::Sphere, "enemy hoodie", {0, 0.74f, -0.06f}, {0.42f, 0.44f, 0.42f}}}),
        &Prop(scene, torso, "vest",
              {{"plate", Shape::Box, "prop olive", {0, 0.3f, 0}, {0.5f, 0.46f, 0.3f}},
               {"pouch", Shape::Box, "prop card", {-0.13f, 0.16f, 0.16f}, {0.1f, 0.11f, 0.04f}},
               {"pouch", Shape::Box, "prop card", {0, 0.16f, 0.16f}, {0.1f, 0.11f, 0.04f}},
               {"pouch", Shape::Box, "prop card", {0.13f, 0.16f, 0.16f}, {0.1f, 0.11f, 0.04f}}}),
        &Prop(scene, torso, "jacket",
              {{"body", Shape::Box, "prop black", {0, 0.27f, 0}, chest},
               {"collar", Shape::Box, "prop black", {0, 0.56f, 0}, {0.38f, 0.08f, 0.32f}},
               {"zip", Shape::Box, "prop gold", {0, 0.27f, 0.152f}, {0.02f, 0.5f, 0.01f}}}),
    };
}

// Three hats that also sit together: a headwrap, a beanie over it, a cap on top.
std::vector<engine::Ref<SceneObject>> Hats(engine::Scene& scene, SceneObject& figure) {
    SceneObject& head = Joint(figure, "torso/head");
    return {
        &Prop(scene, head, "headwrap",
              {{"band", Shape::Cylinder, "prop red", {0, 0.17f, -0.01f}, {0.35f, 0.08f, 0.35f}},
               {"knot", Shape::Box, "prop red", {0.04f, 0.1f, -0.18f}, {0.06f, 0.16f, 0.03f}}}),
        &Prop(scene, head, "beanie",
              {{"knit", Shape::Sphere, "prop dark", {0, 0.2f, -0.02f}, {0.36f, 0.24f, 0.36f}}}),
        &Prop(scene, head, "cap",
              {{"crown", Shape::Sphere, "prop olive", {0, 0.23f, -0.01f}, {0.36f, 0.2f, 0.36f}},
               {"brim", Shape::Box, "prop olive", {0, 0.22f, 0.19f}, {0.3f, 0.03f, 0.2f}}}),
    };
}

game::projectileActor::projectile Kind(std::string name, bool shotgun) {
    game::projectileActor::projectile k;
    k.name = std::move(name);
    k.muzzleflare = MuzzleFlash(shotgun ? Gun::Shotgun : Gun::Rifle);
    k.shellTemplate = Shell();
    k.hasShells = true;
    // Pushed over one physics step of a unit mass: about 28 units a second for the rifle,
    // slow enough to be seen coming, quick enough to close 20 units in under a second.
    k.min = shotgun ? 1250.f : 1350.f;
    k.max = shotgun ? 1350.f : 1450.f;
    if (shotgun) {
        k.shotgunBehavior = true;
        k.shotgunPellets = 4;
        k.bombTemplate = Pellet();
    }
    return k;
}

SceneObject& BuildEnemy(engine::Scene& scene) {
    SceneObject& root = scene.CreateObject("TrapEnemy");
    auto& trap = root.AddComponent<game::TrapObject>();
    // Bullets and "FNAF" reach the enemy here, on the object the dressing places.
    root.AddComponent<engine::BoxCollider>(Vector3{1.4f, 2.2f * kBuild, 1.4f},
                                           Vector3{0, 1.1f * kBuild, 0})
        .SetTrigger(true);

    SceneObject& figure =
        BuildFigure(scene, &root.transform(), "Enemy",
                    {Color::FromBytes(200, 150, 115, 255), Color::FromBytes(52, 54, 62, 255),
                     Color::FromBytes(38, 40, 52, 255), Color::FromBytes(22, 22, 28, 255),
                     Color::FromBytes(22, 22, 28, 255)});
    figure.transform().SetLocalEulerAngles({0, kStanceYaw, 0});
    figure.transform().SetLocalScale(Vector3::One() * kBuild);
    trap.Enemy = &figure;
    // A red bandana over the mouth and nose: the thugs' mark, never the runner's.
    Prop(scene, Joint(figure, "torso/head"), "mask",
         {{"bandana", Shape::Sphere, "prop red", {0, 0.03f, 0.03f}, {0.335f, 0.17f, 0.31f}}});
    trap.Cloth = Cloths(scene, figure);
    trap.Hat = Hats(scene, figure);

    Joint(figure, "torso/armR").transform().SetLocalEulerAngles(kArmR);
    Joint(figure, "torso/armL").transform().SetLocalEulerAngles(kArmL);
    Joint(figure, "torso/head").transform().SetLocalEulerAngles(kHead);
    SceneObject& gun = Holder(scene, figure, "gun", kGunRest, {0, -kStanceYaw, 0});
    trap.Gun = &gun;
    SceneObject& rifle = Rifle(scene, gun);
    SceneObject& shotgun = Shotgun(scene, gun);
    SceneObject& muzzle = Holder(scene, gun, "muzzle", {0, 0.01f, kMuzzle});
    SceneObject& port = Holder(scene, gun, "port", {0.05f, 0.04f, 0.36f});

    auto& animator = figure.AddComponent<engine::Animator>();
    animator.SetController(EnemyController());
    figure.AddComponent<game::ForAnimationEvent>().Enemy = true;
    auto& launcher = figure.AddComponent<game::projectileActor>();
    launcher.spawnLocator = &muzzle;
    launcher.spawnLocatorMuzzleFlare = &muzzle;
    launcher.shellLocator = &port;
    launcher.bombList = {Kind("Rifle", false), Kind("Shotgun", true)};
    for (int i = 0; i < 4; ++i) {
        const float yaw = (i % 2 == 0 ? -1.f : 1.f) * kPelletSpread * (i < 2 ? 1.f : 2.f);
        const float pitch = (i < 2 ? -1.f : 1.f) * kPelletSpread * 0.5f;
        launcher.shotgunLocator.emplace_back(
            &Holder(scene, gun, "pellet", {0, 0.01f, kMuzzle}, {pitch, yaw, 0}));
    }
    launcher.CameraShakeCaller = scene.FindObjectOfType<game::CameraShake>();

    SceneObject& gauge = Holder(scene, root, "HealthGauge", {0, 2.5f * kBuild, 0});
    auto& bar = gauge.AddComponent<engine::Image>();
    bar.color = Color::FromBytes(235, 50, 50, 255);
    bar.fillMethod = engine::Image::FillMethod::Horizontal;
    auto& shown = gauge.AddComponent<engine::WorldImage>();
    shown.size = {0.9f, 0.13f};
    shown.border = 0.035f;
    shown.backColor = Color::FromBytes(20, 20, 28, 220);
    trap.HealthGage = &bar;

    auto& look = root.AddComponent<EnemyLook>();
    look.trap = &trap;
    look.launcher = &launcher;
    look.guns = {engine::Ref<SceneObject>(&rifle), engine::Ref<SceneObject>(&shotgun)};
    look.gauge = &gauge;
    look.puffTemplate = Explosion();
    return root;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> EnemyController() {
    static const auto controller = [] {
        // Only the sway moves: the hold is the figure's built pose, and every clip that moves
        // the arms or the gun ends back in it. Dozens of guards idle at once.
        auto idle = engine::AnimationClip::Make(
            "Rifle Idle", 2.f, true,
            {Track::Rotation("torso", {{0, {0, 0, 0}}, {1.f, {2, 3, 0}}, {2.f, {0, 0, 0}}}),
             Track::Rotation("torso/head",
                             {{0, kHead}, {1.f, kHead + Vector3{3, 4, 0}}, {2.f, kHead}})});
        // Back along the barrel and up a touch, then home again before the next shot.
        const Vector3 kick = kGunRest + Vector3{0.05f, 0.03f, -0.045f};
        auto gunplay = engine::AnimationClip::Make(
            "Gunplay", 0.3f, false,
            {Track::Position("gun", {{0, kGunRest}, {0.05f, kick}, {0.3f, kGunRest}}),
             Track::Rotation("torso", {{0, {0, 0, 0}}, {0.05f, {-5, 0, 0}}, {0.3f, {0, 0, 0}}}),
             Track::Rotation("torso/head", {{0, kHead}, {0.3f, kHead}}),
             Track::Rotation("torso/armR",
                             {{0, kArmR}, {0.05f, kArmR + Vector3{8, 0, 0}}, {0.3f, kArmR}}),
             Track::Rotation("torso/armL",
                             {{0, kArmL}, {0.05f, kArmL + Vector3{8, 0, 0}}, {0.3f, kArmL}})});
        auto dying = engine::AnimationClip::Make(
            "Dying", 1.f, false,
            {Track::Rotation("", {{0, {0, kStanceYaw, 0}},
                                  {0.6f, {-80, kStanceYaw, 0}},
                                  {1.f, {-88, kStanceYaw, 0}}}),
             // Up onto the pile as it falls, so it lies in sight rather than behind the bags.
             Track::Position("", {{0, {0, 0, 0}}, {0.6f, {0, 0.55f, -0.2f}}}),
             Track::Rotation("torso/armR", {{0, kArmR}, {0.6f, {-160, 0, -40}}}),
             Track::Rotation("torso/armL", {{0, kArmL}, {0.6f, {-160, 0, 40}}}),
             Track::Rotation("torso/head", {{0, kHead}, {0.6f, {-20, 0, 0}}})});
        return engine::AnimatorControllerBuilder("TrapEnemy")
            .State("Rifle Idle", idle)
            .State("Gunplay", gunplay)
            .State("Dying", dying)
            .Event(1.f, "Daying")
            .Transition("Gunplay", "Rifle Idle")
            .ExitTime(1.f)
            .Duration(0.1f)
            .Build();
    }();
    return controller;
}

engine::Template TrapEnemy() {
    return engine::Template("TrapEnemy",
                            [](engine::Scene& scene) -> SceneObject& { return BuildEnemy(scene); });
}

engine::Template GoodDoorMarker() {
    return engine::Template("GoodDoorMarker", [](engine::Scene& scene) -> SceneObject& {
        SceneObject& sign = scene.CreateObject("GoodDoorMarker");
        const Vector3 bar{0.46f, 0.13f, 0.03f};
        const Vector3 post{0.13f, 0.46f, 0.03f};
        Prop(scene, sign, "coin",
             {{"coin", Shape::Cylinder, "prop gold", {0, 1.05f, 0}, {0.8f, 0.08f, 0.8f}, kAlongZ},
              {"plus", Shape::Box, "good door sign", {0, 1.05f, 0.06f}, bar},
              {"plus", Shape::Box, "good door sign", {0, 1.05f, 0.06f}, post},
              {"plus", Shape::Box, "good door sign", {0, 1.05f, -0.06f}, bar},
              {"plus", Shape::Box, "good door sign", {0, 1.05f, -0.06f}, post}});
        return sign;
    });
}

engine::Template BadDoorMarker() {
    return engine::Template("BadDoorMarker", [](engine::Scene& scene) -> SceneObject& {
        SceneObject& sign = scene.CreateObject("BadDoorMarker");
        const Vector3 bone{0.62f, 0.08f, 0.04f};
        Prop(scene, sign, "skull",
             {{"plate",
               Shape::Cylinder,
               "prop red",
               {0, 1.05f, -0.04f},
               {0.95f, 0.05f, 0.95f},
               kAlongZ},
              {"skull", Shape::Sphere, "prop white", {0, 1.13f, 0.05f}, {0.42f, 0.38f, 0.2f}},
              {"eye", Shape::Sphere, "prop black", {-0.08f, 1.14f, 0.14f}, {0.1f, 0.1f, 0.06f}},
              {"eye", Shape::Sphere, "prop black", {0.08f, 1.14f, 0.14f}, {0.1f, 0.1f, 0.06f}},
              {"bone", Shape::Box, "prop white", {0, 0.86f, 0.04f}, bone, {0, 0, -35.f}},
              {"bone", Shape::Box, "prop white", {0, 0.86f, 0.04f}, bone, {0, 0, 35.f}}});
        return sign;
    });
}

void PostCarGuards(engine::Scene& scene, SceneObject& finalScene) {
    const engine::Template enemy = TrapEnemy();
    // The car stands 10 units past the finish line; they wait 11 beyond it, either side.
    for (float x : {-3.2f, 3.2f}) {
        SceneObject& guard = scene.Instantiate(enemy, &finalScene.transform());
        guard.transform().SetLocalPosition({x, 0, 11.f});
        guard.transform().SetLocalEulerAngles({0, 180.f, 0});
    }
}

}  // namespace content
