#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/scene/Ref.h"

using namespace engine;

namespace {

constexpr float kDt = 1.f / 60.f;

// Writes every hook it receives into a shared journal as "name:Hook".
class Recorder : public Component {
  public:
    Recorder(std::vector<std::string>& journal, std::string name)
        : journal_(journal), name_(std::move(name)) {}
    void OnCreate() override { Note("Create"); }
    void OnStart() override {
        Note("Start");
        if (onStart)
            onStart(*this);
    }
    void OnActivate() override { Note("Activate"); }
    void OnDeactivate() override { Note("Deactivate"); }
    void OnFrame() override {
        Note("Frame");
        if (onFrame)
            onFrame(*this);
    }
    void OnPhysicsStep() override { Note("Step"); }
    void OnDestroyed() override { Note("Destroyed"); }

    std::function<void(Recorder&)> onFrame;
    std::function<void(Recorder&)> onStart;

  private:
    void Note(const char* hook) { journal_.push_back(name_ + ":" + hook); }
    std::vector<std::string>& journal_;
    std::string name_;
};

class SceneLifecycle : public ::testing::Test {
  protected:
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    // Before the engine, so it outlives the hooks the engine's teardown still runs.
    std::vector<std::string> journal;
    Engine engine;
    Scene& scene = engine.scene();
};

using Lines = std::vector<std::string>;

TEST_F(SceneLifecycle, HooksRunInOrderAcrossFrames) {
    scene.CreateObject("a").AddComponent<Recorder>(journal, "a");
    EXPECT_EQ(Take(), (Lines{"a:Create", "a:Activate"}));
    engine.Frame(kDt);
    // 1/60 s is below one 50 Hz step, so no physics hook yet.
    EXPECT_EQ(Take(), (Lines{"a:Start", "a:Frame"}));
    engine.Frame(kDt);
    EXPECT_EQ(Take(), (Lines{"a:Frame", "a:Step"}));
}

TEST_F(SceneLifecycle, InactiveObjectIsCreatedWhenFirstActivated) {
    SceneObject& parent = scene.CreateObject("parent");
    parent.SetActive(false);
    SceneObject& child = scene.CreateObject("child", &parent);
    auto& rec = child.AddComponent<Recorder>(journal, "c");
    engine.Frame(kDt);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"c:Create", "c:Activate"}));
    engine.Frame(kDt);
    // Two frames of 1/60 s make up the first 50 Hz step.
    EXPECT_EQ(Take(), (Lines{"c:Start", "c:Frame", "c:Step"}));

    rec.SetEnabled(false);
    engine.Frame(kDt);
    child.SetActive(false);
    rec.SetEnabled(true);  // still on an inactive object: no hook
    EXPECT_EQ(Take(), (Lines{"c:Deactivate"}));
    child.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"c:Activate"}));
}

TEST_F(SceneLifecycle, StartWaitsForTheFirstEnabledFrame) {
    auto& rec = scene.CreateObject("a").AddComponent<Recorder>(journal, "a");
    rec.SetEnabled(false);
    engine.Frame(kDt);
    EXPECT_EQ(Take(), (Lines{"a:Create", "a:Activate", "a:Deactivate"}));
    rec.SetEnabled(true);
    engine.Frame(kDt);
    EXPECT_EQ(Take(), (Lines{"a:Activate", "a:Start", "a:Frame", "a:Step"}));
}

TEST_F(SceneLifecycle, BuildScopeDefersCreateUntilTheWholeCopyExists) {
    bool childSeenAtCreate = false;
    struct Looker : Component {
        bool* seen;
        explicit Looker(bool* s) : seen(s) {}
        void OnCreate() override { *seen = transform().Find("child") != nullptr; }
    };
    Template t("thing", [&](Scene& s) -> SceneObject& {
        SceneObject& root = s.CreateObject("root");
        root.AddComponent<Looker>(&childSeenAtCreate);
        s.CreateObject("child", &root);
        return root;
    });
    SceneObject& copy = scene.Instantiate(t, Vector3(1, 2, 3), Quaternion::Identity());
    EXPECT_TRUE(childSeenAtCreate);
    EXPECT_EQ(copy.transform().position(), Vector3(1, 2, 3));
}

TEST_F(SceneLifecycle, ComponentDestroyedInItsOwnFrameGetsNothingMore) {
    SceneObject& a = scene.CreateObject("a");
    auto& rec = a.AddComponent<Recorder>(journal, "a");
    SceneObject& child = scene.CreateObject("child", &a);
    child.AddComponent<Recorder>(journal, "child");
    Ref<SceneObject> refA(&a);
    Ref<SceneObject> refChild(&child);
    Ref<Recorder> refRec(&rec);
    bool firedTimer = false;
    rec.After(0.1, [&] { firedTimer = true; });
    engine.Frame(kDt);
    Take();

    rec.onFrame = [&](Recorder& self) {
        self.scene().Destroy(&self.gameObject());
        // Silenced at once, before the end of the frame.
        EXPECT_FALSE(refA);
        EXPECT_FALSE(refChild);
        EXPECT_FALSE(refRec);
        EXPECT_EQ(scene.FindByName("child"), nullptr);
    };
    engine.Frame(kDt);
    EXPECT_EQ(Take(), (Lines{"a:Frame", "a:Deactivate", "a:Destroyed", "child:Deactivate",
                             "child:Destroyed"}));
    EXPECT_EQ(scene.objectCount(), 0u);
    for (int i = 0; i < 30; ++i)
        engine.Frame(kDt);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(firedTimer);

    // The freed slots are reused; the old handles must not see the new tenants.
    SceneObject& fresh = scene.CreateObject("fresh");
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refChild);
    EXPECT_EQ(Ref<SceneObject>(&fresh).get(), &fresh);
}

