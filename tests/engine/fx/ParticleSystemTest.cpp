/*
 * Runs particle emitters inside a real engine with a fixed seed and checks their buffers after a
 * known number of frames. Emit and Play give an emitter work, and the next frame turns it into
 * particles, which are then read through the emitter or through the system that owns the buffers.
 * The first tests cover lifetimes, rates, caps, ramps and space. The later ones compare whole runs
 * with each other: same seed, different wake order, drawn against undrawn. Since emitters share
 * one random source, an extra draw in one would shift the values of the others.
 */
#include "engine/fx/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticlePresets.h"
#include "engine/scene/Ref.h"

namespace {

using engine::EmitterSettings;
using engine::ParticleEmitter;
using engine::Vector3;

// Nothing starts by itself, a particle lives exactly one second and leaves with no speed, so a
// test sees the effect of the settings it changes.
EmitterSettings Quiet() {
    EmitterSettings s;
    s.playOnActivate = false;
    s.lifetime = {1.0f, 1.0f};
    s.speed = {0.0f, 0.0f};
    return s;
}

class ParticleTest : public ::testing::Test {
  protected:
    ParticleTest() {
        engine.Provide(&system);
        engine.AddSystem(&system);
    }

    // The settings are filled in before the build scope closes, so an emitter that plays on
    // activation starts with these and not with the defaults. That is how the presets below begin
    // without a call to Play.
    ParticleEmitter& Emitter(const EmitterSettings& settings, Vector3 at = {}) {
        engine::Scene::BuildScope scope(engine.scene());
        engine::SceneObject& o = engine.scene().CreateObject("fx");
        o.transform().SetPosition(at);
        auto& emitter = o.AddComponent<ParticleEmitter>();
        emitter.settings = settings;
        return emitter;
    }
    void Run(double seconds) {
        // The 1e-9 absorbs rounding in the summed time, so a whole multiple of 0.02 gives that
        // many frames and not one more: 0.9 gives 45.
        for (double t = 0; t < seconds - 1e-9; t += 0.02)
            engine.Frame(0.02f);
    }

