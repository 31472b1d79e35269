#include "content/Enemies.h"

#include <string>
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

std::shared_ptr<engine::Material> Prop(const char* name, int r, int g, int b) {
    return SharedAssets().Material(name, Color::FromBytes(r, g, b, 255));
}

SceneObject& Rifle(engine::Scene& scene, SceneObject& gun) {
    Assets& a = SharedAssets();
    auto metal = Prop("prop black", 22, 22, 28);
    auto wood = Prop("prop card", 195, 155, 105);
    SceneObject& rifle = Holder(scene, gun, "rifle", {});
    engine::Transform* r = &rifle.transform();
    AddPart(scene, r, "stock", a.box, wood, {0, -0.03f, 0.02f}, {0.07f, 0.14f, 0.3f});
    AddPart(scene, r, "receiver", a.box, metal, {0, 0, 0.36f}, {0.08f, 0.12f, 0.44f});
    AddPart(scene, r, "magazine", a.box, metal, {0, -0.15f, 0.38f}, {0.06f, 0.2f, 0.09f})
        .transform()
        .SetLocalEulerAngles({15.f, 0, 0});
    AddPart(scene, r, "barrel", a.cylinder, metal, {0, 0.01f, 0.78f}, {0.04f, 0.4f, 0.04f})
        .transform()
        .SetLocalEulerAngles({90.f, 0, 0});
    AddPart(scene, r, "sight", a.box, metal, {0, 0.09f, 0.3f}, {0.03f, 0.06f, 0.12f});
    return rifle;
}

SceneObject& Shotgun(engine::Scene& scene, SceneObject& gun) {
    Assets& a = SharedAssets();
    auto metal = Prop("prop black", 22, 22, 28);
    auto wood = Prop("prop card", 195, 155, 105);
    SceneObject& shotgun = Holder(scene, gun, "shotgun", {});
    engine::Transform* s = &shotgun.transform();
    AddPart(scene, s, "stock", a.box, wood, {0, -0.04f, 0.02f}, {0.08f, 0.16f, 0.32f});
    AddPart(scene, s, "receiver", a.box, metal, {0, 0, 0.3f}, {0.09f, 0.12f, 0.34f});
    // A fat barrel and a wooden pump under it: the other gun at a glance.
    AddPart(scene, s, "barrel", a.cylinder, metal, {0, 0.02f, 0.72f}, {0.075f, 0.52f, 0.075f})
        .transform()
        .SetLocalEulerAngles({90.f, 0, 0});
    AddPart(scene, s, "pump", a.box, wood, {0, -0.07f, 0.66f}, {0.1f, 0.08f, 0.22f});
    return shotgun;
}

// Three cloths over a dark base shirt: a hoodie with its hood up, a tactical vest, a leather
// jacket.
std::vector<engine::Ref<SceneObject>> Cloths(engine::Scene& scene, SceneObject& figure) {
    Assets& a = SharedAssets();
    SceneObject& torso = Joint(figure, "torso");
    std::vector<engine::Ref<SceneObject>> cloths;

    SceneObject& hoodie = Holder(scene, torso, "hoodie", {});
    auto fleece = Prop("enemy hoodie", 96, 102, 110);
    AddPart(scene, &hoodie.transform(), "body", a.box, fleece, {0, 0.27f, 0}, {0.5f, 0.58f, 0.3f});
    AddPart(scene, &hoodie.transform(), "pocket", a.box, Prop("prop dark", 45, 48, 60),
            {0, 0.1f, 0.15f}, {0.3f, 0.12f, 0.02f});
    AddPart(scene, &hoodie.transform(), "hood", a.sphere, fleece, {0, 0.74f, -0.06f},
            {0.42f, 0.44f, 0.42f});
    cloths.emplace_back(&hoodie);

    SceneObject& vest = Holder(scene, torso, "vest", {});
    AddPart(scene, &vest.transform(), "plate", a.box, Prop("prop olive", 75, 120, 65), {0, 0.3f, 0},
            {0.5f, 0.46f, 0.3f});
    for (float x : {-0.13f, 0.f, 0.13f}) {
        AddPart(scene, &vest.transform(), "pouch", a.box, Prop("prop card", 195, 155, 105),
                {x, 0.16f, 0.16f}, {0.1f, 0.11f, 0.04f});
    }
    cloths.emplace_back(&vest);

    SceneObject& jacket = Holder(scene, torso, "jacket", {});
    auto leather = Prop("prop black", 22, 22, 28);
    AddPart(scene, &jacket.transform(), "body", a.box, leather, {0, 0.27f, 0}, {0.5f, 0.58f, 0.3f});
    AddPart(scene, &jacket.transform(), "collar", a.box, leather, {0, 0.56f, 0},
            {0.38f, 0.08f, 0.32f});
    AddPart(scene, &jacket.transform(), "zip", a.box, Prop("prop gold", 250, 205, 60),
            {0, 0.27f, 0.152f}, {0.02f, 0.5f, 0.01f});
    cloths.emplace_back(&jacket);
    return cloths;
}

