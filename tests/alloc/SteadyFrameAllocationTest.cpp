// Replaces the global allocation functions of this test binary to count heap allocations.

#include <gtest/gtest.h>

#include "support/alloc/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/Engine.h"
#include "engine/scene/Ref.h"
#include "support/CountingScene.h"

namespace {

class Watcher final : public engine::Component {
  public:
    void OnStart() override {
        // Pending timers and a tween in flight are part of a normal frame too.
        After(1000.0, [] {});
        engine().tweens().Run(0.f, 1.f, 1000.f, [this](float v) { value = v; });
        target = engine::Ref<engine::SceneObject>(scene().FindByName("object 3"));
    }
    void OnFrame() override {
        if (auto* t = target.get())
            seen += t->transform().position().x > -1.f ? 1 : 0;
        found = scene().FindWithTag("Cash") != nullptr;
        // A routine per frame holding what the game's routines hold: itself and two handles.
        After(0.5, [this, a = target, b = target] { routines += a.get() == b.get() ? 1 : 0; });
    }
    engine::Ref<engine::SceneObject> target;
    float value = 0.f;
    long seen = 0;
    long routines = 0;
    bool found = false;
};

TEST(SteadyFrame, AllocatesNothingOnceTheSceneHasStarted) {
    engine::Engine engine;
    testsupport::BuildBusyScene(engine.scene(), 1000);
    auto& watcher = engine.scene().CreateObject("watcher").AddComponent<Watcher>();
    for (int i = 0; i < 3; ++i)
        engine.Frame(1.f / 60.f);

    const long before = testsupport::AllocationCount();
    for (int i = 0; i < 300; ++i)
        engine.Frame(1.f / 60.f);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0);
    EXPECT_EQ(watcher.seen, 303);
    EXPECT_GT(watcher.routines, 250);
    EXPECT_TRUE(watcher.found);
    EXPECT_GT(watcher.value, 0.f);
}

}  // namespace
