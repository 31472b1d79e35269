#include "content/FinalScene.h"

#include "content/Assets.h"
#include "content/Enemies.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticlePresets.h"
#include "engine/scene/Scene.h"
#include "game/combat/FinalFight.h"
#include "game/combat/FinalRocket.h"
#include "game/core/Tags.h"

namespace content {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector3;

SceneObject& Holder(engine::Scene& scene, SceneObject& parent, const char* name, Vector3 at) {
    SceneObject& o = scene.CreateObject(name, &parent);
    o.transform().SetLocalPosition(at);
    return o;
}

void Wheels(engine::Scene& scene, SceneObject& car, std::shared_ptr<engine::Material> tyre) {
    Assets& a = SharedAssets();
    for (float x : {-0.95f, 0.95f}) {
        for (float z : {-1.3f, 1.3f}) {
            SceneObject& wheel = AddPart(scene, &car.transform(), "wheel", a.cylinder, tyre,
                                         {x, 0.38f, z}, {0.76f, 0.3f, 0.76f});
            wheel.transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));
        }
    }
}

// A sports car across the road, broadside to the runner.
SceneObject& IntactCar(engine::Scene& scene, SceneObject& root) {
    Assets& a = SharedAssets();
    SceneObject& car = Holder(scene, root, "Car", {0, 0, 0});
    car.SetTag(std::string(game::tags::Car));
    car.transform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
    // The rocket's mark first: the car's first child is what a rocket flies at.
    Holder(scene, car, "target", {0, 0.9f, 0});
    auto paint = a.Material("prop red", Color::FromBytes(225, 40, 45, 255));
    auto glass = a.Material("car glass", Color::FromBytes(120, 190, 240, 255));
    auto chrome = a.Material("prop white", Color::FromBytes(245, 245, 245, 255));
    AddPart(scene, &car.transform(), "body", a.box, paint, {0, 0.7f, 0}, {2.f, 0.7f, 4.2f});
    AddPart(scene, &car.transform(), "cabin", a.box, glass, {0, 1.3f, -0.2f}, {1.7f, 0.55f, 2.f});
    AddPart(scene, &car.transform(), "roof", a.box, paint, {0, 1.6f, -0.2f}, {1.6f, 0.08f, 1.8f});
    // A hair narrower than the body, so no side of it lies in the body's sides and which of the
    // two shows there never depends on the order they are drawn in.
    AddPart(scene, &car.transform(), "bumper", a.box, chrome, {0, 0.5f, 2.12f},
            {1.98f, 0.2f, 0.1f});
    AddPart(scene, &car.transform(), "spoiler", a.box, paint, {0, 1.25f, -2.f},
            {1.9f, 0.08f, 0.4f});
    Wheels(scene, car, a.Material("prop black", Color::FromBytes(22, 22, 28, 255)));
    return car;
}

// The same car after the blast: charred, crumpled, its roof caved in and tipped on its side.
SceneObject& WreckedCar(engine::Scene& scene, SceneObject& root) {
    Assets& a = SharedAssets();
    SceneObject& wreck = Holder(scene, root, "CarWreck", {0, 0, 0});
    wreck.transform().SetLocalRotation(engine::Quaternion::Euler(0, 80, 14));
    auto char_ = a.Material("wreck char", Color::FromBytes(45, 38, 36, 255));
    auto rust = a.Material("wreck rust", Color::FromBytes(120, 50, 30, 255));
    auto ember = a.Material("wreck ember", Color::FromBytes(255, 120, 30, 255));
    ember->unlit = true;
    AddPart(scene, &wreck.transform(), "body", a.box, char_, {0, 0.55f, 0}, {2.f, 0.5f, 4.f});
    AddPart(scene, &wreck.transform(), "cabin", a.box, rust, {0.1f, 0.95f, -0.3f},
            {1.6f, 0.3f, 1.7f});
    AddPart(scene, &wreck.transform(), "hood", a.box, rust, {0, 0.9f, 1.6f}, {1.8f, 0.1f, 1.f});
    AddPart(scene, &wreck.transform(), "embers", a.sphere, ember, {0.2f, 1.1f, 0.6f},
            {0.7f, 0.35f, 0.7f});
    Wheels(scene, wreck, char_);
    return wreck;
}

