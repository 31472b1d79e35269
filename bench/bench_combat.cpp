#include <benchmark/benchmark.h>

#include "support/alloc/CountingAllocator.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Scene.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/TrapObject.h"
#include "game/core/Gameplay.h"
#include "game/core/Level.h"
#include "game/core/LevelPart.h"
#include "game/player/PlayerController.h"
#include "game/ui/SaveKeys.h"
#include "game/ui/UiManager.h"
#include "support/RunFixture.h"

namespace {

constexpr int kLongestLayout = 28;

std::vector<RoadCreator::RoadLayout> ShippedLayouts() {
    std::vector<std::string> errors;
    return content::LoadLevelLayouts(content::DefaultLevelsDir(), content::kLevelCount, errors);
}

int EnemiesWithin(engine::Vector3 at, float range) {
    int n = 0;
    for (const auto& trap : game::TrapObject::All()) {
        if (trap.get() != nullptr && engine::Distance(trap->transform().position(), at) < range)
            ++n;
    }
    return n;
}

size_t PoolEntries() {
    const game::ObjectPooler* pool = game::ObjectPooler::SharedInstance.get();
    if (pool == nullptr)
        return 0;
    size_t n = 0;
    for (const auto* list : {&pool->pooledObjects, &pool->BulletsForPlayer, &pool->FinalBullets}) {
        for (const auto& entry : *list)
            n += entry.get() != nullptr && !entry->destroyed() ? 1 : 0;
    }
    return n;
}

int InFlight() {
    const game::ObjectPooler* pool = game::ObjectPooler::SharedInstance.get();
    int n = 0;
    if (pool == nullptr)
        return n;
    for (const auto* list : {&pool->pooledObjects, &pool->BulletsForPlayer}) {
        for (const auto& entry : *list)
            n += entry.get() != nullptr && entry->activeInHierarchy() ? 1 : 0;
    }
    return n;
}

// Layout 28 in play, the runner held still at a chosen distance along the road (the level's
// speed at 0), with health and ammunition that never run out. `busy`: where the most trap
// enemies are within their range, with the fire button held; the runner's bullets do no
// damage, so every enemy keeps firing and the bullets keep meeting them. Otherwise at the
// start of the road, out of every enemy's range, nothing fired and every effect long gone.
struct Standoff {
    explicit Standoff(bool busy) : fixture(ShippedLayouts()) {
        game::save::WriteInt(*fixture.store, game::save::CurrentLevel, kLongestLayout);
        fixture.Load();
        fixture.Frame();
        game::UiManager::instance->startPlay();
        fixture.Frame();
        game::PlayerController& runner = *game::PlayerController::instance.get();
        runner.TotalHealth = runner.Health = runner.TotalAmmo = runner.Ammo = 1e9f;
        runner.BulletDamge = 0.f;
        game::Level& level = *game::Gameplay::Instance->GetLevel();
        float best = 2.f;
        if (busy) {
            int most = -1;
            // Off a pile's own trigger, or the runner stops to attack it.
            game::LevelPart& road = *level.CurrentPart();
            for (float d = 10.f; d < road.Length() - 10.f; d += 1.f) {
                const engine::Vector3 at = road.GetPointAtTime(d / road.Length());
                const int n = EnemiesWithin(at, 20.f);
                if (n > most && EnemiesWithin(at, 4.f) == 0) {
                    most = n;
                    best = d;
                }
            }
        }
        level.travelDistance = best;
        level.speed = 0.f;
        if (busy)
            runner.FireButton();
        fixture.Frame(busy ? 240 : 600);
        enemies = EnemiesWithin(runner.transform().position(), 20.f);
        entries = PoolEntries();
    }