// Three hats that also sit together: a headwrap, a beanie over it, a cap on top.
std::vector<engine::Ref<SceneObject>> Hats(engine::Scene& scene, SceneObject& figure) {
    Assets& a = SharedAssets();
    SceneObject& head = Joint(figure, "torso/head");
    std::vector<engine::Ref<SceneObject>> hats;

    SceneObject& wrap = Holder(scene, head, "headwrap", {});
    auto red = Prop("prop red", 225, 40, 45);
    AddPart(scene, &wrap.transform(), "band", a.cylinder, red, {0, 0.17f, -0.01f},
            {0.35f, 0.08f, 0.35f});
    AddPart(scene, &wrap.transform(), "knot", a.box, red, {0.04f, 0.1f, -0.18f},
            {0.06f, 0.16f, 0.03f});
    hats.emplace_back(&wrap);

    SceneObject& beanie = Holder(scene, head, "beanie", {});
    AddPart(scene, &beanie.transform(), "knit", a.sphere, Prop("prop dark", 45, 48, 60),
            {0, 0.2f, -0.02f}, {0.36f, 0.24f, 0.36f});
    hats.emplace_back(&beanie);

    SceneObject& cap = Holder(scene, head, "cap", {});
    auto olive = Prop("prop olive", 75, 120, 65);
    AddPart(scene, &cap.transform(), "crown", a.sphere, olive, {0, 0.23f, -0.01f},
            {0.36f, 0.2f, 0.36f});
    AddPart(scene, &cap.transform(), "brim", a.box, olive, {0, 0.22f, 0.19f}, {0.3f, 0.03f, 0.2f});
    hats.emplace_back(&cap);
    return hats;
}

game::projectileActor::projectile Kind(std::string name, bool shotgun) {
    game::projectileActor::projectile k;
    k.name = std::move(name);
    k.muzzleflare = MuzzleFlash(shotgun);
    k.shellTemplate = Shell();
    k.hasShells = true;
    // Pushed over one physics step of a unit mass: about 25 units a second for the rifle,
    // slow enough to be seen coming, quick enough to close 20 units in under a second.
    k.min = shotgun ? 1100.f : 1250.f;
    k.max = shotgun ? 1200.f : 1350.f;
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
    root.AddComponent<engine::BoxCollider>(Vector3{1.4f, 2.2f, 1.4f}, Vector3{0, 1.1f, 0})
        .SetTrigger(true);

    SceneObject& figure =
        BuildFigure(scene, &root.transform(), "Enemy",
                    {Color::FromBytes(200, 150, 115, 255), Color::FromBytes(52, 54, 62, 255),
                     Color::FromBytes(38, 40, 52, 255), Color::FromBytes(22, 22, 28, 255),
                     Color::FromBytes(22, 22, 28, 255)});
    figure.transform().SetLocalEulerAngles({0, kStanceYaw, 0});
    trap.Enemy = &figure;
    // A red bandana over the mouth and nose: the thugs' mark, never the runner's.
    AddPart(scene, &Joint(figure, "torso/head").transform(), "mask", SharedAssets().sphere,
            Prop("prop red", 225, 40, 45), {0, 0.03f, 0.03f}, {0.335f, 0.17f, 0.31f});
    trap.Cloth = Cloths(scene, figure);
    trap.Hat = Hats(scene, figure);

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

    SceneObject& gauge = Holder(scene, root, "HealthGauge", {0, 2.5f, 0});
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

// A right-handed hold: the right hand at the grip, the left under the fore-end.
constexpr Vector3 kArmR{-70.f, -10.f, -30.f};
constexpr Vector3 kArmL{-85.f, -35.f, 0.f};
// Head and chest turned back toward the target over the leading shoulder.
constexpr Vector3 kHead{0.f, -35.f, 0.f};

}  // namespace

