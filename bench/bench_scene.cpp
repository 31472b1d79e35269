#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "support/CountingScene.h"

namespace {

// One whole engine frame over 1,000 objects with two components each.
void BM_Frame1000Objects(benchmark::State& state) {
    engine::Engine engine;
    testsupport::BuildBusyScene(engine.scene(), 1000);
    engine.Frame(1.f / 60.f);
    for (auto _ : state)
        engine.Frame(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_Frame1000Objects);

void BM_FindAllWithTag(benchmark::State& state) {
    engine::Engine engine;
    testsupport::BuildBusyScene(engine.scene(), 1000);
    std::vector<engine::SceneObject*> found;
    found.reserve(200);
    for (auto _ : state) {
        found.clear();
        engine.scene().FindAllWithTag("Cash", found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK(BM_FindAllWithTag);

void BM_FindWithTagFirst(benchmark::State& state) {
    engine::Engine engine;
    testsupport::BuildBusyScene(engine.scene(), 1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.scene().FindWithTag("Cash"));
}
BENCHMARK(BM_FindWithTagFirst);

class Lone final : public engine::Component {};

// A lookup by type, as the game makes on a pick-up, of the one component of its kind, on the
// last of 1,000 objects: the scene's index answers without asking every component for it.
void BM_FindObjectOfTypeLast(benchmark::State& state) {
    engine::Engine engine;
    testsupport::BuildBusyScene(engine.scene(), 1000);
    engine.scene().CreateObject("last").AddComponent<Lone>();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.scene().FindObjectOfType<Lone>());
}
BENCHMARK(BM_FindObjectOfTypeLast);

// GetComponent of a type the object lacks, behind the four it has, as interface code asks
// each frame of every parent: the casts are remembered per concrete type.
void BM_GetComponentMissing(benchmark::State& state) {
    engine::Engine engine;
    engine::SceneObject& o = engine.scene().CreateObject("o");
    o.AddComponent<testsupport::Spinner>();
    o.AddComponent<testsupport::Drifter>();
    o.AddComponent<testsupport::Spinner>();
    o.AddComponent<testsupport::Drifter>();
    for (auto _ : state)
        benchmark::DoNotOptimize(o.GetComponent<Lone>());
}
BENCHMARK(BM_GetComponentMissing);

class Idle final : public engine::Component {
  public:
    void OnStart() override { ++started; }
    void OnFrame() override { ++frames; }
    long started = 0;
    long frames = 0;
};

// Frames of the busy scene with state.range(0) more objects of two Idle components each,
// switched off before their first frame or after it.
void FrameWithIdleOff(benchmark::State& state, bool startedFirst) {
    engine::Engine engine;
    testsupport::BuildBusyScene(engine.scene(), 1000);
    std::vector<engine::SceneObject*> idle;
    for (int64_t i = 0; i < state.range(0); ++i) {
        engine::SceneObject& o = engine.scene().CreateObject("idle");
        o.AddComponent<Idle>();
        o.AddComponent<Idle>();
        idle.push_back(&o);
    }
    if (startedFirst)
        engine.Frame(1.f / 60.f);
    for (engine::SceneObject* o : idle)
        o->SetActive(false);
    engine.Frame(1.f / 60.f);
    for (auto _ : state)
        engine.Frame(1.f / 60.f);
}

// A frame of the same scene with N inactive objects that never started (hidden scenery, a
// pool's unused copies): waiting for their start, they cost nothing per frame.
void BM_FrameWithInactiveUnstarted(benchmark::State& state) {
    FrameWithIdleOff(state, false);
}
BENCHMARK(BM_FrameWithInactiveUnstarted)->ArgName("inactive")->Arg(0)->Arg(300);

// The same with N objects that started and were then switched off (a pool's returned shots,
// hats taken off): out of the frame walk, they cost nothing per frame either.
void BM_FrameWithSwitchedOff(benchmark::State& state) {
    FrameWithIdleOff(state, true);
}
BENCHMARK(BM_FrameWithSwitchedOff)->ArgName("off")->Arg(0)->Arg(300);

// A label kept over a moving point, four boxes deep under a canvas with other widgets around
// it: the boxes and the canvas above are kept, not searched for through the parents' components.
void BM_LabelFollowsAPoint(benchmark::State& state) {
    engine::Engine engine;
    engine::Scene& scene = engine.scene();
    engine::SceneObject* at = &scene.CreateObject("canvas");
    at->AddComponent<engine::Canvas>();
    for (int i = 0; i < 4; ++i) {
        at = &scene.CreateObject("box", at);
        at->AddComponent<testsupport::Spinner>();
        at->AddComponent<testsupport::Drifter>();
        at->AddComponent<engine::UiRect>().Stretch();
    }
    auto& label = scene.CreateObject("label", at).AddComponent<engine::UiRect>();
    float x = 0.f;
    for (auto _ : state) {
        x = x > 700.f ? 0.f : x + 1.f;
        label.SetScreenPosition({x, 300.f});
        benchmark::DoNotOptimize(label.anchoredPosition);
    }
}
BENCHMARK(BM_LabelFollowsAPoint);

// An object six parents deep turned toward a moving point each frame, as the armed enemies
// are: the parents' world rotation is kept, and the object's own turn keeps its position.
void BM_TurnUnderDeepParents(benchmark::State& state) {
    engine::Engine engine;
    engine::SceneObject* at = nullptr;
    for (int i = 0; i < 6; ++i) {
        at = &engine.scene().CreateObject("parent", at);
        at->transform().SetLocalPosition({1.f, 0.f, 2.f});
        at->transform().SetLocalEulerAngles({0.f, 15.f * static_cast<float>(i), 0.f});
    }
    engine::Transform& turned = engine.scene().CreateObject("turned", at).transform();
    float z = 0.f;
    for (auto _ : state) {
        z += 0.01f;
        turned.LookAt({3.f, 1.f, z});
        benchmark::DoNotOptimize(turned.position());
    }
}
BENCHMARK(BM_TurnUnderDeepParents);

// Whether any of 400 still items, each seven parents deep, or any of their parents moved since
// the last look, while one transform elsewhere moves every time (as the runner does): asked of
// every item's stamps up its parents (0), or of a watch holding them (1).
void BM_AnyOfManyMoved(benchmark::State& state) {
    engine::Engine engine;
    std::vector<engine::Transform*> items;
    engine::Transform::Watch watch;
    for (int section = 0; section < 8; ++section) {
        engine::SceneObject* at = nullptr;
        for (int depth = 0; depth < 6; ++depth) {
            at = &engine.scene().CreateObject("parent", at);
            at->transform().SetLocalPosition({0.f, 0.f, 10.f * static_cast<float>(section)});
        }
        for (int i = 0; i < 50; ++i) {
            engine::Transform& item = engine.scene().CreateObject("item", at).transform();
            item.SetLocalPosition({0.f, 0.f, static_cast<float>(i)});
            items.push_back(&item);
            watch.Add(item);
        }
    }
    engine::Transform& runner = engine.scene().CreateObject("runner").transform();
    const bool watched = state.range(0) == 1;
    float z = 0.f;
    for (auto _ : state) {
        const uint64_t look = engine::Transform::lastChangeStamp();
        z += 0.01f;
        runner.SetLocalPosition({0.f, 0.f, z});
        bool moved = false;
        if (watched) {
            moved = watch.MovedSince(look);
        } else {
            for (const engine::Transform* item : items)
                moved = moved || item->ChangedSince(look);
        }
        benchmark::DoNotOptimize(moved);
    }
}
BENCHMARK(BM_AnyOfManyMoved)->ArgName("watch")->Arg(0)->Arg(1);

// What a watch adds to a change: one transform moved, unwatched (0) or held by a watch (1).
void BM_MoveWatched(benchmark::State& state) {
    engine::Engine engine;
    engine::Transform& t = engine.scene().CreateObject("moved").transform();
    engine::Transform::Watch watch;
    if (state.range(0) == 1)
        watch.Add(t);
    float z = 0.f;
    for (auto _ : state) {
        z += 0.01f;
        t.SetLocalPosition({0.f, 0.f, z});
        benchmark::DoNotOptimize(t.changeStamp());
    }
}
BENCHMARK(BM_MoveWatched)->ArgName("watch")->Arg(0)->Arg(1);

// A service looked up by type, a dozen made before it, as hooks do every frame.
template <int N>
struct Service {};
void BM_FindTheLastMadeService(benchmark::State& state) {
    engine::Engine engine;
    [&]<int... I>(std::integer_sequence<int, I...>) {
        (engine.Create<Service<I>>(), ...);
    }
    (std::make_integer_sequence<int, 12>());
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Find<Service<11>>());
}
BENCHMARK(BM_FindTheLastMadeService);

// A world point onto the screen and a screen point back, as labels over the road and the
// runner's swipe do each frame.
void BM_CameraScreenMappings(benchmark::State& state) {
    engine::Engine engine;
    engine::SceneObject& o = engine.scene().CreateObject("camera");
    o.transform().SetPosition({0.f, 6.f, -8.f});
    o.transform().SetEulerAngles({20.f, 0.f, 0.f});
    const auto& camera = o.AddComponent<engine::Camera>();
    float x = 0.f;
    for (auto _ : state) {
        x = x > 5.f ? -5.f : x + 0.01f;
        benchmark::DoNotOptimize(camera.WorldToScreenPoint({x, 1.f, 10.f}));
        benchmark::DoNotOptimize(camera.ScreenToWorldPoint({360.f + x, 200.f, 5.5f}));
    }
}
BENCHMARK(BM_CameraScreenMappings);

// A world turn and point read off an object eight parents deep whose root moves every time, as
// the runner's parts are: every parent's turn and placement is applied again.
void BM_PlacementUnderAMovingRoot(benchmark::State& state) {
    engine::Engine engine;
    engine::SceneObject* root = &engine.scene().CreateObject("root");
    engine::SceneObject* at = root;
    for (int i = 0; i < 8; ++i) {
        at = &engine.scene().CreateObject("part", at);
        at->transform().SetLocalPosition({0.1f, 0.2f, 0.3f});
        at->transform().SetLocalEulerAngles({5.f, 10.f * static_cast<float>(i), -3.f});
    }
    const engine::Transform& leaf = at->transform();
    float z = 0.f;
    for (auto _ : state) {
        z += 0.01f;
        root->transform().SetPosition({0.f, 0.f, z});
        root->transform().SetEulerAngles({0.f, z, 0.f});
        benchmark::DoNotOptimize(leaf.rotation());
        benchmark::DoNotOptimize(leaf.TransformPoint({0.f, 1.f, 0.f}));
    }
}
BENCHMARK(BM_PlacementUnderAMovingRoot);

// The widget under the pointer, in a scene of 40 roots with a few components each and two
// canvases, as a held press asks every frame.
void BM_HitTestAmongManyRoots(benchmark::State& state) {
    engine::Engine engine;
    engine::UiSystem ui(engine);
    for (int i = 0; i < 40; ++i) {
        engine::SceneObject& o = engine.scene().CreateObject("thing");
        o.AddComponent<engine::UiRect>();
        o.AddComponent<engine::Camera>();
        if (i == 10 || i == 30) {
            o.AddComponent<engine::Canvas>();
            engine::SceneObject& button = engine.scene().CreateObject("button", &o);
            button.AddComponent<engine::UiRect>();
            button.AddComponent<engine::Image>();
            button.AddComponent<engine::Button>();
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ui.HitTest({360.f, 640.f}));
}
BENCHMARK(BM_HitTestAmongManyRoots);

}  // namespace
