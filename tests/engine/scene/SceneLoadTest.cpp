// Scene loads asked for from every kind of hook. The sanitizer build is the real judge: a load
// carried out under a walk frees what the walk reads next.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Ref.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

using Ask = std::function<void()>;

// Asks from whichever hook the case picks, and notes every hook it gets afterwards: a
// component of the old scene must hear nothing once it is gone.
class Asker final : public Component {
  public:
    // Start, Timer, Event and Click are wired up in OnStart; Frame, Step, Trigger and Solid need
    // no wiring, as their overrides are called directly and filtered in Fire.
    enum class Hook { Start, Frame, Step, Trigger, Solid, Timer, Event, Click };
    Asker(Hook hook, Ask ask) : hook_(hook), ask_(std::move(ask)) {}

    void OnStart() override {
        if (hook_ == Hook::Start)
            ask_();
        // The delay is shorter than one 1/60 frame (about 0.0167), so it runs out well within the
        // frames the test allows.
        if (hook_ == Hook::Timer)
            After(0.01, ask_);
        if (hook_ == Hook::Event) {
            // Needs an Animator on the same object by now; BuildAskers adds it before the Asker.
            auto* animator = GetComponent<Animator>();
            animator->RegisterEvent("Ask", *this, &Asker::Heard);
        }
        if (hook_ == Hook::Click)
            GetComponent<Button>()->AddListener(ask_);
    }
    void OnFrame() override { Fire(Hook::Frame); }
    void OnPhysicsStep() override { Fire(Hook::Step); }
    void OnTriggerContact(Collider&) override { Fire(Hook::Trigger); }
    void OnSolidContact(const Contact&) override { Fire(Hook::Solid); }
    void Heard() { Fire(Hook::Event); }

  private:
    // An Asker overrides several hooks at once, so each passes its own kind here and just the one
    // picked for the case goes on to ask.
    void Fire(Hook hook) {
        if (hook == hook_)
            ask_();
    }
    Hook hook_;
    Ask ask_;
};

using Hook = Asker::Hook;