std::shared_ptr<const engine::AnimatorController> EnemyController() {
    static const auto controller = [] {
        auto idle = engine::AnimationClip::Make(
            "Rifle Idle", 2.f, true,
            {Track::Rotation("torso", {{0, {0, 0, 0}}, {1.f, {2, 3, 0}}, {2.f, {0, 0, 0}}}),
             Track::Rotation("torso/head",
                             {{0, kHead}, {1.f, kHead + Vector3{3, 4, 0}}, {2.f, kHead}}),
             Track::Rotation("torso/armR", {{0, kArmR}, {2.f, kArmR}}),
             Track::Rotation("torso/armL", {{0, kArmL}, {2.f, kArmL}}),
             Track::Position("gun", {{0, kGunRest}, {2.f, kGunRest}})});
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
        Assets& a = SharedAssets();
        SceneObject& sign = scene.CreateObject("GoodDoorMarker");
        engine::Transform* s = &sign.transform();
        AddPart(scene, s, "coin", a.cylinder, Prop("prop gold", 250, 205, 60), {0, 1.05f, 0},
                {0.8f, 0.08f, 0.8f})
            .transform()
            .SetLocalEulerAngles({90.f, 0, 0});
        auto green = Prop("good door sign", 120, 255, 140);
        for (float z : {-0.06f, 0.06f}) {
            AddPart(scene, s, "plus", a.box, green, {0, 1.05f, z}, {0.46f, 0.13f, 0.03f});
            AddPart(scene, s, "plus", a.box, green, {0, 1.05f, z}, {0.13f, 0.46f, 0.03f});
        }
        return sign;
    });
}

engine::Template BadDoorMarker() {
    return engine::Template("BadDoorMarker", [](engine::Scene& scene) -> SceneObject& {
        Assets& a = SharedAssets();
        SceneObject& sign = scene.CreateObject("BadDoorMarker");
        engine::Transform* s = &sign.transform();
        AddPart(scene, s, "plate", a.cylinder, Prop("prop red", 225, 40, 45), {0, 1.05f, -0.04f},
                {0.95f, 0.05f, 0.95f})
            .transform()
            .SetLocalEulerAngles({90.f, 0, 0});
        auto bone = Prop("prop white", 245, 245, 245);
        auto black = Prop("prop black", 22, 22, 28);
        AddPart(scene, s, "skull", a.sphere, bone, {0, 1.13f, 0.05f}, {0.42f, 0.38f, 0.2f});
        for (float x : {-0.08f, 0.08f})
            AddPart(scene, s, "eye", a.sphere, black, {x, 1.14f, 0.14f}, {0.1f, 0.1f, 0.06f});
        for (float turn : {-35.f, 35.f}) {
            AddPart(scene, s, "bone", a.box, bone, {0, 0.86f, 0.04f}, {0.62f, 0.08f, 0.04f})
                .transform()
                .SetLocalEulerAngles({0, 0, turn});
        }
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