TEST_F(SceneLifecycle, ComponentsAddedDuringAFrameJoinTheNextOne) {
    auto& rec = scene.CreateObject("a").AddComponent<Recorder>(journal, "a");
    engine.Frame(kDt);
    Take();
    rec.onFrame = [&](Recorder& self) {
        self.onFrame = nullptr;
        self.gameObject().AddComponent<Recorder>(journal, "late");
    };
    engine.Frame(kDt);
    EXPECT_EQ(Take(), (Lines{"a:Frame", "late:Create", "late:Activate", "a:Step"}));
    engine.Frame(kDt);
    EXPECT_EQ(Take(), (Lines{"late:Start", "a:Frame", "late:Frame", "a:Step", "late:Step"}));
}

// Starting or freeing components between frames keeps the others' order without a rebuild of
// the frame lists: a late starter takes its place in hierarchy order, not the end.
TEST_F(SceneLifecycle, LateStartsAndFreesKeepHierarchyOrder) {
    SceneObject& top = scene.CreateObject("top");
    top.AddComponent<Recorder>(journal, "a");
    SceneObject& middle = scene.CreateObject("middle", &top);
    middle.SetActive(false);
    middle.AddComponent<Recorder>(journal, "b");
    scene.CreateObject("last").AddComponent<Recorder>(journal, "c");
    engine.Frame(kDt);
    engine.Frame(kDt);
    Take();
    middle.SetActive(true);
    engine.Frame(kDt);
    EXPECT_EQ(Take(), (Lines{"b:Create", "b:Activate", "b:Start", "a:Frame", "b:Frame", "c:Frame",
                             "a:Step", "b:Step", "c:Step"}));
    scene.Destroy(&top);
    engine.Frame(kDt);
    Take();
    engine.Frame(kDt);
    EXPECT_EQ(Take(), (Lines{"c:Frame", "c:Step"}));
}

// Components added in the middle of the tree, and a fresh copy moved under a parent, start and
// run in hierarchy order, as a walk of the whole tree would put them.
TEST_F(SceneLifecycle, ComponentsAddedMidTreeTakeTheirHierarchyPlace) {
    SceneObject& top = scene.CreateObject("top");
    top.AddComponent<Recorder>(journal, "a");
    SceneObject& middle = scene.CreateObject("middle", &top);
    middle.AddComponent<Recorder>(journal, "b");
    scene.CreateObject("last").AddComponent<Recorder>(journal, "c");
    engine.Frame(kDt);
    engine.Frame(kDt);
    middle.AddComponent<Recorder>(journal, "d");
    SceneObject& copy = scene.CreateObject("copy");
    copy.AddComponent<Recorder>(journal, "e");
    scene.CreateObject("copyChild", &copy).AddComponent<Recorder>(journal, "f");
    copy.transform().SetParent(&top.transform());
    top.AddComponent<Recorder>(journal, "g");
    Take();
    engine.Frame(kDt);
    Lines seen;
    for (const std::string& line : Take()) {
        if (!line.ends_with(":Step"))
            seen.push_back(line);
    }
    EXPECT_EQ(seen, (Lines{"g:Start", "d:Start", "e:Start", "f:Start", "a:Frame", "g:Frame",
                           "b:Frame", "d:Frame", "e:Frame", "f:Frame", "c:Frame"}));
}

// Many components started in one pass join the frame walk together once it ends: those an
// OnStart of the same pass switched off, destroyed, or switched off and on again are in the
// walk as if each had joined the moment it started.
TEST_F(SceneLifecycle, ComponentsStartedTogetherRunInHierarchyOrder) {
    scene.CreateObject("top").AddComponent<Recorder>(journal, "a");
    SceneObject& group = scene.CreateObject("group");
    group.SetActive(false);
    Recorder* g[6];
    for (int i = 0; i < 6; ++i) {
        const std::string name = "g" + std::to_string(i);
        g[i] = &scene.CreateObject(name, &group).AddComponent<Recorder>(journal, name);
    }
    scene.CreateObject("last").AddComponent<Recorder>(journal, "z");
    engine.Frame(kDt);
    engine.Frame(kDt);
    g[1]->onStart = [&](Recorder&) { g[0]->SetEnabled(false); };
    g[2]->onStart = [&](Recorder&) {
        g[1]->SetEnabled(false);
        g[1]->SetEnabled(true);
    };
    g[3]->onStart = [&](Recorder&) { scene.Destroy(g[2]); };
    g[4]->onStart = [&](Recorder&) { g[5]->SetEnabled(false); };
    group.SetActive(true);
    Take();
    engine.Frame(kDt);
    Lines seen;
    for (const std::string& line : Take()) {
        if (line.ends_with(":Start") || line.ends_with(":Frame"))
            seen.push_back(line);
    }
    EXPECT_EQ(seen, (Lines{"g0:Start", "g1:Start", "g2:Start", "g3:Start", "g4:Start", "a:Frame",
                           "g1:Frame", "g3:Frame", "g4:Frame", "z:Frame"}));
}

