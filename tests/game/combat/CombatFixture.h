#pragma once

#include <string>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameFixture.h"
#include "game/combat/Bullet.h"
#include "game/combat/GunHolder.h"
#include "game/combat/ObjectPooler.h"

namespace gametest {

// Templates as small as the pool and the gun need: a named object, tagged, with what the
// caller adds.
inline engine::Template Tagged(std::string name, std::string tag,
                               std::function<void(engine::SceneObject&)> dress = {}) {
    return engine::Template(name, [name, tag, dress](engine::Scene& s) -> engine::SceneObject& {
        engine::SceneObject& o = s.CreateObject(name);
        o.SetTag(tag);
        if (dress)
            dress(o);
        return o;
    });
}

// The cut-down run scene with a pool and a gun on the runner, its muzzle 1 unit up.
class CombatFixture : public GameFixture {
  public:
    explicit CombatFixture(int amountToPool = 5) {
        engine::SceneObject& poolObject = Make("pool", nullptr);
        pool = &poolObject.AddComponent<game::ObjectPooler>();
        pool->amountToPool = amountToPool;
        pool->objectToPool = Tagged("shot", "FX");
        pool->BulletTemplate = Tagged(
            "bullet", "Bullet", [](engine::SceneObject& o) { o.AddComponent<game::Bullet>(); });
        pool->FinalBulletTemplate = Tagged("final shot", "FX");
        engine::SceneObject& gunObject = Make("gun", &runner().gameObject());
        gun = &gunObject.AddComponent<game::GunHolder>();
        gun->ShellExtrutor = &Make("muzzle", &gunObject);
        gun->ShellExtrutor->transform().SetLocalPosition({0, 1, 0});
        gun->Ejectspeed = 30.f;
        Frame();
    }

    int ActiveBullets() const {
        int n = 0;
        for (const auto& b : pool->BulletsForPlayer)
            n += b->activeInHierarchy() ? 1 : 0;
        return n;
    }

    game::ObjectPooler* pool = nullptr;
    game::GunHolder* gun = nullptr;
};

}  // namespace gametest
