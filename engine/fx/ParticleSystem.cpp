#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/ParticleEmitter.h"
#include "engine/math/MathUtil.h"
#include "engine/services/Random.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

constexpr float kGravity = 9.81f;

// Uniform over the cap of directions within `halfAngle` degrees of +z.
Vector3 ConeDirection(Random& random, float halfAngle) {
    const float cosMax = std::cos(Clamp(halfAngle, 0.0f, 180.0f) * kDeg2Rad);
    const float cosTheta = 1.0f - random.Value() * (1.0f - cosMax);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = random.Value() * 2.0f * kPi;
    return {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
}

// Ages every particle by dt and moves it (v += dv, then p += v * dt), and tells whether any came
// to the end of its life. Whether one dies depends on nothing but its own age, so doing this
// for all before the dead are taken out gives what taking each out as it is met would: every
// particle is worked on once, with the same sums, wherever it ends up. Four at a time where the
// processor has the float lanes, each lane doing the scalar sum.
bool AgeAndMove(float* age, const float* lifetime, Vector3* velocity, Vector3* position, int count,
                Vector3 dv, float dt) {
    int i = 0;
    bool ended = false;
#if defined(__SSE2__)
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
    // Four particles are twelve floats: three lanes' worth, with dv's x, y, z going round.
    const __m128 d0 = _mm_setr_ps(dv.x, dv.y, dv.z, dv.x);
    const __m128 d1 = _mm_setr_ps(dv.y, dv.z, dv.x, dv.y);
    const __m128 d2 = _mm_setr_ps(dv.z, dv.x, dv.y, dv.z);
    const __m128 step = _mm_set1_ps(dt);
    auto* v = reinterpret_cast<float*>(velocity);
    auto* p = reinterpret_cast<float*>(position);
    __m128 over = _mm_setzero_ps();
    for (; i + 4 <= count; i += 4) {
        const __m128 a = _mm_add_ps(_mm_loadu_ps(age + i), step);
        _mm_storeu_ps(age + i, a);
        over = _mm_or_ps(over, _mm_cmpge_ps(a, _mm_loadu_ps(lifetime + i)));
        float* vi = v + 3 * i;
        float* pi = p + 3 * i;
        const __m128 v0 = _mm_add_ps(_mm_loadu_ps(vi), d0);
        const __m128 v1 = _mm_add_ps(_mm_loadu_ps(vi + 4), d1);
        const __m128 v2 = _mm_add_ps(_mm_loadu_ps(vi + 8), d2);
        _mm_storeu_ps(vi, v0);
        _mm_storeu_ps(vi + 4, v1);
        _mm_storeu_ps(vi + 8, v2);
        _mm_storeu_ps(pi, _mm_add_ps(_mm_loadu_ps(pi), _mm_mul_ps(v0, step)));
        _mm_storeu_ps(pi + 4, _mm_add_ps(_mm_loadu_ps(pi + 4), _mm_mul_ps(v1, step)));
        _mm_storeu_ps(pi + 8, _mm_add_ps(_mm_loadu_ps(pi + 8), _mm_mul_ps(v2, step)));
    }
    ended = _mm_movemask_ps(over) != 0;
#endif
    for (; i < count; ++i) {
        const float a = age[i] + dt;
        age[i] = a;
        ended = ended || a >= lifetime[i];
        const Vector3 v = velocity[i] + dv;
        velocity[i] = v;
        position[i] += v * dt;
    }
    return ended;
}

// AgeAndMove's ageing alone, for particles nobody draws.
bool Age(float* age, const float* lifetime, int count, float dt) {
    int i = 0;
    bool ended = false;
#if defined(__SSE2__)
    const __m128 step = _mm_set1_ps(dt);
    __m128 over = _mm_setzero_ps();
    for (; i + 4 <= count; i += 4) {
        const __m128 a = _mm_add_ps(_mm_loadu_ps(age + i), step);
        _mm_storeu_ps(age + i, a);
        over = _mm_or_ps(over, _mm_cmpge_ps(a, _mm_loadu_ps(lifetime + i)));
    }
    ended = _mm_movemask_ps(over) != 0;
#endif
    for (; i < count; ++i) {
        const float a = age[i] + dt;
        age[i] = a;
        ended = ended || a >= lifetime[i];
    }
    return ended;
}

// Takes out the particles whose life is over, each slot refilled by the last particle, which is
// then looked at there. Without places only the clocks are moved.
void RemoveEnded(ParticleBuffer& b, bool clocksOnly) {
    for (int i = 0; i < b.count;) {
        if (b.age[static_cast<size_t>(i)] < b.lifetime[static_cast<size_t>(i)])
            ++i;
        else if (clocksOnly)
            b.RemoveClock(i);
        else
            b.Remove(i);
    }
}

}  // namespace