    // Declared before the engine: the scene's teardown still unregisters emitters.
    engine::ParticleSystem system;
    engine::Engine engine{engine::EngineConfig{.seed = 7}};
};

// Emitted particles appear in the next frame with age 0. Another 45 frames bring them to 0.9,
// still under their lifetime of 1; six more reach 1.02 and remove them. The emitter counts as
// alive from the call to Emit, before a frame has run.
TEST_F(ParticleTest, ABurstLivesItsLifetimeAndIsThenGone) {
    ParticleEmitter& e = Emitter(Quiet());
    e.Emit(20);
    EXPECT_TRUE(e.IsAlive());
    Run(0.02);
    EXPECT_EQ(e.particleCount(), 20);
    Run(0.9);
    EXPECT_EQ(e.particleCount(), 20);
    Run(0.12);
    EXPECT_EQ(e.particleCount(), 0);
    EXPECT_FALSE(e.IsAlive());

    // Spent, it is left alone until it is given work again.
    Run(0.2);
    e.Emit(5);
    Run(0.02);
    EXPECT_EQ(e.particleCount(), 5);
    e.Clear();
    Run(0.2);
    e.settings.burst = 4;
    e.Play();
    Run(0.02);
    EXPECT_EQ(e.particleCount(), 4);
}

// Particles die at their own times, all over the buffer; the living stay packed the way taking
// each dead one out as it is met leaves them (the last one takes its place and is looked at
// there), with the very bits of the one-by-one sums.
TEST_F(ParticleTest, TheLastParticleTakesTheDeadOnesPlace) {
    EmitterSettings s = Quiet();
    s.lifetime = {0.05f, 0.6f};
    s.speed = {1.0f, 3.0f};
    s.spreadAngle = 60.0f;
    s.gravityFactor = 1.0f;
    ParticleEmitter& e = Emitter(s);
    e.Emit(23);  // not a whole number of fours
    Run(0.02);
    const float dt = 0.02f;
    // The speed gained in one step, worked out once: 9.81 times 0.02, about 0.196 downwards.
    const Vector3 dv = Vector3::Down() * (9.81f * s.gravityFactor) * dt;
    int frames = 0;
    while (e.particleCount() > 0) {
        // The longest lifetime of 0.6 is 30 steps, so 40 bounds the loop should particles fail to
        // die.
        ASSERT_LT(++frames, 40);
        // The expected result starts from a copy of the engine's own buffer and is advanced by one
        // step. After Remove the index stays put, because another particle now sits there and has
        // not been aged yet. Velocity is changed before position, and that order has to match for
        // the bits to agree.
        engine::ParticleBuffer want = *e.particles();
        for (int i = 0; i < want.count;) {
            const auto k = static_cast<size_t>(i);
            want.age[k] += dt;
            if (want.age[k] >= want.lifetime[k]) {
                want.Remove(i);
                continue;
            }
            want.velocity[k] = want.velocity[k] + dv;
            want.position[k] += want.velocity[k] * dt;
            ++i;
        }
        Run(0.02);
        const engine::ParticleBuffer& got = *e.particles();
        ASSERT_EQ(got.count, want.count);
        const auto n = static_cast<size_t>(got.count);
        EXPECT_EQ(std::memcmp(got.age.data(), want.age.data(), n * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(got.lifetime.data(), want.lifetime.data(), n * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(got.velocity.data(), want.velocity.data(), n * sizeof(Vector3)), 0);
        EXPECT_EQ(std::memcmp(got.position.data(), want.position.data(), n * sizeof(Vector3)), 0);
    }
    EXPECT_GT(frames, 20);
}

// With lifetimes of 10 seconds and room for 1000, nothing dies or is capped. The looping emitter
// gives 50 times 2, or 100; the other gives 50 in its one second plus a burst of 5, or 55. The
// tolerance of 1 leaves room for rounding at the edge of a frame.
TEST_F(ParticleTest, AContinuousRateEmitsRateTimesTime) {
    EmitterSettings s = Quiet();
    s.rate = 50.0f;
    s.lifetime = {10.0f, 10.0f};
    s.maxParticles = 1000;
    s.duration = 1.0f;
    s.loop = true;
    ParticleEmitter& looping = Emitter(s);
    s.loop = false;
    s.burst = 5;
    ParticleEmitter& once = Emitter(s);
    looping.Play();
    once.Play();
    Run(2.0);
    EXPECT_NEAR(looping.particleCount(), 100, 1);
    // One cycle of a second and its burst, then no more.
    EXPECT_NEAR(once.particleCount(), 55, 1);
    EXPECT_FALSE(once.isEmitting());
    EXPECT_TRUE(looping.isEmitting());
}

// The 500 asked for are cut to 30 in the first frame. The rate would add 20 more per frame, but
// after half a second the first 30 are still alive and leave no room.
TEST_F(ParticleTest, MaxParticlesCapsBurstsAndRates) {
    EmitterSettings s = Quiet();
    s.maxParticles = 30;
    s.rate = 1000.0f;
    s.loop = true;
    ParticleEmitter& e = Emitter(s);
    e.Emit(500);
    e.Play();
    Run(0.5);
    EXPECT_EQ(e.particleCount(), 30);
    EXPECT_EQ(system.particleCount(), 30);
}

// One frame leaves the particle at age 0 and size 1. After 25 more its age is 0.5, so the size is
// 1 + 0.5 * 2 = 2 and the colour is halfway. With the new ramps the next frame reads them at age
// 0.52: 11 + 0.52 * 2 = 12.04, and green is 0.52.
TEST_F(ParticleTest, SizeAndColourFollowTheParticlesAge) {
    EmitterSettings s = Quiet();
    s.startSize = 1.0f;
    s.endSize = 3.0f;
    s.startColor = {1.0f, 0.0f, 0.0f, 1.0f};
    s.endColor = {0.0f, 0.0f, 1.0f, 0.0f};
    ParticleEmitter& e = Emitter(s);
    e.Emit(1);
    Run(0.02);
    EXPECT_FLOAT_EQ(e.particles()->SizeOf(0), 1.0f);
    Run(0.5);
    const engine::ParticleBuffer& p = *e.particles();
    EXPECT_NEAR(p.SizeOf(0), 2.0f, 0.01f);
    EXPECT_NEAR(p.ColorOf(0).r, 0.5f, 0.01f);
    EXPECT_NEAR(p.ColorOf(0).b, 0.5f, 0.01f);
    EXPECT_NEAR(p.ColorOf(0).a, 0.5f, 0.01f);

    // They are read off the ramps as the last update saw them; new ramps count from the next.
    e.settings.startSize = 11.0f;
    e.settings.endSize = 13.0f;
    e.settings.endColor = {0.0f, 1.0f, 0.0f, 1.0f};
    EXPECT_NEAR(p.SizeOf(0), 2.0f, 0.01f);
    EXPECT_NEAR(p.ColorOf(0).g, 0.0f, 0.01f);
    Run(0.02);
    EXPECT_NEAR(p.SizeOf(0), 12.04f, 0.01f);
    EXPECT_NEAR(p.ColorOf(0).g, 0.52f, 0.01f);
    EXPECT_NEAR(p.ColorOf(0).a, 1.0f, 0.01f);
}

// The emitter is turned a quarter about y, so the cone must follow its own forward and not the
// world's. The spread angle is measured from that axis, so 10 means up to 10 degrees to either
// side.
TEST_F(ParticleTest, ParticlesLeaveWithinTheConeAtASpeedInRangeAndFall) {
    EmitterSettings s = Quiet();
    s.speed = {2.0f, 4.0f};
    s.spreadAngle = 10.0f;
    s.maxParticles = 200;
    ParticleEmitter& e = Emitter(s, {5, 0, 0});
    e.transform().SetEulerAngles({0, 90, 0});
    e.Emit(200);
    Run(0.02);
    const engine::ParticleBuffer& p = *e.particles();
    const Vector3 forward = e.transform().forward();
    for (int i = 0; i < p.count; ++i) {
        const Vector3 v = p.velocity[static_cast<size_t>(i)];
        ASSERT_LE(engine::Angle(v, forward), 10.0f + 1e-3f);
        ASSERT_GE(engine::Length(v), 2.0f - 1e-4f);
        ASSERT_LE(engine::Length(v), 4.0f + 1e-4f);
    }

    s.speed = {0.0f, 0.0f};
    s.gravityFactor = 1.0f;
    s.lifetime = {5.0f, 5.0f};
    ParticleEmitter& dropped = Emitter(s, {0, 10, 0});
    dropped.Emit(1);
    // 51 frames: one to be born and fifty to fall. Because velocity is raised before position, the
    // drop is 9.81 * 0.0004 * 1275, about 5.00, a little more than the 4.905 of the formula and
    // within the 0.15 allowed.
    Run(1.02);
    // Fifty steps of 0.02 s under 9.81: about half g t squared.
    EXPECT_NEAR(dropped.particles()->position[0].y, 10.0f - 0.5f * 9.81f, 0.15f);
}

// Positions are stored in the emitter's chosen space, and toWorld takes them to the world. After
// the move to x = 3 the world particle still comes out at the origin, the local one at 3.
TEST_F(ParticleTest, WorldParticlesStayBehindWhileLocalOnesRideAlong) {
    EmitterSettings s = Quiet();
    s.lifetime = {5.0f, 5.0f};
    ParticleEmitter& world = Emitter(s);
    s.space = engine::SimulationSpace::Local;
    ParticleEmitter& local = Emitter(s);
    world.Emit(1);
    local.Emit(1);
    Run(0.02);
    for (ParticleEmitter* e : {&world, &local})
        e->transform().SetPosition({3, 0, 0});
    Run(0.02);

    const engine::ParticleBuffer& w = *world.particles();
    const engine::ParticleBuffer& l = *local.particles();
    EXPECT_EQ(w.toWorld.MultiplyPoint(w.position[0]), Vector3(0, 0, 0));
    EXPECT_EQ(l.toWorld.MultiplyPoint(l.position[0]), Vector3(3, 0, 0));
}

// The oldest particle is about 0.7 seconds old when counted after Stop, short of its lifetime of
// 1, so the count must not change. Clear empties the emitter at once, without a frame;
// deactivation also takes its buffer away, so particles() is null.
TEST_F(ParticleTest, StopLetsParticlesLiveOutClearAndDeactivationRemoveThem) {
    EmitterSettings s = Quiet();
    s.rate = 100.0f;
    s.loop = true;
    s.maxParticles = 500;
    ParticleEmitter& e = Emitter(s);
    e.Play();
    Run(0.5);
    const int alive = e.particleCount();
    e.Stop();
    Run(0.2);
    EXPECT_EQ(e.particleCount(), alive);
    EXPECT_TRUE(e.IsAlive());
    e.Clear();
    EXPECT_FALSE(e.IsAlive());

    e.Play();
    Run(0.2);
    e.gameObject().SetActive(false);
    EXPECT_EQ(e.particles(), nullptr);
    EXPECT_FALSE(e.IsAlive());
    EXPECT_EQ(system.emitterCount(), 0);
    EXPECT_EQ(system.particleCount(), 0);
}

TEST_F(ParticleTest, OneShotPresetsRemoveTheirObjectsAndSnowFallsForever) {
    for (auto preset : {engine::ParticlePresets::MuzzleFlash, engine::ParticlePresets::Impact,
                        engine::ParticlePresets::Explosion}) {
        // Held through a Ref because the object removes itself: get() gives null once it is gone,
        // where a plain reference would dangle.
        engine::Ref<ParticleEmitter> e(&Emitter(preset()));
        Run(0.02);
        EXPECT_GT(e->particleCount(), 0);
        Run(2.0);
        EXPECT_EQ(e.get(), nullptr);
    }
    EXPECT_EQ(system.emitterCount(), 0);

    ParticleEmitter& snow = Emitter(engine::ParticlePresets::Snow());
    Run(10.0);
    EXPECT_TRUE(snow.IsAlive());
    EXPECT_GT(snow.particleCount(), 200);
    EXPECT_LE(snow.particleCount(), snow.settings.maxParticles);
}

// The first explosion may allocate, and the snow runs throughout. After that, five more explosions
// must find their slot and its arrays again: the addresses of the slot list and of the position
// arrays are compared, and a reallocation would normally change them.
TEST_F(ParticleTest, NothingIsAllocatedOnceEffectsHaveBeenSeen) {
    Emitter(engine::ParticlePresets::Snow());
    auto warm = [&] {
        engine::Ref<ParticleEmitter> boom(&Emitter(engine::ParticlePresets::Explosion()));
        Run(1.5);
        return boom.get() == nullptr;
    };
    ASSERT_TRUE(warm());

    std::vector<const void*> before;
    for (const auto& b : system.buffers())
        before.push_back(b.position.data());
    const void* slots = system.buffers().data();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(warm());
    Run(3.0);

    EXPECT_EQ(system.buffers().data(), slots);
    ASSERT_EQ(system.buffers().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(system.buffers()[i].position.data(), before[i]);
}

TEST(ParticleSystem, TheSameSeedReplaysTheSameParticles) {
    auto positions = [](uint64_t seed) {
        engine::ParticleSystem system;
        engine::Engine engine{engine::EngineConfig{.seed = seed}};
        engine.Provide(&system);
        engine.AddSystem(&system);
        ParticleEmitter* e = nullptr;
        {
            engine::Scene::BuildScope scope(engine.scene());
            e = &engine.scene().CreateObject("fx").AddComponent<ParticleEmitter>();
            e->settings = engine::ParticlePresets::Explosion();
        }
        for (int i = 0; i < 10; ++i)
            engine.Frame(0.02f);
        const engine::ParticleBuffer& p = *e->particles();
        // Just the first count entries are living particles, so the copy stops there. It is taken
        // before the engine and the system go out of scope.
        return std::vector<Vector3>(p.position.begin(), p.position.begin() + p.count);
    };
    EXPECT_EQ(positions(3), positions(3));
    EXPECT_NE(positions(3), positions(4));
}

// Sleeping emitters are woken in whatever order the game asks, but the pass must still draw
// their random numbers in slot order, as it would walking every slot.
TEST(ParticleSystem, EmittersWokenInAnyOrderDrawInSlotOrder) {
    // The velocities are collected in the order the emitters were made, whatever the order of
    // waking. They hold the random numbers each emitter drew, so equal lists mean equal draws. An
    // emitter left asleep adds nothing: waking 2 and 0 gives 8 velocities.
    auto velocities = [](std::vector<int> wakeOrder) {
        engine::ParticleSystem system;
        engine::Engine engine{engine::EngineConfig{.seed = 5}};
        engine.Provide(&system);
        engine.AddSystem(&system);
        std::vector<ParticleEmitter*> emitters;
        {
            engine::Scene::BuildScope scope(engine.scene());
            for (int i = 0; i < 3; ++i) {
                auto& e = engine.scene().CreateObject("fx").AddComponent<ParticleEmitter>();
                e.settings = engine::ParticlePresets::Explosion();
                e.settings.playOnActivate = false;
                // Kept after their work is done, so the plain pointers collected here stay valid.
                e.settings.destroyWhenDone = false;
                emitters.push_back(&e);
            }
        }
        engine.Frame(0.02f);  // all asleep
        for (int i : wakeOrder)
            emitters[static_cast<size_t>(i)]->Emit(4);
        engine.Frame(0.02f);
        std::vector<Vector3> all;
        for (ParticleEmitter* e : emitters) {
            const engine::ParticleBuffer& p = *e->particles();
            all.insert(all.end(), p.velocity.begin(), p.velocity.begin() + p.count);
        }
        return all;
    };
    const struct {
        std::vector<int> order;
        std::vector<int> sorted;
    } cases[] = {{{2, 0}, {0, 2}}, {{2, 1, 0}, {0, 1, 2}}, {{1, 2, 0}, {0, 1, 2}}};
    for (const auto& c : cases) {
        const std::vector<Vector3> v = velocities(c.order);
        EXPECT_EQ(v.size(), c.order.size() * 4);
        EXPECT_EQ(v, velocities(c.sorted));
    }
}

// Undrawn, a particle keeps only its clock; every count, age, lifetime, death and draw from the
// shared Random must still come out as drawn, with the emitters moving and turning meanwhile.
TEST(ParticleSystem, UndrawnParticlesKeepTheClocksOfDrawnOnes) {
    auto settings = [](auto change) {
        EmitterSettings s = Quiet();
        s.playOnActivate = true;
        change(s);
        return s;
    };
    const struct {
        const char* name;
        EmitterSettings settings;
        // The frame it is played again and given `emit` more, or -1.
        int again;
        int emit;
    } cases[] = {
        {"burst, then done", settings([](EmitterSettings& s) {
             s.burst = 12;
             s.duration = 0.1f;
             s.lifetime = {0.1f, 0.4f};
             s.destroyWhenDone = true;
         }),
         -1, 0},
        {"rate once, capped", settings([](EmitterSettings& s) {
             // Emission ends after 30 frames and the last particles are gone within 36 more, so
             // playing again at frame 70 restarts an emitter that has run dry.
             s.rate = 90.0f;
             s.duration = 0.5f;
             s.maxParticles = 20;
             s.lifetime = {0.2f, 0.6f};
         }),
         70, 3},
        {"looping bursts and rate, local", settings([](EmitterSettings& s) {
             s.loop = true;
             s.duration = 0.3f;
             s.burst = 5;
             s.rate = 40.0f;
             s.space = engine::SimulationSpace::Local;
             s.spreadAngle = 60.0f;
             s.boxExtents = {0.5f, 0.2f, 0.1f};
             s.lifetime = {0.05f, 0.5f};
             s.gravityFactor = 1.0f;
         }),
         -1, 0},
        {"asleep until emitted, local, done", settings([](EmitterSettings& s) {
             s.playOnActivate = false;
             s.space = engine::SimulationSpace::Local;
             s.lifetime = {0.1f, 0.3f};
             s.destroyWhenDone = true;
         }),
         40, 9},
        {"no lifetime", settings([](EmitterSettings& s) {
             s.rate = 30.0f;
             s.lifetime = {0.0f, 0.0f};
         }),
         -1, 0},
        {"explosion", engine::ParticlePresets::Explosion(), -1, 0},
        {"muzzle flash, again", engine::ParticlePresets::MuzzleFlash(), 12, 0},
        {"impact", engine::ParticlePresets::Impact(), -1, 0},
        {"snow", engine::ParticlePresets::Snow(), -1, 0},
    };
    constexpr int kFrames = 150;
    struct Clocks {
        std::vector<int> counts;
        std::vector<float> ages;
        std::vector<float> lifetimes;
        std::vector<int> destroyedAt;
        // The next number from the shared random source at the end of the run. It differs if one
        // run drew more or fewer numbers, even where that left no mark on a particle.
        uint64_t nextDraw = 0;
    };
    // Both runs go through the same steps with the same seed, and the flag is set before anything
    // is emitted, so a difference can come from drawing alone.
    auto run = [&](bool drawn) {
        engine::ParticleSystem system;
        system.SetDrawn(drawn);
        engine::Engine engine{engine::EngineConfig{.seed = 11}};
        engine.Provide(&system);
        engine.AddSystem(&system);
        engine::SceneObject* carrier = nullptr;
        std::vector<engine::Ref<ParticleEmitter>> emitters;
        {
            engine::Scene::BuildScope scope(engine.scene());
            carrier = &engine.scene().CreateObject("carrier");
            for (const auto& c : cases) {
                engine::SceneObject& o = engine.scene().CreateObject(c.name);
                o.transform().SetParent(&carrier->transform(), false);
                auto& e = o.AddComponent<ParticleEmitter>();
                e.settings = c.settings;
                emitters.emplace_back(&e);
            }
        }
        Clocks clocks;
        clocks.destroyedAt.assign(emitters.size(), -1);
        for (int frame = 0; frame < kFrames; ++frame) {
            carrier->transform().Translate({0.0f, 0.01f, 0.05f});
            const float turn = static_cast<float>(frame);
            carrier->transform().SetLocalEulerAngles({turn, 3.0f * turn, 0.0f});
            for (size_t i = 0; i < emitters.size(); ++i) {
                ParticleEmitter* e = emitters[i].get();
                // An emitter that destroys itself when done may be gone before its frame comes,
                // hence the null check first.
                if (e != nullptr && cases[i].again == frame) {
                    e->Play();
                    e->Emit(cases[i].emit);
                }
            }
            engine.Frame(1.0f / 60.0f);
            for (size_t i = 0; i < emitters.size(); ++i) {
                const ParticleEmitter* e = emitters[i].get();
                if (e == nullptr) {
                    // Records the first frame in which the object was found gone; -1 remains for
                    // emitters that outlive the run.
                    if (clocks.destroyedAt[i] < 0)
                        clocks.destroyedAt[i] = frame;
                    continue;
                }
                const engine::ParticleBuffer& p = *e->particles();
                clocks.counts.push_back(p.count);
                clocks.ages.insert(clocks.ages.end(), p.age.begin(), p.age.begin() + p.count);
                clocks.lifetimes.insert(clocks.lifetimes.end(), p.lifetime.begin(),
                                        p.lifetime.begin() + p.count);
            }
        }
        clocks.nextDraw = engine.random().NextU64();
        return clocks;
    };
    const Clocks drawn = run(true);
    const Clocks undrawn = run(false);
    EXPECT_EQ(undrawn.counts, drawn.counts);
    EXPECT_EQ(undrawn.ages, drawn.ages);
    EXPECT_EQ(undrawn.lifetimes, drawn.lifetimes);
    EXPECT_EQ(undrawn.nextDraw, drawn.nextDraw);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(undrawn.destroyedAt[i], drawn.destroyedAt[i]) << cases[i].name;
    // Every effect above took part: the one-shots came to their end.
    for (size_t i : {0u, 3u, 5u, 6u, 7u})
        EXPECT_GE(drawn.destroyedAt[i], 0) << cases[i].name;
}

// With no system provided, Emit and Play have no effect: there is no buffer to read and the
// emitter does not count as alive.
TEST(ParticleEmitter, DoesNothingWithoutAParticleSystem) {
    engine::Engine engine;
    auto& e = engine.scene().CreateObject("fx").AddComponent<ParticleEmitter>();
    e.Emit(10);
    e.Play();
    engine.Frame(0.02f);
    EXPECT_FALSE(e.IsAlive());
    EXPECT_EQ(e.particles(), nullptr);
}

}  // namespace
