// Counts Bullet's allocations besides operator new's: a pooled shot switched off and on must
// make neither.

#include <gtest/gtest.h>

#include "support/alloc/CountingAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

// Calls to Bullet's allocator, which goes to malloc and so isn't seen by a count of operator new.
// Frees are not counted.
long g_bullet = 0;
void* CountedAlloc(size_t size) {
    ++g_bullet;
    return std::malloc(size);
}
void CountedFree(void* p) {
    std::free(p);
}

// Counts trigger contacts, to prove that the cycles really exercise the physics.
class Hits final : public engine::Component {
  public:
    void OnTriggerContact(engine::Collider&) override { ++count; }
    long count = 0;
};

TEST(PooledShot, AThousandDeactivateActivateCyclesAllocateNothing) {
    // Installed before the engine exists, so that what Bullet allocates for this world comes from
    // malloc and can go back through free.
    btAlignedAllocSetCustom(CountedAlloc, CountedFree);
    {
        engine::Engine engine;
        engine.Create<engine::PhysicsWorld>();
        engine::Scene& scene = engine.scene();
        engine::SceneObject& target = scene.CreateObject("target");
        target.transform().SetPosition({0, 0, 1});
        // A trigger lets the shot pass through instead of stopping it.
        target.AddComponent<engine::BoxCollider>(engine::Vector3{2, 2, 0.5f}).SetTrigger(true);
        engine::SceneObject& shot = scene.CreateObject("shot");
        shot.AddComponent<engine::SphereCollider>(0.1f);
        auto& body = shot.AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        Hits& hits = shot.AddComponent<Hits>();
        // Now and then the shot waits in the pool for a while.
        auto cycle = [&](int parkedFrames) {
            shot.SetActive(false);
            for (int k = 0; k < parkedFrames; ++k)
                engine.Frame(0.02f);
            // Moved back while switched off. At 50 units a second a frame of 0.02 s covers 1 unit,
            // so the two frames below take the shot from z 0 to the target's centre at 1 and on to
            // 2.
            shot.transform().SetPosition({0, 0, 0});
            shot.SetActive(true);
            body.SetVelocity({0, 0, 50});
            engine.Frame(0.02f);
            engine.Frame(0.02f);
        };
        // Warm-up with 1 to 5 parked frames, so buffers that grow on first use do so before the
        // count is taken.
        for (int i = 0; i < 5; ++i)
            cycle(1 + i);

        const long before = testsupport::AllocationCount() + g_bullet;
        const long hitsBefore = hits.count;
        // Every tenth cycle parks for 6 frames, one longer than any warm-up cycle; the rest park
        // for 1.
        for (int i = 0; i < 1000; ++i)
            cycle(i % 10 == 0 ? 6 : 1);
        EXPECT_EQ(testsupport::AllocationCount() + g_bullet - before, 0);
        // Each cycle the shot flies through the target again and hits it once.
        EXPECT_EQ(hits.count - hitsBefore, 1000);
    }
    // Null puts Bullet's default functions back. The block above has ended by now, so the engine
    // released its memory through the matching free.
    btAlignedAllocSetCustom(nullptr, nullptr);
}

}  // namespace
