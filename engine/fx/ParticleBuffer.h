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
    std::vector<float> size;
    std::vector<Color> color;
    Matrix4 toWorld = Matrix4::Identity();

    int capacity() const { return static_cast<int>(position.size()); }
    void Resize(int capacity);
    // Moves the last particle into slot i: order is not kept, packing is.
    void Remove(int i);
};

}  // namespace engine