// A hook that switches components off and on mid-walk: one ahead of the walk runs in this
// frame only if it is on when its turn comes, one the walk has passed waits for the next frame,
// and none runs twice.
TEST(SceneFrameWalk, ComponentsSwitchedDuringTheWalkRunOnlyIfTheWalkHasNotPassedThem) {
    struct Switch {
        int target;  // 0..3 for a..d
        bool on;
    };
    struct Case {
        const char* what;
        std::vector<int> off;  // switched off before the frame
        int actor;
        std::vector<Switch> switches;
        Lines frames;
    };
    const Case cases[] = {
        {"b turns c off", {}, 1, {{2, false}}, {"a", "b", "d"}},
        {"b turns c on", {2}, 1, {{2, true}}, {"a", "b", "c", "d"}},
        {"c turns b on", {1}, 2, {{1, true}}, {"a", "c", "d"}},
        {"b turns itself off and on", {}, 1, {{1, false}, {1, true}}, {"a", "b", "c", "d"}},
        {"b turns itself off and a on", {0}, 1, {{1, false}, {0, true}}, {"b", "c", "d"}},
        {"b turns itself off and c on", {2}, 1, {{1, false}, {2, true}}, {"a", "b", "c", "d"}},
        {"d turns a off and on", {}, 3, {{0, false}, {0, true}}, {"a", "b", "c", "d"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<std::string> journal;
        Engine engine;
        Recorder* r[4];
        const char* names[] = {"a", "b", "c", "d"};
        SceneObject& top = engine.scene().CreateObject("top");
        for (int i = 0; i < 4; ++i) {
            // Nested, so the walk numbers come from parents and siblings alike.
            SceneObject& o = i == 0 ? top
                                    : engine.scene().CreateObject(
                                          names[i], i == 2 ? &top : &r[i - 1]->gameObject());
            r[i] = &o.AddComponent<Recorder>(journal, names[i]);
        }
        engine.Frame(kDt);
        for (int i : k.off)
            r[i]->SetEnabled(false);
        r[k.actor]->onFrame = [&](Recorder& self) {
            self.onFrame = nullptr;
            for (const Switch& s : k.switches)
                r[s.target]->SetEnabled(s.on);
        };
        journal.clear();
        engine.Frame(kDt);
        Lines frames;
        for (const std::string& line : journal) {
            if (line.ends_with(":Frame"))
                frames.push_back(line.substr(0, line.size() - 6));
        }
        EXPECT_EQ(frames, k.frames);
    }
}

TEST_F(SceneLifecycle, DestroyingOneComponentKeepsTheRest) {
    SceneObject& a = scene.CreateObject("a");
    auto& first = a.AddComponent<Recorder>(journal, "first");
    a.AddComponent<Recorder>(journal, "second");
    engine.Frame(kDt);
    Take();
    scene.Destroy(&first);
    EXPECT_EQ(Take(), (Lines{"first:Deactivate", "first:Destroyed"}));
    engine.Frame(kDt);
    EXPECT_EQ(Take(), (Lines{"second:Frame", "second:Step"}));
    EXPECT_EQ(a.components().size(), 1u);
    EXPECT_EQ(a.GetComponent<Recorder>(), a.components()[0].get());
}

TEST_F(SceneLifecycle, DelayedDestructionWaitsItsTime) {
    SceneObject& a = scene.CreateObject("a");
    Ref<SceneObject> ref(&a);
    scene.Destroy(&a, 0.5);
    int frames = 0;
    while (ref && frames < 100) {
        engine.Frame(kDt);
        ++frames;
    }
    // 0.5 s at 60 frames a second: gone on the first frame at or after 0.5 s.
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(SceneLifecycle, TimersOfADestroyedOwnerNeverFire) {
    auto& rec = scene.CreateObject("a").AddComponent<Recorder>(journal, "a");
    int fired = 0;
    rec.After(0.05, [&] { ++fired; });
    rec.After(0.2, [&] { ++fired; });
    engine.Frame(kDt);
    engine.Frame(kDt);
    engine.Frame(kDt);
    EXPECT_EQ(fired, 1);
    scene.Destroy(&rec);
    for (int i = 0; i < 30; ++i)
        engine.Frame(kDt);
    EXPECT_EQ(fired, 1);
}

}  // namespace
