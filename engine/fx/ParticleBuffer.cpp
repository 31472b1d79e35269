/*
 * Keeps the six per-particle arrays equally long and packed, so one index below count names the
 * same particle in each.
 */
#include "engine/fx/ParticleBuffer.h"

#include <algorithm>

namespace engine {

void ParticleBuffer::Resize(int capacity) {
    const auto n = static_cast<size_t>(std::max(0, capacity));
    position.resize(n);
    velocity.resize(n);
    age.resize(n);
    lifetime.resize(n);
    size.resize(n);
    color.resize(n);
    count = std::min(count, capacity);
}

void ParticleBuffer::Remove(int i) {
    const auto to = static_cast<size_t>(i);
    // With count 5, removing slot 1 copies slot 4 there and leaves count 4.
    const auto from = static_cast<size_t>(--count);
    position[to] = position[from];
    velocity[to] = velocity[from];
    age[to] = age[from];
    lifetime[to] = lifetime[from];
    size[to] = size[from];
    color[to] = color[from];
}

}  // namespace engine
