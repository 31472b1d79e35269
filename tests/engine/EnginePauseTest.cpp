/*
 * Checks what a pause holds back and what it lets through, by counting calls. A component, a timer
 * and two systems that differ only in RunsWhilePaused share one engine, which runs a frame, is
 * paused for ten, loads a scene while still paused, and is then resumed.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace {

class Counter final : public engine::Component {
  public:
    int frames = 0;
    void OnFrame() override { ++frames; }
};

class Late final : public engine::EngineSystem {
  public:
    explicit Late(bool whilePaused) : whilePaused_(whilePaused) {}
    int calls = 0;
    void LateFrame(float) override { ++calls; }
    bool RunsWhilePaused() const override { return whilePaused_; }

  private:
    bool whilePaused_;
};

// A paused game stands still while its interface keeps taking clicks, and resumes where it
// stopped: a restart asked for from the pause panel still loads.
TEST(EnginePause, StopsTheGameButNotTheInterfaceOrALoad) {
    engine::Engine engine;
    int loads = 0;
    engine.scenes().SetBuildList({[&](engine::Scene& s) {
        ++loads;
        s.CreateObject("counter").AddComponent<Counter>();
    }});
    engine.LoadNow(0);
    Late ui(true);
    Late physicsLike(false);
    engine.AddSystem(&ui);
    engine.AddSystem(&physicsLike);
    bool fired = false;
    // Due at 0.05 s of game time. One frame before the pause gives 0.02, the paused frames add
    // nothing, and the two after it bring 0.06, so it fires only then.
    engine.timers().After(0.05, [&] { fired = true; });
    engine.Frame(0.02f);
    auto* counter = engine.scene().FindObjectOfType<Counter>();
    ASSERT_NE(counter, nullptr);
    const double time = engine.clock().time();
    const float smooth = engine.clock().smoothDeltaTime();

    engine.SetPaused(true);
    for (int i = 0; i < 10; ++i)
        engine.Frame(0.02f);
    EXPECT_EQ(counter->frames, 1);
    EXPECT_FALSE(fired);
    EXPECT_EQ(engine.clock().time(), time);
    EXPECT_EQ(engine.clock().smoothDeltaTime(), smooth);
    // The frame count goes on through a pause, 1 + 10, although the clock's time stands still.
    EXPECT_EQ(engine.clock().frameCount(), 11u);
    EXPECT_EQ(ui.calls, 11);
    EXPECT_EQ(physicsLike.calls, 1);

    // Still paused here: the next frame must carry out the load all the same.
    engine.scenes().Load(0);
    engine.Frame(0.02f);
    EXPECT_EQ(loads, 2);

    engine.SetPaused(false);
    engine.Frame(0.02f);
    engine.Frame(0.02f);
    EXPECT_TRUE(fired);
    // One call before the pause and two after it; neither the ten paused frames nor the loading
    // frame counts.
    EXPECT_EQ(physicsLike.calls, 3);
}

}  // namespace
