// Road building and the per-frame road lookups. This program replaces the global allocation
// functions to count heap allocations, which each benchmark reports as allocs/iter.

#include <benchmark/benchmark.h>

#include "support/alloc/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/LaneTexture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/UvCut.h"
#include "engine/services/Random.h"
#include "game/core/Element.h"
#include "game/core/EnvironmentPart.h"
#include "game/core/Level.h"
#include "game/road/GroupPath.h"

namespace {

using engine::Vector3;

// Twelve control points zig-zagging forward, about 300 units of road.
std::vector<Vector3> TwelvePoints() {
    std::vector<Vector3> points;
    for (int i = 0; i < 12; ++i) {
        // The first point sits on the centre line and the rest swing 6 units to either side, odd
        // ones to -6 and even ones to 6. Height cycles through 0, 0.5 and 1, so i = 11 gives {-6,
        // 1, 297}.
        const float x = i == 0 ? 0.0f : (i % 2 == 0 ? 6.0f : -6.0f);
        points.push_back({x, 0.5f * static_cast<float>(i % 3), 27.0f * static_cast<float>(i)});
    }
    return points;
}

// Only fills in the control points; the road is built later, and its mesh is then read from the
// MeshRenderer added here. The returned reference is good only while the section's object lives.
RoadCreator::GroupPath& AddSection(engine::Scene& scene, engine::SceneObject* parent) {
    engine::SceneObject& o = scene.CreateObject("section", parent);
    o.AddComponent<engine::MeshRenderer>();
    auto& section = o.AddComponent<RoadCreator::GroupPath>();
    section.points = TwelvePoints();
    return section;
}

// Counts the allocations between its construction and destruction, so it is declared after the
// set-up and right before the timed loop.
class AllocationCounter {
  public:
    explicit AllocationCounter(benchmark::State& state)
        : state_(state), start_(testsupport::AllocationCount()) {}
    ~AllocationCounter() {
        // The difference is taken before the counter entry is inserted, so that insertion's own
        // allocation stays out. For example, 2,000 allocations over 1,000 iterations report 2.
        const double n = static_cast<double>(testsupport::AllocationCount() - start_);
        state_.counters["allocs/iter"] =
            benchmark::Counter(n / static_cast<double>(state_.iterations()));
    }

