// Counts heap allocations in the measured loop, so the figure shows the frame allocates nothing.

#include <benchmark/benchmark.h>

#include "support/alloc/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/anim/AnimatorSystem.h"

namespace {

using namespace engine;

constexpr int kFigures = 100;
constexpr float kDt = 1.f / 60.f;

// A swing of a limb about x between -a and +a degrees over a 0.6 s stride, five keys.
Track Swing(const char* path, float a, float phase = 1) {
    return Track::Rotation(path, {{0.f, {-a * phase, 0, 0}},
                                  {0.15f, {0, 0, 0}},
                                  {0.3f, {a * phase, 0, 0}},
                                  {0.45f, {0, 0, 0}},
                                  {0.6f, {-a * phase, 0, 0}}});
}

std::shared_ptr<const AnimatorController> RunnerController() {
    auto run = AnimationClip::Make(
        "run", 0.6f, true,
        {Swing("hips", 5).WithPosition({{0, {0, 1, 0}},
                                        {0.15f, {0, 1.08f, 0}},
                                        {0.3f, {0, 1, 0}},
                                        {0.45f, {0, 1.08f, 0}},
                                        {0.6f, {0, 1, 0}}}),
         Swing("hips/body", 8), Swing("hips/body/head", 4), Swing("hips/body/armL", 50),
         Swing("hips/body/armL/foreL", 20), Swing("hips/body/armR", 50, -1),
         Swing("hips/body/armR/foreR", 20, -1), Swing("hips/legL", 45, -1),
         Swing("hips/legL/shinL", 30), Swing("hips/legR", 45)});
    auto dance = AnimationClip::Make(
        "dance", 1.2f, true,
        {Track::Rotation("hips", {{0, {0, -20, 0}}, {0.6f, {0, 20, 0}}, {1.2f, {0, -20, 0}}}),
         Swing("hips/body/armL", 120), Swing("hips/body/armR", 120), Swing("hips/legL", 20),
         Swing("hips/legR", 20, -1)});
    return AnimatorControllerBuilder("runner")
        .Trigger("Switch")
        .State("Running", run)
        .Event(0.5f, "Step")
        .State("Dance", dance)
        .Transition("Running", "Dance")
        .WhenTrigger("Switch")
        .Duration(0.2f)
        .Transition("Dance", "Running")
        .WhenTrigger("Switch")
        .Duration(0.2f)
        .Build();
}

class Feet final : public Component {
  public:
    void Step() { ++steps; }
    long steps = 0;
};

// Root plus ten animated parts.
SceneObject& BuildFigure(Scene& scene, int index) {
    SceneObject& root = scene.CreateObject("runner " + std::to_string(index));
    SceneObject& hips = scene.CreateObject("hips", &root);
    SceneObject& body = scene.CreateObject("body", &hips);
    scene.CreateObject("head", &body);
    scene.CreateObject("foreL", &scene.CreateObject("armL", &body));
    scene.CreateObject("foreR", &scene.CreateObject("armR", &body));
    scene.CreateObject("shinL", &scene.CreateObject("legL", &hips));
    scene.CreateObject("shinR", &scene.CreateObject("legR", &hips));
    return root;
}

// All 100 runners advanced once, as the system's LateFrame does every frame; one of them
// starts a 0.2 s cross-fade each frame, so about a dozen are fading at any time.
void BM_Animators100(benchmark::State& state) {
    Engine engine;
    AnimatorSystem system(engine);
    auto controller = RunnerController();
    std::vector<Animator*> animators;
    for (int i = 0; i < kFigures; ++i) {
        SceneObject& figure = BuildFigure(engine.scene(), i);
        Animator& animator = figure.AddComponent<Animator>(controller);
        Feet& feet = figure.AddComponent<Feet>();
        animator.RegisterEvent("Step", feet, &Feet::Step);
        animators.push_back(&animator);
    }
    for (int i = 0; i < 120; ++i)
        system.LateFrame(kDt);

    long frame = 0;
    const long before = testsupport::AllocationCount();
    for (auto _ : state) {
        animators[static_cast<size_t>(frame++ % kFigures)]->SetTrigger("Switch");
        system.LateFrame(kDt);
    }
    state.counters["allocs/frame"] =
        static_cast<double>(testsupport::AllocationCount() - before) / static_cast<double>(frame);
    state.counters["parts"] = kFigures * 10;
}
BENCHMARK(BM_Animators100);

// The same runners on a "how rich" blend of two poses: two clips sampled per figure.
void BM_Animators100Blend(benchmark::State& state) {
    Engine engine;
    AnimatorSystem system(engine);
    auto base = RunnerController();
    auto controller = AnimatorControllerBuilder("rich runner")
                          .Float("Rich", 0.5f)
                          .BlendState("Running", "Rich", base->states()[0].motion.clip,
                                      base->states()[1].motion.clip)
                          .Build();
    for (int i = 0; i < kFigures; ++i) {
        BuildFigure(engine.scene(), i).AddComponent<Animator>(controller);
    }
    for (int i = 0; i < 120; ++i)
        system.LateFrame(kDt);
    for (auto _ : state)
        system.LateFrame(kDt);
}
BENCHMARK(BM_Animators100Blend);

// The same runners fallen: a state that does not loop, past its end. Its pose holds, so while
// nobody moves the parts there is nothing to sample or write.
void BM_Animators100Held(benchmark::State& state) {
    Engine engine;
    AnimatorSystem system(engine);
    auto run = RunnerController()->states()[0].motion.clip;
    auto fallen = AnimationClip::Make("fallen", run->duration(), false, run->tracks());
    auto controller = AnimatorControllerBuilder("fallen runner").State("Fallen", fallen).Build();
    for (int i = 0; i < kFigures; ++i)
        BuildFigure(engine.scene(), i).AddComponent<Animator>(controller);
    for (int i = 0; i < 120; ++i)
        system.LateFrame(kDt);
    for (auto _ : state)
        system.LateFrame(kDt);
}
BENCHMARK(BM_Animators100Held);

// A guard: the root, a body, a head, two arms and a gun in the right hand.
SceneObject& BuildGuard(Scene& scene, int index) {
    SceneObject& root = scene.CreateObject("guard " + std::to_string(index));
    SceneObject& body = scene.CreateObject("body", &root);
    scene.CreateObject("head", &body);
    scene.CreateObject("armL", &body);
    scene.CreateObject("gun", &scene.CreateObject("armR", &body));
    return root;
}

// Idling sways the body and turns the head; the arms, the gun and the root are moved only by
// the aim and the fall, and the gun's grip is keyed at one place throughout the idle.
std::shared_ptr<const AnimatorController> GuardController() {
    auto idle = AnimationClip::Make(
        "idle", 2.f, true,
        {Track::Rotation("body", {{0, {0, 0, 0}}, {1, {2, 3, 0}}, {2, {0, 0, 0}}}),
         Track::Rotation("body/head", {{0, {0, -5, 0}}, {1, {3, 4, 0}}, {2, {0, -5, 0}}}),
         Track::Position("body/armR/gun", {{0, {0, -0.4f, 0.1f}}, {2, {0, -0.4f, 0.1f}}})});
    auto aim = AnimationClip::Make(
        "aim", 0.3f, false,
        {Track::Rotation("body/armR", {{0, {0, 0, 0}}, {0.3f, {-80, 0, 0}}}),
         Track::Rotation("body/armL", {{0, {0, 0, 0}}, {0.3f, {-70, 0, 20}}}),
         Track::Position("body/armR/gun", {{0, {0, -0.4f, 0.1f}}, {0.3f, {0, -0.3f, 0.2f}}})});
    auto fall = AnimationClip::Make("fall", 1.f, false,
                                    {Track::Rotation("", {{0, {0, 0, 0}}, {1, {-88, 0, 0}}})
                                         .WithPosition({{0, {0, 0, 0}}, {1, {0, 0.3f, 0}}})});
    return AnimatorControllerBuilder("guard")
        .State("Idle", idle)
        .State("Aim", aim)
        .State("Fall", fall)
        .Build();
}

// A hundred guards idling: two channels move, and the four parts the idle leaves at rest or
// holds still cost no laying down or writing once placed. Apart, every one is at its own point
// of the sway; in step (all posted at once) they share one sample of the clip per frame.
void BM_Guards100Idle(benchmark::State& state) {
    Engine engine;
    AnimatorSystem system(engine);
    auto controller = GuardController();
    const bool inStep = state.range(0) != 0;
    for (int i = 0; i < kFigures; ++i) {
        BuildGuard(engine.scene(), i).AddComponent<Animator>(controller);
        if (!inStep)
            system.LateFrame(kDt);
    }
    for (int i = 0; i < 120; ++i)
        system.LateFrame(kDt);
    for (auto _ : state)
        system.LateFrame(kDt);
    state.counters["parts"] = kFigures * 6;
}
BENCHMARK(BM_Guards100Idle)->ArgName("inStep")->Arg(0)->Arg(1);

}  // namespace