    testsupport::RunFixture fixture;
    int enemies = 0;
    size_t entries = 0;
};

// Allocations are counted only in frames where no object is made or freed (an effect copy,
// a pellet), the frames in which nothing is created.
void Run(benchmark::State& state, bool busy) {
    Standoff standoff(busy);
    engine::Engine& engine = standoff.fixture.engine();
    long quietAllocs = 0;
    int64_t quietFrames = 0;
    int64_t frames = 0;
    int64_t flying = 0;
    for (auto _ : state) {
        const uint64_t tree = engine.scene().treeVersion();
        const long before = testsupport::AllocationCount();
        standoff.fixture.Frame();
        const long allocs = testsupport::AllocationCount() - before;
        if (engine.scene().treeVersion() == tree) {
            quietAllocs += allocs;
            ++quietFrames;
        }
        // A look at the pool now and then, cheap beside a frame and no pause of the clock.
        if (++frames % 16 == 0)
            flying += InFlight();
    }
    if (PoolEntries() != standoff.entries)
        state.SkipWithError("a pool entry was destroyed");
    state.counters["enemies_in_range"] = standoff.enemies;
    state.counters["pool_entries"] = static_cast<double>(PoolEntries());
    state.counters["shots_in_flight"] =
        frames >= 16 ? static_cast<double>(flying) / static_cast<double>(frames / 16) : 0;
    state.counters["quiet_frames"] =
        frames > 0 ? static_cast<double>(quietFrames) / static_cast<double>(frames) : 0;
    state.counters["allocs_per_quiet_frame"] =
        quietFrames > 0 ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0;
}

// The busiest frame of a firefight: every enemy in range firing, shots and bullets in flight.
void BM_FirefightFrame(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_FirefightFrame)->Unit(benchmark::kMicrosecond);

// The same level with no shot in flight.
void BM_QuietCombatFrame(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_QuietCombatFrame)->Unit(benchmark::kMicrosecond);

// An armed enemy five parents deep facing the runner as it moves, once a frame: only the point
// has moved, so the enemy's position and its parents' turn are those kept from the last turn.
void BM_EnemyFacesAMovingPoint(benchmark::State& state) {
    engine::Engine engine;
    engine::SceneObject* at = nullptr;
    for (int i = 0; i < 5; ++i) {
        at = &engine.scene().CreateObject("parent", at);
        at->transform().SetLocalPosition({1.f, 0.f, 2.f});
        at->transform().SetLocalEulerAngles({0.f, 15.f * static_cast<float>(i), 0.f});
    }
    auto& enemy = engine.scene().CreateObject("enemy", at).AddComponent<game::TrapObject>();
    float z = 0.f;
    for (auto _ : state) {
        z += 0.01f;
        enemy.Face({3.f, 1.f, z});
        benchmark::DoNotOptimize(enemy.transform().localRotation());
    }
}
BENCHMARK(BM_EnemyFacesAMovingPoint);

// The directions an enemy meets turning toward the runner: mostly level, a little above or
// below, ahead, beside and behind.
std::vector<engine::Vector3> FacingDirections() {
    std::vector<engine::Vector3> directions;
    for (int i = 0; i < 64; ++i) {
        const float a = 0.1f * static_cast<float>(i);
        directions.push_back({std::sin(a) * 7.f, 0.5f - 0.03f * static_cast<float>(i),
                              std::cos(a) * 7.f});
    }
    return directions;
}

// Independent turns back to back, as many as the processor can overlap.
void BM_LookRotation(benchmark::State& state) {
    const std::vector<engine::Vector3> directions = FacingDirections();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            engine::Quaternion::LookRotation(directions[i], engine::Vector3::Up()));
        i = (i + 1) & 63;
    }
}
BENCHMARK(BM_LookRotation);

// Each turn waits for the one before, as in a frame where other work sits between the turns:
// the time is the length of the chain of roots and quotients.
void BM_LookRotationLatency(benchmark::State& state) {
    const std::vector<engine::Vector3> directions = FacingDirections();
    float zero = 0.f;
    benchmark::DoNotOptimize(zero);
    engine::Quaternion q;
    size_t i = 0;
    for (auto _ : state) {
        engine::Vector3 d = directions[i];
        d.x += q.w * zero;
        q = engine::Quaternion::LookRotation(d, engine::Vector3::Up());
        i = (i + 1) & 63;
    }
    benchmark::DoNotOptimize(q);
}
BENCHMARK(BM_LookRotationLatency);

// Four enemies' turns in a frame, each frame waiting for the last, one at a time and then all
// four at once.
template <bool kAtOnce>
void FourTurns(benchmark::State& state) {
    const std::vector<engine::Vector3> directions = FacingDirections();
    float zero = 0.f;
    benchmark::DoNotOptimize(zero);
    std::array<engine::Quaternion, 4> turns;
    size_t i = 0;
    for (auto _ : state) {
        std::array<engine::Vector3, 4> d;
        for (size_t k = 0; k < 4; ++k) {
            d[k] = directions[(i + k * 16) & 63];
            d[k].x += turns[k].w * zero;
        }
        if constexpr (kAtOnce) {
            engine::Quaternion::LookRotations(d, turns);
        } else {
            for (size_t k = 0; k < 4; ++k) {
                turns[k] = engine::Quaternion::LookRotation(d[k], engine::Vector3::Up());
                benchmark::ClobberMemory();
            }
        }
        i = (i + 1) & 63;
    }
    benchmark::DoNotOptimize(turns);
}
void BM_FourTurnsOneAtATime(benchmark::State& state) {
    FourTurns<false>(state);
}
BENCHMARK(BM_FourTurnsOneAtATime);
void BM_FourTurnsAtOnce(benchmark::State& state) {
    FourTurns<true>(state);
}
BENCHMARK(BM_FourTurnsAtOnce);


}  // namespace
