#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "engine/Engine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/StaticRef.h"

using namespace engine;

namespace {

struct A : Component {};
struct B : Component {
    int payload = 7;
};

// The same tree in every load, so each slot of the table is taken again by the new scene.
void BuildPair(Scene& s) {
    SceneObject& o = s.CreateObject("o");
    o.AddComponent<A>();
    o.AddComponent<B>();
}

TEST(Ref, AReloadLeavesEveryOldRefNullAndPersistentOnesWorking) {
    Engine engine;
    engine.scenes().SetBuildList({BuildPair, [](Scene& s) {
                                      // Other types where the old ones stood.
                                      SceneObject& o = s.CreateObject("o");
                                      o.AddComponent<B>();
                                      o.AddComponent<A>();
                                  }});
    ASSERT_TRUE(engine.LoadNow(0));
    Scene& scene = engine.scene();
    SceneObject& keeper = scene.CreateObject("keeper");
    keeper.AddComponent<A>();
    scene.MarkPersistent(&keeper);
    Ref<A> kept(keeper.GetComponent<A>());
    Ref<SceneObject> object(scene.FindByName("o"));
    Ref<A> a(object->GetComponent<A>());
    const uint32_t firstNumber = scene.number();

    for (int load : {0, 1, 0}) {
        ASSERT_TRUE(engine.LoadNow(load));
        EXPECT_NE(scene.number(), firstNumber);
        EXPECT_EQ(object.get(), nullptr) << "load " << load;
        EXPECT_EQ(a.get(), nullptr) << "load " << load;
        EXPECT_FALSE(a.Names(scene.FindByName("o")->GetComponent<A>()));
        EXPECT_EQ(kept.get(), keeper.GetComponent<A>());
    }
}

// A scene built where a freed one stood starts its table afresh, generations and all.
TEST(Ref, ARefOfAFreedSceneDoesNotReadTheSceneBuiltInItsPlace) {
    alignas(Scene) unsigned char storage[sizeof(Scene)];
    Scene* first = new (storage) Scene();
    BuildPair(*first);
    Ref<A> a(first->FindByName("o")->GetComponent<A>());
    Ref<SceneObject> object(first->FindByName("o"));
    first->~Scene();

    Scene* second = new (storage) Scene();
    SceneObject& o = second->CreateObject("o");
    o.AddComponent<B>();
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(storage));
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(object.get(), nullptr);
    second->~Scene();
}

struct Holder : Component {
    using First = StaticRef<Holder>;
    using Newest = StaticRef<Holder, StaticRule::NewestReplaces>;
    static First first;
    static Newest newest;
    void OnCreate() override {
        claimedFirst = first.Claim(*this);
        claimedNewest = newest.Claim(*this);
    }
    bool claimedFirst = false;
    bool claimedNewest = false;
};
Holder::First Holder::first;
Holder::Newest Holder::newest;

TEST(StaticRef, TheTwoRulesAndTheReleaseOnDestruction) {
    auto engine = std::make_unique<Engine>();
    Scene& scene = engine->scene();
    Holder& one = scene.CreateObject("one").AddComponent<Holder>();
    Holder& two = scene.CreateObject("two").AddComponent<Holder>();
    EXPECT_TRUE(one.claimedFirst);
    EXPECT_FALSE(two.claimedFirst);
    EXPECT_EQ(Holder::first.get(), &one);
    EXPECT_EQ(Holder::newest.get(), &two);

    // The replaced holder going leaves the newest in place; the first one going empties it.
    scene.Destroy(&one.gameObject());
    EXPECT_FALSE(Holder::first);
    EXPECT_EQ(Holder::newest.get(), &two);
    Holder& three = scene.CreateObject("three").AddComponent<Holder>();
    EXPECT_EQ(Holder::first.get(), &three);
    EXPECT_EQ(Holder::newest.get(), &three);
    scene.Destroy(&three);
    EXPECT_EQ(Holder::first.get(), nullptr);
    EXPECT_EQ(Holder::newest.get(), nullptr);

    // A holder still alive when its engine goes lets go too: nothing names freed memory.
    Holder& four = scene.CreateObject("four").AddComponent<Holder>();
    EXPECT_EQ(Holder::newest.get(), &four);
    engine.reset();
    EXPECT_EQ(Holder::first.get(), nullptr);
    EXPECT_EQ(Holder::newest.get(), nullptr);
}

}  // namespace