// Three of each, so the walk that asked goes on over objects the load would free.
void BuildAskers(Scene& scene, Hook hook, const Ask& ask) {
    // The event name must be the one Asker registers, "Ask", or the Event case would run out of
    // frames without asking.
    auto controller = AnimatorControllerBuilder("asking")
                          .State("Idle", AnimationClip::Make("idle", 1, true, {}))
                          .Event(0, "Ask")
                          .Build();
    SceneObject& canvas = scene.CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    for (int i = 0; i < 3; ++i) {
        // Click askers sit under the canvas, where their UiRect has something to fill; the other
        // kinds are roots of the scene.
        SceneObject* parent = hook == Hook::Click ? &canvas : nullptr;
        SceneObject& o = scene.CreateObject("asker " + std::to_string(i), parent);
        o.transform().SetPosition({0, 0.4f * static_cast<float>(i), 0});
        switch (hook) {
            case Hook::Trigger:
                o.AddComponent<Rigidbody>().SetKinematic(true);
                o.AddComponent<BoxCollider>(Vector3{1, 1, 1}).SetTrigger(true);
                break;
            case Hook::Solid:
                // Replaces the position set above. The spheres stand at x 0, 3 and 6, too far
                // apart to touch each other with a radius of 0.5, and their centres at y 0.45 put
                // them 0.05 into the ground, whose top is at y 0.
                o.transform().SetPosition({3.f * static_cast<float>(i), 0.45f, 0});
                o.AddComponent<SphereCollider>(0.5f);
                o.AddComponent<Rigidbody>();
                break;
            case Hook::Event:
                o.AddComponent<Animator>(controller);
                break;
            case Hook::Click: {
                // Anchors from 0 to 1 with no extra size stretch the button over the whole canvas,
                // so a tap in the middle of the screen lands on it.
                auto& rect = o.AddComponent<UiRect>();
                rect.anchorMin = {0, 0};
                rect.anchorMax = {1, 1};
                rect.sizeDelta = {0, 0};
                o.AddComponent<Image>();
                o.AddComponent<Button>();
                break;
            }
            default:
                break;
        }
        // Added last, so the Animator or Button that OnStart looks up is already there.
        o.AddComponent<Asker>(hook, ask);
    }
    // Gives the Trigger boxes and the Solid spheres something to touch. Centred at y -0.5 and one
    // unit high, it has its top at y 0.
    if (hook == Hook::Trigger || hook == Hook::Solid) {
        SceneObject& ground = scene.CreateObject("ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>(Vector3{20, 1, 20});
    }
}

// The name becomes the end of the generated test's name, so it must be unique in the table and
// hold just letters, digits or underscores.
struct Case {
    const char* name;
    Hook hook;
    // LoadNow, or the queued Load.
    bool now;
};

class SceneLoadFromHooks : public ::testing::TestWithParam<Case> {
  protected:
    SceneLoadFromHooks() : runtime(EngineConfig{}, AdMode::Off) {
        engine().input().SetSource(&input);
        runtime.ui().SetScreenSize(720, 1280);
    }
    Engine& engine() { return runtime.engine(); }

    app::Runtime runtime;
    ScriptedInputSource input;
};

// Scene 0 is full of askers and scene 1 holds one object. Frames run until an asker's request has
// switched the scene, then the old objects must be gone and silent.
TEST_P(SceneLoadFromHooks, TheLoadHappensAtTheFramesLoadPoint) {
    const Case c = GetParam();
    Engine& e = engine();
    int asked = 0;
    // Runs inside the hook. The request must be accepted there, yet scene 0 must still be the
    // active one when the call returns. Several askers may get here before the load is carried
    // out, and the same holds for each of them.
    const Ask ask = [&] {
        ++asked;
        if (c.now) {
            EXPECT_TRUE(e.LoadNow(1));
        } else {
            EXPECT_TRUE(e.scenes().Load(1));
        }
        // Nothing is freed before the frame's load point.
        EXPECT_EQ(e.scenes().activeIndex(), 0);
    };
    e.scenes().SetBuildList({
        [&](Scene& s) { BuildAskers(s, c.hook, ask); },
        [](Scene& s) { s.CreateObject("arrived"); },
    });
    // Called between frames, so the load is done on return and the askers can be looked up at
    // once.
    ASSERT_TRUE(e.LoadNow(0));
    Ref<SceneObject> first(e.scene().FindByName("asker 0"));
    // Sent in all cases, though just the Click scenes have a button under it. The point is the
    // middle of the 720 by 1280 screen set in the fixture.
    input.Tap(0, {360, 640});

    // Stops at the first frame that ends in another scene; 30 frames are half a second, so a
    // request that gets lost fails the checks below instead of looping on.
    for (int frame = 0; frame < 30 && e.scenes().activeIndex() == 0; ++frame)
        e.Frame(1.f / 60.f);
    // At least one, not exactly one: the other askers may also ask in the same frame, before the
    // load point.
    EXPECT_GE(asked, 1);
    EXPECT_EQ(e.scenes().activeIndex(), 1);
    EXPECT_NE(e.scene().FindByName("arrived"), nullptr);
    EXPECT_EQ(e.scene().FindByName("asker 1"), nullptr);
    EXPECT_FALSE(first);
    // One more frame in the new scene: a hook still reaching an old asker would raise the count.
    const int askedBefore = asked;
    e.Frame(1.f / 60.f);
    EXPECT_EQ(asked, askedBefore);
}

// All eight hooks are tried with LoadNow; Frame and Click are tried with the queued Load as well.
const Case kCases[] = {
    {"Start", Hook::Start, true},        {"Frame", Hook::Frame, true},
    {"FrameQueued", Hook::Frame, false}, {"Step", Hook::Step, true},
    {"Trigger", Hook::Trigger, true},    {"Solid", Hook::Solid, true},
    {"Timer", Hook::Timer, true},        {"Event", Hook::Event, true},
    {"Click", Hook::Click, true},        {"ClickQueued", Hook::Click, false},
};
INSTANTIATE_TEST_SUITE_P(Hooks, SceneLoadFromHooks, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Calls final : public Component {
  public:
    explicit Calls(std::function<void()> fn) : fn_(std::move(fn)) {}
    void OnFrame() override { fn_(); }

  private:
    std::function<void()> fn_;
};

// A debug build stops at the call; elsewhere the objects are only marked and wait for the
// frame's flush, so the walk in progress reads nothing freed.
TEST(SceneWalk, FreeingTheTreeFromAHookIsRefused) {
    const std::pair<const char*, void (*)(Scene&)> calls[] = {
        {"Scene::Unload", [](Scene& s) { s.Unload(); }},
        {"Scene::Clear", [](Scene& s) { s.Clear(); }},
        {"Scene::FlushDestroyed",
         [](Scene& s) {
             // Marks the roots first, so that the flush has something to free while the walk is
             // still among them.
             for (SceneObject* root : s.roots())
                 s.Destroy(root);
             s.FlushDestroyed();
         }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        // Builds its own engine, so the same body can run in place or in the child process of a
        // death test, with nothing left over from the call before.
        auto run = [call] {
            Engine engine;
            Scene& scene = engine.scene();
            for (int i = 0; i < 3; ++i) {
                scene.CreateObject("o").AddComponent<Calls>([&scene, call] { call(scene); });
            }
            ScopedLogCapture capture;
            engine.Frame(1.f / 60.f);
            // The first call silences the other two objects, so only it runs.
            EXPECT_EQ(capture->CountContaining("while the scene is walked"), 1);
            // The refused call still leaves the objects marked, and the flush at the end of the
            // frame removes all three.
            EXPECT_EQ(scene.objectCount(), 0u);
        };
#ifdef NDEBUG
        run();
#else
        EXPECT_DEATH(run(), "walked");
#endif
    }
}

TEST(SceneWalk, DestroyingAnotherScenesObjectIsRefused) {
    Engine one;
    Engine two;
    SceneObject& theirs = two.scene().CreateObject("theirs");
    auto destroy = [&] {
        one.scene().Destroy(&theirs);
        // The new component goes onto the other scene's object and is then handed to the wrong
        // scene, which covers the component form of Destroy; the next line covers the delayed
        // form.
        one.scene().Destroy(theirs.AddComponent<Calls>([] {}).gameObject().components()[0].get());
        one.scene().Destroy(&theirs, 1.0);
    };
#ifdef NDEBUG
    destroy();
    EXPECT_FALSE(theirs.destroyed());
    EXPECT_FALSE(theirs.components()[0]->destroyed());
#else
    EXPECT_DEATH(destroy(), "another scene");
#endif
}

}  // namespace