SceneObject& Effect(engine::Scene& scene, SceneObject& root, const char* name, Vector3 at,
                    engine::EmitterSettings settings) {
    SceneObject& fx = Holder(scene, root, name, at);
    // The blast may go off more than once (a rocket and the attack both set it off), so the
    // effect stays to be shown again.
    settings.destroyWhenDone = false;
    fx.AddComponent<engine::ParticleEmitter>().settings = settings;
    fx.SetActive(false);
    return fx;
}

// A launcher on a tripod at the roadside with its rocket loaded; the rocket flies only when
// the scene sets it off.
SceneObject& Launcher(engine::Scene& scene, SceneObject& root) {
    Assets& a = SharedAssets();
    SceneObject& rpg = Holder(scene, root, "RPG", {3.6f, 0, -1.5f});
    auto steel = a.Material("prop dark", Color::FromBytes(45, 48, 60, 255));
    for (float x : {-0.3f, 0.3f}) {
        SceneObject& leg = AddPart(scene, &rpg.transform(), "leg", a.cylinder, steel, {x, 0.5f, 0},
                                   {0.08f, 1.f, 0.08f});
        leg.transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, x > 0 ? -15.f : 15.f));
    }
    AddPart(scene, &rpg.transform(), "tube", a.cylinder, steel, {0, 1.1f, 0}, {0.26f, 1.3f, 0.26f})
        .transform()
        .SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));
    SceneObject& rocket = Holder(scene, rpg, "rocket", {0, 1.1f, 0.7f});
    // Its first child is the exhaust, put out on arrival.
    auto flame = a.Material("rocket flame", Color::FromBytes(255, 170, 40, 255));
    flame->unlit = true;
    AddPart(scene, &rocket.transform(), "exhaust", a.cone, flame, {0, 0, -0.35f},
            {0.16f, 0.3f, 0.16f})
        .transform()
        .SetLocalRotation(engine::Quaternion::Euler(-90, 0, 0));
    auto warhead = a.Material("prop red", Color::FromBytes(225, 40, 45, 255));
    AddPart(scene, &rocket.transform(), "head", a.cone, warhead, {0, 0, 0.2f}, {0.2f, 0.3f, 0.2f})
        .transform()
        .SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));
    rocket.AddComponent<game::FinalRocket>().Fire = false;
    return rpg;
}

}  // namespace

void BuildFinalScene(engine::Scene& scene, engine::SceneObject& anchor) {
    SceneObject& root = Holder(scene, anchor, "FinalScene", {0, 0, 10.f});
    auto& fight = root.AddComponent<game::FinalFight>();
    fight.Car.push_back(&IntactCar(scene, root));
    SceneObject& wreck = WreckedCar(scene, root);
    wreck.SetActive(false);
    fight.DestroyCar.push_back(&wreck);

    engine::EmitterSettings blast = engine::ParticlePresets::Explosion();
    blast.burst *= 2;
    fight.BombFX = &Effect(scene, root, "BombFX", {0, 1.f, 0}, blast);
    // A fizzle: a little smoke and a few sparks where the charge failed to catch.
    engine::EmitterSettings fizzle = engine::ParticlePresets::Impact();
    fizzle.startColor = Color::FromBytes(120, 120, 120, 255);
    fight.FaleBomb = &Effect(scene, root, "FaleBomb", {0, 0.6f, 0}, fizzle);
    fight.FinalFX = &Effect(scene, root, "FinalFX", {0, 2.f, 0}, engine::ParticlePresets::Impact());
    fight.RPG = &Launcher(scene, root);
    PostCarGuards(scene, root);
}

}  // namespace content
