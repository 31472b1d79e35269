/*
 * Checks that a busy stretch of combat frames makes no heap allocation. It sets up pooled shots,
 * enemies and a walker, runs the scene until firing is over, then compares the allocation count
 * across 120 frames. The last checks confirm that bullets and shots were still in flight.
 */
#include <gtest/gtest.h>

#include "support/alloc/CountingAllocator.h"

#include "engine/anim/AnimatorControllerBuilder.h"
#include "game/combat/CombatFixture.h"
#include "game/combat/ExplodingProjectile.h"
#include "game/combat/TrapObject.h"
#include "game/core/ItemChange.h"
#include "game/core/NpcController.h"

namespace {

// Shots and bullets in flight, enemies turned toward the runner every frame, a pedestrian
// walking: frames in which nothing is created allocate nothing.
TEST(CombatFrame, ShotsInFlightAllocateNothing) {
    gametest::CombatFixture f(8);
    f.pool->objectToPool = gametest::Tagged("shot", "FX", [](engine::SceneObject& o) {
        o.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        o.AddComponent<engine::SphereCollider>(0.1f);
        o.AddComponent<game::ExplodingProjectile>();
    });
    f.pool->OnStart();
    f.Make("dressing", nullptr).AddComponent<game::ItemChange>();
    // Ten enemies stand side by side at x 0 to 9, all 200 units down the z axis.
    for (int i = 0; i < 10; ++i) {
        engine::SceneObject& enemy = f.Make("enemy", nullptr);
        enemy.transform().SetPosition({static_cast<float>(i), 0, 200});
        enemy.AddComponent<game::TrapObject>();
    }
    engine::SceneObject& street = f.Make("street", nullptr);
    engine::SceneObject& walker = f.Make("walker", &street);
    auto& npc = walker.AddComponent<game::NpcController>();
    npc.patroll = true;
    npc.right = &f.Make("right", &street);
    // The walker's two patrol ends lie 3 units either side of the street's origin along z.
    npc.right->transform().SetLocalPosition({0, 0, 3});
    npc.left = &f.Make("left", &street);
    npc.left->transform().SetLocalPosition({0, 0, -3});
    f.Frame(2);
    for (int i = 0; i < 8; ++i) {
        engine::SceneObject* shot = f.pool->GetPooledObject();
        shot->transform().SetPosition({static_cast<float>(i) * 2.f, 5, 0});
        shot->SetActive(true);
        shot->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 3});
    }
    f.runner().FireButton();
    f.Frame(60);
    // The button is released before counting starts, so no held fire adds bullets to the measured
    // frames.
    f.runner().FireOffButton();
    f.Frame(30);

    // Taken after 92 frames of running, which keeps first-use allocations out of the count.
    const long before = testsupport::AllocationCount();
    f.Frame(120);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0);
    EXPECT_EQ(f.ActiveBullets(), 4);
    // A null here means the pool has no idle shot left, so the zero above was not measured on an
    // empty sky.
    EXPECT_EQ(f.pool->GetPooledObject(), nullptr);  // all eight still flying
}

}  // namespace
