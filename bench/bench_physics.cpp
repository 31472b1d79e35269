// Counts heap allocations, Bullet's included, so a steady step can be shown to make none.

#include <benchmark/benchmark.h>

#include "support/alloc/CountingAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {
// Bullet's own allocations; those through operator new are counted by the shared counter.
long g_bulletAllocations = 0;
long Allocations() {
    return g_bulletAllocations + testsupport::AllocationCount();
}
void* CountedAlloc(size_t size) {
    ++g_bulletAllocations;
    return std::malloc(size);
}
void CountedFree(void* p) {
    std::free(p);
}
}  // namespace

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr int kTriggers = 200;
constexpr float kSpacing = 2.f;

class Counter final : public Component {
  public:
    void OnTriggerContact(Collider&) override { ++contacts; }
    long contacts = 0;
};

// A road of box triggers every 2 m along z, each under `depth` ancestors of its own (the
// worst case for the sync: no ancestor shared), a kinematic capsule running along it,
// optionally bouncing balls on a ground beside the road, and optionally guards: box triggers
// three levels under a turned stretch of road, each facing the runner every step.
class Road {
  public:
    Road(int depth, int balls, int guards = 0) {
        btAlignedAllocSetCustom(CountedAlloc, CountedFree);
        engine_.AddSystem(&world_);
        engine_.Provide<PhysicsWorld>(&world_);
        Scene& scene = engine_.scene();
        for (int i = 0; i < kTriggers; ++i) {
            SceneObject* parent = nullptr;
            for (int d = 0; d < depth; ++d) {
                parent = &scene.CreateObject("section", parent);
                if (d == 0)
                    parent->transform().SetPosition({0, 0, kSpacing * i});
            }
            SceneObject& item = scene.CreateObject("cash", parent);
            if (depth == 0)
                item.transform().SetPosition({0, 0.5f, kSpacing * i});
            item.AddComponent<BoxCollider>(Vector3{1, 1, 0.5f}).SetTrigger(true);
        }
        runner_ = &scene.CreateObject("runner");
        runner_->AddComponent<Rigidbody>().SetKinematic(true);
        runner_->AddComponent<CapsuleCollider>(0.4f, 1.8f).SetTrigger(true);
        counter_ = &runner_->AddComponent<Counter>();
        if (balls > 0) {
            SceneObject& ground = scene.CreateObject("ground");
            ground.transform().SetPosition({10, -0.5f, 0});
            ground.AddComponent<BoxCollider>(Vector3{10, 1, 10});
        }
        if (guards > 0) {
            SceneObject& stretch = scene.CreateObject("stretch");
            stretch.transform().SetLocalEulerAngles({0, 3, 0});
            SceneObject& section = scene.CreateObject("section", &stretch);
            section.transform().SetLocalPosition({0, 0, 40});
            for (int i = 0; i < guards; ++i) {
                SceneObject& post = scene.CreateObject("post", &section);
                post.transform().SetLocalPosition(
                    {2.f - 4.f * static_cast<float>(i % 2), 0, 25.f * static_cast<float>(i)});
                SceneObject& guard = scene.CreateObject("guard", &post);
                guard.AddComponent<BoxCollider>(Vector3{1.4f, 2.2f, 1.4f}, Vector3{0, 1.1f, 0})
                    .SetTrigger(true);
                guards_.push_back(&guard.transform());
            }
        }
        for (int i = 0; i < balls; ++i) {
            SceneObject& ball = scene.CreateObject("ball");
            ball.transform().SetPosition(
                {6.f + 2.f * static_cast<float>(i % 5), 1.f + 0.2f * i, -4.f + 2.f * (i / 5)});
            ball.AddComponent<SphereCollider>(0.3f);
            balls_.push_back(&ball.AddComponent<Rigidbody>());
        }
        for (int i = 0; i < 200; ++i)
            Step();
    }
    ~Road() {
        engine_.Provide<PhysicsWorld>(nullptr);
        engine_.RemoveSystem(&world_);
    }

