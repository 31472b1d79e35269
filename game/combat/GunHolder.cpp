/*
 * Fires by taking a free bullet from the shared pool, and does nothing when the pool, the bullet
 * or the muzzle is missing.
 */
#include "game/combat/GunHolder.h"

#include "game/GameEvents.h"
#include "game/combat/ObjectPooler.h"

namespace game {

void GunHolder::Fire(bool /*IsEnemy*/) {
    ObjectPooler* pool = ObjectPooler::SharedInstance.get();
    engine::SceneObject* bullet = pool != nullptr ? pool->GetBulletObject() : nullptr;
    engine::SceneObject* muzzle = ShellExtrutor.get();
    if (bullet == nullptr || muzzle == nullptr)
        return;
    // Placed before it is activated, so the bullet wakes at the muzzle and not where it last lay.
    bullet->transform().SetPositionAndRotation(muzzle->transform().position(),
                                               muzzle->transform().rotation());
    bullet->SetActive(true);
    Events(*this).Shot(combat::Runner);
}

}  // namespace game
