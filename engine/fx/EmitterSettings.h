#pragma once

#include "engine/draw/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

// Both ends included; a value is drawn uniformly between them for each particle.
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
};

// World: particles stay where they were born when the emitter moves (smoke, sparks left
// behind). Local: they ride along with the emitter (a muzzle flash on a moving gun).
enum class SimulationSpace { World, Local };

// How an emitter makes and moves its particles. Presets for the game's effects are in
// ParticlePresets.h.
struct EmitterSettings {
    // Never more alive at once; room for them is reserved when the emitter activates.
    int maxParticles = 100;
    // Particles per second while emitting.
    float rate = 0.0f;
    // Particles all at once at the start of each emission cycle.
    int burst = 0;
    // Seconds of one emission cycle; with loop the cycles repeat until Stop.
    float duration = 1.0f;
    bool loop = false;
    // Play each time the emitter becomes active: a template copy when it is made, a pooled
    // effect when it is shown again.
    bool playOnActivate = true;
    // Destroy the emitter's object once it has stopped emitting and its last particle died.
    bool destroyWhenDone = false;

    FloatRange lifetime{1.0f, 1.0f};
    FloatRange speed{1.0f, 1.0f};
    // Half-angle in degrees of the cone around the emitter's forward axis that particles
    // leave along; 180 sends them every way.
    float spreadAngle = 25.0f;
    // Half-size of the box, in the emitter's frame, that particles are born in (zero: at
    // the emitter's position).
    Vector3 boxExtents;

    float startSize = 0.1f;
    float endSize = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    // Multiplies the world's gravity of 9.81 downward; 0 floats, negative rises.
    float gravityFactor = 0.0f;
    SimulationSpace space = SimulationSpace::World;
};

}  // namespace engine
