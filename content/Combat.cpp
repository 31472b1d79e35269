#include "content/Combat.h"

#include "content/Assets.h"
#include "content/Effects.h"
#include "content/Enemies.h"
#include "engine/scene/Scene.h"
#include "game/combat/FindTarget.h"
#include "game/combat/GunHolder.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/TrapObject.h"
#include "game/core/ItemChange.h"
#include "game/player/PlayerController.h"

namespace content {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector3;

// Each of the pool's three lists. Shots that miss go back once they are kShotReach from the
// runner, under two seconds of flight; a handful of enemies firing twice a second stays well
// inside it.
constexpr int kPoolSize = 24;
// Runner bullets, world units a second: a pile 20 units ahead is struck in two thirds of a
// second.
constexpr float kBulletSpeed = 30.f;

// A compact gun in the runner's right hand, pointing ahead; its muzzle is where bullets start.
void Arm(engine::Scene& scene, SceneObject& body) {
    Assets& a = SharedAssets();
    engine::Transform* hand = body.transform().Find("torso/armR");
    SceneObject& gun = scene.CreateObject("gun", hand != nullptr ? &hand->gameObject() : &body);
    gun.transform().SetLocalPosition({0, -0.5f, 0.08f});
    auto metal = a.Material("prop black", Color::FromBytes(22, 22, 28, 255));
    AddPart(scene, &gun.transform(), "frame", a.box, metal, {0, 0, 0.1f}, {0.07f, 0.1f, 0.32f});
    AddPart(scene, &gun.transform(), "grip", a.box, metal, {0, -0.09f, 0.01f},
            {0.06f, 0.14f, 0.07f});
    SceneObject& muzzle = scene.CreateObject("muzzle", &gun);
    muzzle.transform().SetLocalPosition({0, 0, 0.28f});
    auto& holder = gun.AddComponent<game::GunHolder>();
    holder.ShellExtrutor = &muzzle;
    holder.Gun = &gun;
    holder.Ejectspeed = kBulletSpeed;
}

}  // namespace

void BuildCombat(engine::Scene& scene, game::PlayerController& runner, SceneObject& body) {
    SceneObject& poolObject = scene.CreateObject("Pool");
    auto& pool = poolObject.AddComponent<game::ObjectPooler>();
    pool.amountToPool = kPoolSize;
    pool.objectToPool = EnemyShot();
    pool.BulletTemplate = RunnerBullet();
    pool.FinalBulletTemplate = FinalShot();
    // Shots ask it for a pile on their first flight; the enemies' own range will do.
    poolObject.AddComponent<game::FindTarget>().NearDistance = game::TrapObject::kRange;

    Arm(scene, body);
    // One bullet takes one point of an enemy's health.
    runner.BulletDamge = 1.f;

    SceneObject& dressing = scene.CreateObject("ItemChange");
    auto& items = dressing.AddComponent<game::ItemChange>();
    items.Trap = TrapEnemy();
    items.Meat1 = GoodDoorMarker();
    items.Trap1 = BadDoorMarker();
}

}  // namespace content
