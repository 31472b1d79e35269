#pragma once

#include <vector>

#include "engine/draw/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

namespace engine {

// One emitter's live particles as packed arrays, the first `count` entries of each in use.
// The arrays are sized to the emitter's maximum when it registers, so simulating never
// allocates. Positions are in the emitter's simulation space: toWorld takes them to world
// space (the identity for world-space emitters); it is kept up to date only while count > 0.
struct ParticleBuffer {
    int count = 0;
    std::vector<Vector3> position;
    std::vector<Vector3> velocity;
    std::vector<float> age;
    std::vector<float> lifetime;
    Matrix4 toWorld = Matrix4::Identity();
    // The size and colour ramps of the emitter as they stood at the last update, and the first
    // particle born in it. Nothing in play reads a particle's size or colour, only drawing
    // does, so they are worked out when asked rather than for every particle every frame.
    float startSize = 1;
    float endSize = 1;
    Color startColor;
    Color endColor;
    int born = 0;

    // Where particle i is along the ramps after the last update, by the sums it would have
    // done: the start values when just born, the end ones once its life is up.
    float SizeOf(int i) const;
    Color ColorOf(int i) const;

    int capacity() const { return static_cast<int>(position.size()); }
    void Resize(int capacity);
    // Moves the last particle into slot i: order is not kept, packing is.
    void Remove(int i);
    // Remove for a buffer whose positions and velocities nobody keeps: ages and lifetimes only.
    void RemoveClock(int i);

  private:
    // How far particle i is through its lifetime, 0 to 1, as both ramps read it.
    float LifeOf(int i) const;
};

}  // namespace engine