  private:
    benchmark::State& state_;
    long start_;
};

void BM_BuildSection(benchmark::State& state) {
    engine::Scene scene;
    float length = 0.0f;
    size_t vertices = 0;
    for (auto _ : state) {
        RoadCreator::GroupPath& section = AddSection(scene, nullptr);
        section.CreateRoad();
        length = section.Length();
        vertices = section.GetComponent<engine::MeshRenderer>()->drawnMesh()->vertices.size();
        scene.Destroy(&section.gameObject());
        scene.FlushDestroyed();
    }
    state.counters["length"] = length;
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_BuildSection)->Unit(benchmark::kMicrosecond);

// The same build as a level's start makes it without a screen: the road's mesh is never drawn,
// so it is never made.
void BM_BuildSectionUndrawn(benchmark::State& state) {
    engine::Scene scene;
    size_t normals = 0;
    for (auto _ : state) {
        RoadCreator::GroupPath& section = AddSection(scene, nullptr);
        section.CreateRoad();
        normals = section.Normals().size();
        scene.Destroy(&section.gameObject());
        scene.FlushDestroyed();
    }
    state.counters["normals"] = static_cast<double>(normals);
}
BENCHMARK(BM_BuildSectionUndrawn)->Unit(benchmark::kMicrosecond);

// The fixed seed gives both lookup benchmarks the same inputs. The size is a power of two so that
// callers can wrap with & 1023: index 1024 comes back to 0.
std::vector<float> RandomFractions() {
    engine::Random random(7);
    std::vector<float> t(1024);
    for (float& f : t)
        f = random.Value();
    return t;
}

void BM_GetPointAtTime(benchmark::State& state) {
    engine::Scene scene;
    RoadCreator::GroupPath& section = AddSection(scene, nullptr);
    section.CreateRoad();
    const std::vector<float> t = RandomFractions();
    size_t i = 0;
    AllocationCounter allocations(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(section.GetPointAtTime(t[i++ & 1023]));
    }
}
BENCHMARK(BM_GetPointAtTime);

void BM_GetDirectionAtTime(benchmark::State& state) {
    engine::Scene scene;
    RoadCreator::GroupPath& section = AddSection(scene, nullptr);
    section.CreateRoad();
    const std::vector<float> t = RandomFractions();
    size_t i = 0;
    AllocationCounter allocations(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(section.GetDirectionAtTime(t[i++ & 1023]));
    }
}
BENCHMARK(BM_GetDirectionAtTime);

// A level of three such sections, the runner moved at 5 units a second, 60 frames a second;
// hand-overs (and the fog change) fall within the run.
void BM_LevelDoFrame(benchmark::State& state) {
    engine::Engine eng;
    engine::Scene& scene = eng.scene();
    engine::SceneObject& root = scene.CreateObject("level");
    auto& level = root.AddComponent<game::Level>();
    for (int i = 0; i < 3; ++i)
        AddSection(scene, &root);
    engine::Transform* runner = &scene.CreateObject("Player").transform();
    level.ValidateLevelPart();
    level.Init();
    // The clock is ticked once and not in the loop, so each DoFrame works from the same 1/60
    // second step. At 5 units a second that is about 0.083 units, or some 3,600 iterations for 300
    // units of road.
    eng.clock().Tick(1.0f / 60.0f);
    {
        // The inner scope ends the count before the handOvers counter is stored below.
        AllocationCounter allocations(state);
        for (auto _ : state)
            level.DoFrame(runner);
    }
    state.counters["handOvers"] = static_cast<double>(level.iPath);
}
BENCHMARK(BM_LevelDoFrame);

// A level start as the generator and the director make it: lay the parts out, then initialise
// the level twice. Three sections, each with forty groups of three items (every item with a
// few parts of its own) and a hundred pieces of scenery below it; the road is built once
// beforehand, so this is the placing of elements and the listing of parts and scenery.
void BM_LevelStart(benchmark::State& state) {
    engine::Engine eng;
    engine::Scene& scene = eng.scene();
    engine::SceneObject& root = scene.CreateObject("level");
    auto& level = root.AddComponent<game::Level>();
    for (int i = 0; i < 3; ++i) {
        RoadCreator::GroupPath& section = AddSection(scene, &root);
        engine::SceneObject& object = section.gameObject();
        for (int g = 0; g < 40; ++g) {
            engine::SceneObject& group = scene.CreateObject("group", &object);
            group.AddComponent<game::GroupElement>().SetPosition(7.0f * static_cast<float>(g));
            for (int k = 0; k < 3; ++k) {
                engine::SceneObject& item = scene.CreateObject("item", &group);
                item.AddComponent<game::GroupElement>().SetPosition(2.0f * static_cast<float>(k));
                for (int p = 0; p < 4; ++p)
                    scene.CreateObject("look", &item);
            }
        }
        engine::SceneObject& scenery = scene.CreateObject("scenery", &object);
        auto& environment = scenery.AddComponent<game::EnvironmentPart>();
        for (int t = 0; t < game::kEnvironmentThemeCount; ++t) {
            engine::SceneObject& theme = scene.CreateObject("theme", &scenery);
            environment.themes.emplace_back(&theme);
            for (int p = 0; p < 20; ++p)
                scene.CreateObject("prop", &theme);
        }
        section.CreateRoad();
    }
    for (auto _ : state) {
        level.ValidateLevelPart();
        level.Init();
        level.Init();
    }
    state.counters["parts"] = static_cast<double>(level.levelParts.size());
}
BENCHMARK(BM_LevelStart)->Unit(benchmark::kMicrosecond);

// The run's lane texture: the lines without grain, as the run scene paints them.
void BM_MakeLaneTexture(benchmark::State& state) {
    engine::LaneTextureStyle style;
    style.grain = 0.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::MakeLaneTexture(style));
}
BENCHMARK(BM_MakeLaneTexture)->Unit(benchmark::kMicrosecond);

// The painted lines of one section cut from its road, dashes every 6 units, as each level does.
void BM_CutLanePaint(benchmark::State& state) {
    engine::Scene scene;
    RoadCreator::GroupPath& section = AddSection(scene, nullptr);
    section.CreateRoad();
    const engine::SharedMesh road = section.GetComponent<engine::MeshRenderer>()->drawnMesh();
    engine::LaneTextureStyle style;
    style.grain = 0.0f;
    const std::vector<engine::UvRect> rects = engine::PaintedRects(style, 4.f / 256.f);
    const engine::Vector2 tiling{1.f, section.Length() / 6.f};
    size_t vertices = 0;
    for (auto _ : state)
        vertices = engine::CutByUv(*road, 0, rects, tiling, {}, 0.02f)->vertices.size();
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_CutLanePaint)->Unit(benchmark::kMicrosecond);

}  // namespace