    void Step() {
        // 7.5 m/s, and back to the start at the end of the road.
        z_ += 0.15f;
        if (z_ > kSpacing * kTriggers)
            z_ = -2.f;
        runner_->transform().SetPosition({0, 0.9f, z_});
        if (sway_)
            runner_->transform().SetLocalEulerAngles(
                {0, 0.5f * static_cast<float>(steps_ % 21) - 5.f, 0});
        for (Transform* guard : guards_)
            guard->LookAt({0, guard->position().y, z_});
        // Each ball is thrown up again every 40 steps, so they never come to rest.
        for (size_t i = 0; i < balls_.size(); ++i) {
            if ((steps_ + 2 * static_cast<long>(i)) % 40 == 0) {
                balls_[i]->AddForce({0, 4, 0}, ForceMode::VelocityChange);
            }
        }
        ++steps_;
        world_.FixedStep(kStep);
    }
    // The runner turns a little every step, as it leans into a lane change.
    void Sway() { sway_ = true; }
    long contacts() const { return counter_->contacts; }
    PhysicsWorld& world() { return world_; }
    Scene& scene() { return engine_.scene(); }

  private:
    Engine engine_;
    PhysicsWorld world_;
    SceneObject* runner_ = nullptr;
    Counter* counter_ = nullptr;
    std::vector<Rigidbody*> balls_;
    std::vector<Transform*> guards_;
    float z_ = -2.f;
    long steps_ = 0;
    bool sway_ = false;
};

// Times the road's steps, counting the allocations and trigger contacts each one makes.
void StepAndReport(benchmark::State& state, Road& road) {
    const long allocations = Allocations();
    const long contacts = road.contacts();
    for (auto _ : state)
        road.Step();
    const auto n = static_cast<double>(state.iterations());
    state.counters["allocs/step"] = static_cast<double>(Allocations() - allocations) / n;
    state.counters["triggers/step"] = static_cast<double>(road.contacts() - contacts) / n;
}

// One step: 200 static triggers, one kinematic capsule running through them.
void BM_StepStaticTriggers(benchmark::State& state) {
    Road road(static_cast<int>(state.range(0)), 0);
    StepAndReport(state, road);
}
BENCHMARK(BM_StepStaticTriggers)->ArgName("depth")->Arg(0)->Arg(3);

// The same with 20 dynamic balls bouncing on a static ground.
void BM_StepStaticTriggersAndBalls(benchmark::State& state) {
    Road road(0, 20);
    StepAndReport(state, road);
}
BENCHMARK(BM_StepStaticTriggersAndBalls);

// The road's step with guards turning toward the runner: each turn moves a static trigger,
// though the box it keeps in the broadphase seldom needs to grow.
void BM_StepWithTurningGuards(benchmark::State& state) {
    Road road(0, 0, static_cast<int>(state.range(0)));
    StepAndReport(state, road);
}
BENCHMARK(BM_StepWithTurningGuards)->ArgName("guards")->Arg(0)->Arg(8);

// The road's step with the runner (a kinematic trigger) turning a little every step: its
// turning speed is worked out only if asked for.
void BM_StepWithSwayingRunner(benchmark::State& state) {
    Road road(0, 0);
    road.Sway();
    StepAndReport(state, road);
}
BENCHMARK(BM_StepWithSwayingRunner);

// The i-th shot of a pool beside the road: every other one dynamic, the rest kinematic.
SceneObject& MakeShot(Scene& scene, int64_t i) {
    SceneObject& shot = scene.CreateObject("shot");
    shot.transform().SetPosition({-5.f, 1.f, static_cast<float>(i)});
    shot.AddComponent<SphereCollider>(0.15f);
    auto& body = shot.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetKinematic(i % 2 == 1);
    return shot;
}

// The road's step with a pool's idle shots put away: half of them dynamic spheres, half
// kinematic, all parked. Waiting in the pool, they add next to nothing to a step.
void BM_StepWithParkedPool(benchmark::State& state) {
    Road road(0, 0);
    for (int64_t i = 0; i < state.range(0); ++i) {
        SceneObject& shot = MakeShot(road.scene(), i);
        road.Step();
        shot.SetActive(false);
    }
    for (int i = 0; i < 10; ++i)
        road.Step();
    StepAndReport(state, road);
}
BENCHMARK(BM_StepWithParkedPool)->ArgName("parked")->Arg(0)->Arg(72);

