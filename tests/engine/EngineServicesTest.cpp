/*
 * Checks how an Engine owns, runs and looks up its services, using small probe types that append
 * their names to one shared event list. Creating, framing and destroying an engine leaves a
 * sequence there, and the tests compare it whole, so order matters as much as content. Engines
 * still alive when a test body ends add their destructor events afterwards, which is why each test
 * clears the list first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

std::vector<std::string> g_events;

struct First : EngineSystem {
    ~First() override { g_events.push_back("~First"); }
    void LateFrame(float) override { g_events.push_back("First"); }
};
struct Second : EngineSystem {
    explicit Second(int v) : value(v) {}
    ~Second() override { g_events.push_back("~Second"); }
    void LateFrame(float) override { g_events.push_back("Second"); }
    int value;
};
// Not an EngineSystem, so it has no frame hook and shows up only through Find and its destructor
// event.
struct Plain {
    ~Plain() { g_events.push_back("~Plain"); }
};

// Its last hook still finds every service.
struct LastWords final : Component {
    void OnDestroyed() override {
        const bool all =
            engine().Find<First>() && engine().Find<Second>() && engine().Find<Plain>();
        g_events.push_back(all ? "scene sees all" : "scene misses some");
    }
};

TEST(EngineServices, RunInTheOrderMadeAndGoAfterTheSceneLastMadeFirst) {
    g_events.clear();
    // Held by pointer so that the engine can be destroyed before the list is compared.
    auto engine = std::make_unique<Engine>();
    engine->Create<First>();
    Second& second = engine->Create<Second>(7);
    engine->Create<Plain>();
    EXPECT_EQ(engine->Find<Second>(), &second);
    EXPECT_EQ(second.value, 7);
    engine->scene().CreateObject("o").AddComponent<LastWords>();
    engine->Frame(1.f / 60.f);
    engine.reset();
    EXPECT_EQ(g_events, (std::vector<std::string>{"First", "Second", "scene sees all", "~Plain",
                                                  "~Second", "~First"}));
}

TEST(EngineServices, ADiscardedServiceLeavesTheFrameAndTheLookups) {
    g_events.clear();
    Engine engine;
    First& first = engine.Create<First>();
    engine.Create<Second>(1);
    // The service is destroyed during this call, so "~First" precedes the frame's events.
    engine.Discard(&first);
    EXPECT_EQ(engine.Find<First>(), nullptr);
    // A replacement made later runs after the systems already there.
    engine.Adopt(std::make_unique<First>());
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"~First", "Second", "First"}));
}

TEST(EngineServices, LookupsAnswerForTheirOwnEngineWhateverTheOrderOfItsServices) {
    g_events.clear();
    Engine a;
    Engine b;
    a.Create<First>();
    a.Create<Plain>();
    Second& inA = a.Create<Second>(1);
    Second& inB = b.Create<Second>(2);
    Plain& plainInB = b.Create<Plain>();
    // Second is third in one engine and first in the other. The repeat asks each engine again
    // after the other has answered.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(a.Find<Second>(), &inA);
        EXPECT_EQ(b.Find<Second>(), &inB);
        EXPECT_EQ(b.Find<First>(), nullptr);
        EXPECT_EQ(b.Find<Plain>(), &plainInB);
    }
    // The slot a lookup last answered from now holds another service.
    b.Discard(&inB);
    EXPECT_EQ(b.Find<Second>(), nullptr);
    EXPECT_EQ(b.Find<Plain>(), &plainInB);
    EXPECT_EQ(a.Find<Second>(), &inA);
}

}  // namespace