ParticleSystem::ParticleSystem(int reservedEmitters) {
    const auto n = static_cast<size_t>(std::max(1, reservedEmitters));
    buffers_.reserve(n);
    owners_.reserve(n);
    awake_.reserve(n);
    awakeSlots_.reserve(n);
    finished_.reserve(n);
}

int ParticleSystem::Register(ParticleEmitter& emitter) {
    const int wanted = std::max(0, emitter.settings.maxParticles);
    // A free slot that already has room is best: no allocation at all.
    int pick = -1;
    for (size_t i = 0; i < owners_.size(); ++i) {
        if (owners_[i].id().null()) {
            if (pick < 0 || (buffers_[i].capacity() >= wanted &&
                             buffers_[static_cast<size_t>(pick)].capacity() < wanted)) {
                pick = static_cast<int>(i);
            }
        }
    }
    if (pick < 0) {
        pick = static_cast<int>(owners_.size());
        owners_.emplace_back();
        buffers_.emplace_back();
        awake_.push_back(0);
        awakeSlots_.reserve(owners_.size());
        finished_.reserve(owners_.size());
    }
    const auto i = static_cast<size_t>(pick);
    owners_[i] = Ref<ParticleEmitter>(&emitter);
    Wake(pick);
    buffers_[i].count = 0;
    if (buffers_[i].capacity() < wanted)
        buffers_[i].Resize(wanted);
    buffers_[i].toWorld = Matrix4::Identity();
    ++emitters_;
    return pick;
}

void ParticleSystem::Unregister(int slot) {
    const auto i = static_cast<size_t>(slot);
    if (slot < 0 || i >= owners_.size() || owners_[i].id().null())
        return;
    if (awake_[i] != 0)
        std::erase(awakeSlots_, slot);
    Release(i);
}

void ParticleSystem::Release(size_t i) {
    owners_[i].reset();
    awake_[i] = 0;
    buffers_[i].count = 0;
    --emitters_;
}

void ParticleSystem::Wake(int slot) {
    const auto i = static_cast<size_t>(slot);
    if (awake_[i] != 0)
        return;
    awake_[i] = 1;
    awakeSlots_.insert(std::lower_bound(awakeSlots_.begin(), awakeSlots_.end(), slot), slot);
}

int ParticleSystem::particleCount() const {
    int n = 0;
    for (const ParticleBuffer& b : buffers_)
        n += b.count;
    return n;
}

void ParticleSystem::LateFrame(float dt) {
    if (!(dt >= 0.0f) || !std::isfinite(dt))
        dt = 0.0f;
    finished_.clear();
    // Nothing in the pass wakes a slot; the ones that fall asleep are dropped as it goes.
    size_t kept = 0;
    for (size_t k = 0; k < awakeSlots_.size(); ++k) {
        const int slot = awakeSlots_[k];
        const auto i = static_cast<size_t>(slot);
        ParticleEmitter* emitter = owners_[i].get();
        if (emitter == nullptr) {
            // Gone without its deactivation reaching us; should not happen, costs nothing.
            Release(i);
            continue;
        }
        ParticleBuffer& b = buffers_[i];
        Update(*emitter, b, dt);
        const bool idle = b.count == 0 && emitter->pendingBurst_ == 0 && !emitter->emitting_;
        if (emitter->settings.destroyWhenDone && idle)
            finished_.push_back(emitter);
        if (idle)
            awake_[i] = 0;
        else
            awakeSlots_[kept++] = slot;
    }
    awakeSlots_.resize(kept);
    // After the pass: destroying deactivates, and that unregisters.
    for (ParticleEmitter* emitter : finished_)
        emitter->scene().Destroy(&emitter->gameObject());
    finished_.clear();
}