// The road's step with shots in flight: dynamic spheres thrown beside the road without spin,
// each thrown again from its start every 50 steps, so they never land or come to rest.
void BM_StepWithShotsInFlight(benchmark::State& state) {
    Road road(0, 0);
    std::vector<SceneObject*> shots;
    for (int64_t i = 0; i < state.range(0); ++i) {
        SceneObject& shot = MakeShot(road.scene(), 2 * i);
        shot.GetComponent<Rigidbody>()->SetUseGravity(true);
        shots.push_back(&shot);
    }
    long step = 0;
    const long allocations = Allocations();
    for (auto _ : state) {
        for (size_t i = 0; i < shots.size(); ++i) {
            if ((step + 7 * static_cast<long>(i)) % 50 == 0) {
                shots[i]->transform().SetPosition({-5.f, 1.f, 2.f * static_cast<float>(i)});
                shots[i]->GetComponent<Rigidbody>()->SetVelocity({0, 4, 6});
            }
        }
        ++step;
        road.Step();
    }
    state.counters["allocs/step"] =
        static_cast<double>(Allocations() - allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StepWithShotsInFlight)->ArgName("shots")->Arg(4);

// A level's pool beside the road, made, put away and thrown out again as a level change does:
// each body made, parked and removed costs the same however many there are.
void BM_FillAndEmptyPool(benchmark::State& state) {
    Road road(0, 0);
    std::vector<SceneObject*> shots;
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i) {
            SceneObject& shot = MakeShot(road.scene(), i);
            shot.SetActive(false);
            shots.push_back(&shot);
        }
        road.Step();
        for (SceneObject* shot : shots)
            road.scene().Destroy(shot);
        shots.clear();
        road.Step();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillAndEmptyPool)->ArgName("shots")->Arg(72)->Arg(720);

// A shot's hit test: a short ray along the road, triggers skipped.
void BM_RaycastAlongRoad(benchmark::State& state) {
    Road road(0, 20);
    RaycastHit hit;
    float z = 0.f;
    for (auto _ : state) {
        z = z > 390.f ? 0.f : z + 0.37f;
        benchmark::DoNotOptimize(road.world().Raycast({0.2f, 0.5f, z}, {0, 0, 1}, hit, 3.f));
    }
}
BENCHMARK(BM_RaycastAlongRoad);

// A step of the road and a shot's hit test while its pool turns over, as in play: before each
// step one waiting shot is fired and one flying shot put away, 72 waiting in all. The ray's
// bounds take in the waiting shots, and are not worked out again for each one fired.
void BM_RaycastWhilePoolTurnsOver(benchmark::State& state) {
    Road road(0, 0);
    std::vector<SceneObject*> pool;
    for (int64_t i = 0; i < 80; ++i) {
        pool.push_back(&MakeShot(road.scene(), i));
        road.Step();
        pool.back()->SetActive(i >= 72);
    }
    road.Step();
    RaycastHit hit;
    size_t next = 0;
    for (auto _ : state) {
        pool[next]->SetActive(true);
        pool[(next + 72) % pool.size()]->SetActive(false);
        next = (next + 1) % pool.size();
        road.Step();
        benchmark::DoNotOptimize(road.world().Raycast({0.2f, 0.5f, 7.f}, {0, 0, 1}, hit, 3.f));
    }
}
BENCHMARK(BM_RaycastWhilePoolTurnsOver);

// A pooled shot (sphere collider and rigid body) put back in the pool and fired again through
// a trigger: its body is parked and put back, so a cycle allocates nothing.
void BM_PooledShotCycle(benchmark::State& state) {
    btAlignedAllocSetCustom(CountedAlloc, CountedFree);
    Engine engine;
    engine.Create<PhysicsWorld>();
    SceneObject& target = engine.scene().CreateObject("target");
    target.transform().SetPosition({0, 0, 1});
    target.AddComponent<BoxCollider>(Vector3{2, 2, 0.5f}).SetTrigger(true);
    SceneObject& shot = engine.scene().CreateObject("shot");
    shot.AddComponent<SphereCollider>(0.1f);
    auto& body = shot.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    Counter& hits = shot.AddComponent<Counter>();
    auto cycle = [&] {
        shot.SetActive(false);
        engine.Frame(kStep);
        shot.transform().SetPosition({0, 0, 0});
        shot.SetActive(true);
        body.SetVelocity({0, 0, 50});
        engine.Frame(kStep);
        engine.Frame(kStep);
    };
    for (int i = 0; i < 5; ++i)
        cycle();
    const long allocations = Allocations();
    const long contacts = hits.contacts;
    for (auto _ : state)
        cycle();
    const auto n = static_cast<double>(state.iterations());
    state.counters["allocs/cycle"] = static_cast<double>(Allocations() - allocations) / n;
    state.counters["hits/cycle"] = static_cast<double>(hits.contacts - contacts) / n;
}
BENCHMARK(BM_PooledShotCycle)->Iterations(1000);

}  // namespace
