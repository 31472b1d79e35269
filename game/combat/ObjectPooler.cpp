/*
 * Fills three lists with inactive copies of three templates and lends them out by their active
 * state alone: the caller activates what it gets, and deactivating it gives it back.
 */
#include "game/combat/ObjectPooler.h"

namespace game {

engine::StaticRef<ObjectPooler, engine::StaticRule::NewestReplaces> ObjectPooler::SharedInstance;

void ObjectPooler::OnStart() {
    Fill(pooledObjects, objectToPool);
    Fill(BulletsForPlayer, BulletTemplate);
    Fill(FinalBullets, FinalBulletTemplate);
}

void ObjectPooler::Fill(std::vector<engine::Ref<engine::SceneObject>>& list,
                        const engine::Template& t) {
    list.clear();
    // Without a valid template the list stays empty, and requests on it give null.
    if (!t.valid())
        return;
    for (int i = 0; i < amountToPool; ++i) {
        engine::SceneObject& copy = scene().Instantiate(t);
        copy.SetActive(false);
        list.emplace_back(&copy);
    }
}

bool ObjectPooler::Holds(const engine::SceneObject& object) const {
    for (const auto* list : {&pooledObjects, &BulletsForPlayer, &FinalBullets}) {
        for (const auto& entry : *list) {
            // Compares identity, so a copy of the same template made elsewhere does not count.
            if (entry.get() == &object)
                return true;
        }
    }
    return false;
}

engine::SceneObject* ObjectPooler::FirstFree(
    const std::vector<engine::Ref<engine::SceneObject>>& list) {
    for (const auto& entry : list) {
        engine::SceneObject* o = entry.get();
        // Nothing is marked as lent here: until the caller activates the entry, the next request
        // gets the same one.
        if (o != nullptr && !o->activeInHierarchy())
            return o;
    }
    return nullptr;
}

}  // namespace game