int ParticleSystem::Births(ParticleEmitter& emitter, ParticleBuffer& b, float dt) {
    const EmitterSettings& s = emitter.settings;
    int born = emitter.pendingBurst_;
    emitter.pendingBurst_ = 0;
    if (emitter.emitting_) {
        const float duration = std::max(0.0f, s.duration);
        // Only the part of this frame inside the cycle emits; a looping emitter starts the
        // next cycle, burst included, when one ends.
        float left = dt;
        while (emitter.emitting_ && left > 0.0f) {
            const float step = std::min(left, std::max(0.0f, duration - emitter.cycleTime_));
            emitter.rateCarry_ += std::max(0.0f, s.rate) * step;
            emitter.cycleTime_ += step;
            left -= step;
            if (emitter.cycleTime_ < duration)
                continue;
            if (!s.loop) {
                emitter.emitting_ = false;
            } else if (duration <= 0.0f) {
                break;  // a cycle of no length would never let the frame end
            } else {
                emitter.cycleTime_ = 0.0f;
                born += std::max(0, s.burst);
            }
        }
        const float whole = std::floor(emitter.rateCarry_);
        emitter.rateCarry_ -= whole;
        born += static_cast<int>(whole);
    }
    if (b.capacity() < s.maxParticles)
        b.Resize(s.maxParticles);
    return std::min(born, std::max(0, s.maxParticles) - b.count);
}

void ParticleSystem::Update(ParticleEmitter& emitter, ParticleBuffer& b, float dt) {
    // An idle emitter (a gun's flash between shots, a spent puff) has nothing to move or make:
    // it costs no look at its placement. Its toWorld goes stale, which nothing reads while the
    // buffer is empty.
    if (b.count == 0 && emitter.pendingBurst_ == 0 && !emitter.emitting_)
        return;
    if (!drawn_) {
        Tick(emitter, b, dt);
        return;
    }
    const EmitterSettings& s = emitter.settings;
    const Transform& t = emitter.transform();
    const bool local = s.space == SimulationSpace::Local;
    Vector3 gravity = Vector3::Down() * (kGravity * s.gravityFactor);
    if (local)
        gravity = t.InverseTransformDirection(gravity);

    if (AgeAndMove(b.age.data(), b.lifetime.data(), b.velocity.data(), b.position.data(), b.count,
                   gravity * dt, dt)) {
        RemoveEnded(b, false);
    }
    b.startSize = s.startSize;
    b.endSize = s.endSize;
    b.startColor = s.startColor;
    b.endColor = s.endColor;
    b.born = b.count;

    Spawn(emitter, b, Births(emitter, b, dt));

    b.toWorld = local ? t.localToWorldMatrix() : Matrix4::Identity();
}

void ParticleSystem::Spawn(ParticleEmitter& emitter, ParticleBuffer& b, int count) {
    if (count <= 0)
        return;
    const EmitterSettings& s = emitter.settings;
    const bool local = s.space == SimulationSpace::Local;
    const Transform& t = emitter.transform();
    const Vector3 origin = local ? Vector3::Zero() : t.position();
    const Quaternion turn = local ? Quaternion::Identity() : t.rotation();
    Random& random = emitter.engine().random();
    const Vector3 box = s.boxExtents;
    for (int n = 0; n < count; ++n) {
        const auto k = static_cast<size_t>(b.count++);
        const Vector3 offset{random.Range(-box.x, box.x), random.Range(-box.y, box.y),
                             random.Range(-box.z, box.z)};
        const Vector3 direction = ConeDirection(random, s.spreadAngle);
        b.position[k] = origin + turn * offset;
        b.velocity[k] = turn * direction * random.Range(s.speed.min, s.speed.max);
        b.age[k] = 0.0f;
        // A lifetime of 0 would divide by zero below; such a particle lives one frame.
        b.lifetime[k] = std::max(1e-6f, random.Range(s.lifetime.min, s.lifetime.max));
    }
}

void ParticleSystem::Tick(ParticleEmitter& emitter, ParticleBuffer& b, float dt) {
    if (Age(b.age.data(), b.lifetime.data(), b.count, dt))
        RemoveEnded(b, true);
    SpawnClocks(emitter, b, Births(emitter, b, dt));
}

void ParticleSystem::SpawnClocks(ParticleEmitter& emitter, ParticleBuffer& b, int count) {
    if (count <= 0)
        return;
    const FloatRange life = emitter.settings.lifetime;
    Random& random = emitter.engine().random();
    for (int n = 0; n < count; ++n) {
        // Spawn's six draws for the offset, cone and speed (Range and Value take one number
        // each): nothing here reads them, but every later draw must land where it would.
        for (int d = 0; d < 6; ++d)
            random.NextU64();
        const auto k = static_cast<size_t>(b.count++);
        b.age[k] = 0.0f;
        b.lifetime[k] = std::max(1e-6f, random.Range(life.min, life.max));
    }
}

}  // namespace engine
