#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/StaticRef.h"
#include "engine/scene/Template.h"

namespace game {

// Shots and bullets made once when the scene starts and handed out again and again: nothing
// is created or destroyed during play. An inactive entry is free.
class ObjectPooler : public engine::Component {
  public:
    static engine::StaticRef<ObjectPooler, engine::StaticRule::NewestReplaces> SharedInstance;

    std::vector<engine::Ref<engine::SceneObject>> pooledObjects;
    std::vector<engine::Ref<engine::SceneObject>> BulletsForPlayer;
    std::vector<engine::Ref<engine::SceneObject>> FinalBullets;
    engine::Template objectToPool;
    engine::Template BulletTemplate;
    engine::Template FinalBulletTemplate;
    int amountToPool = 0;

    void OnCreate() override { SharedInstance.Claim(*this); }
    void OnStart() override;

    engine::SceneObject* GetPooledObject() const { return FirstFree(pooledObjects); }
    engine::SceneObject* GetBulletObject() const { return FirstFree(BulletsForPlayer); }
    engine::SceneObject* GetFinalBulletObject() const { return FirstFree(FinalBullets); }

    // Whether the object is one of the pool's own entries: what strikes and returns to the
    // pool is put away, what was made for one moment is destroyed.
    bool Holds(const engine::SceneObject& object) const;

  private:
    void Fill(std::vector<engine::Ref<engine::SceneObject>>& list, const engine::Template& t);
    // An entry whose object is gone (a shot that blew itself up) is skipped.
    static engine::SceneObject* FirstFree(
        const std::vector<engine::Ref<engine::SceneObject>>& list);
};

}  // namespace game
