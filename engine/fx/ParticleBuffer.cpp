/*
 * Keeps one emitter's particles packed by filling each gap from the end, and works out size and
 * colour from age over lifetime.
 */
#include "engine/fx/ParticleBuffer.h"

#include <algorithm>

#include "engine/math/MathUtil.h"

namespace engine {

void ParticleBuffer::Resize(int capacity) {
    const auto n = static_cast<size_t>(std::max(0, capacity));
    position.resize(n);
    velocity.resize(n);
    age.resize(n);
    lifetime.resize(n);
    count = std::min(count, capacity);
}

void ParticleBuffer::Remove(int i) {
    const auto to = static_cast<size_t>(i);
    const auto from = static_cast<size_t>(count - 1);
    // Copied before RemoveClock, which lowers count and so changes which particle is last.
    position[to] = position[from];
    velocity[to] = velocity[from];
    RemoveClock(i);
}

void ParticleBuffer::RemoveClock(int i) {
    const auto to = static_cast<size_t>(i);
    const auto from = static_cast<size_t>(--count);
    // If i is already last, this copies it onto itself and only count changes.
    age[to] = age[from];
    lifetime[to] = lifetime[from];
}

float ParticleBuffer::LifeOf(int i) const {
    const auto k = static_cast<size_t>(i);
    // Spawning keeps lifetime at 1e-6 or more, so this does not divide by zero.
    return Clamp01(age[k] / lifetime[k]);
}

float ParticleBuffer::SizeOf(int i) const {
    if (i >= born)
        return startSize;
    const float life = LifeOf(i);
    // At life 0.25, sizes 0.1 to 0.3 give 0.15.
    return life == 1.0f ? endSize : startSize + (endSize - startSize) * life;
}

Color ParticleBuffer::ColorOf(int i) const {
    if (i >= born)
        return startColor;
    const float life = LifeOf(i);
    // Blending at 1 could round slightly off endColor.
    if (life == 1.0f)
        return endColor;
    const Color& c0 = startColor;
    const Color& c1 = endColor;
    return {c0.r + (c1.r - c0.r) * life, c0.g + (c1.g - c0.g) * life, c0.b + (c1.b - c0.b) * life,
            c0.a + (c1.a - c0.a) * life};
}

}  // namespace engine
