/*
 * Builds each effect by overriding some EmitterSettings defaults and returning the result by
 * value. The one-shot effects pair a burst with a duration of 0, so emission ends in the first
 * pass with a dt above 0, and destroyWhenDone then waits for the last particle. Snow instead loops
 * on a steady rate.
 */
#include "engine/fx/ParticlePresets.h"

namespace engine::ParticlePresets {

EmitterSettings MuzzleFlash() {
    EmitterSettings s;
    s.maxParticles = 16;
    s.burst = 10;
    s.duration = 0.0f;
    s.destroyWhenDone = true;
    s.lifetime = {0.04f, 0.09f};
    s.speed = {2.0f, 5.0f};
    s.spreadAngle = 18.0f;
    s.startSize = 0.22f;
    s.endSize = 0.04f;
    s.startColor = {1.0f, 0.95f, 0.7f, 1.0f};
    s.endColor = {1.0f, 0.45f, 0.1f, 0.0f};
    s.space = SimulationSpace::Local;
    return s;
}

EmitterSettings Impact() {
    EmitterSettings s;
    s.maxParticles = 24;
    s.burst = 14;
    s.duration = 0.0f;
    s.destroyWhenDone = true;
    s.lifetime = {0.2f, 0.45f};
    s.speed = {1.5f, 4.5f};
    s.spreadAngle = 60.0f;
    s.startSize = 0.08f;
    s.endSize = 0.02f;
    s.startColor = {1.0f, 0.8f, 0.4f, 1.0f};
    s.endColor = {0.45f, 0.42f, 0.4f, 0.0f};
    s.gravityFactor = 1.0f;
    return s;
}

EmitterSettings Explosion() {
    EmitterSettings s;
    s.maxParticles = 64;
    s.burst = 48;
    s.duration = 0.0f;
    s.destroyWhenDone = true;
    s.lifetime = {0.5f, 1.1f};
    s.speed = {2.5f, 7.0f};
    s.spreadAngle = 180.0f;
    s.startSize = 0.5f;
    s.endSize = 1.3f;
    s.startColor = {1.0f, 0.75f, 0.25f, 1.0f};
    s.endColor = {0.2f, 0.18f, 0.17f, 0.0f};
    s.gravityFactor = -0.15f;
    return s;
}

EmitterSettings Snow(Vector3 area) {
    EmitterSettings s;
    // 60 flakes a second living at most 6 seconds makes about 360 alive, which fits under this
    // cap.
    s.maxParticles = 400;
    s.rate = 60.0f;
    s.duration = 1.0f;
    s.loop = true;
    s.lifetime = {4.0f, 6.0f};
    s.speed = {0.1f, 0.3f};
    s.spreadAngle = 180.0f;
    s.boxExtents = area;
    s.startSize = 0.07f;
    s.endSize = 0.07f;
    s.startColor = {1.0f, 1.0f, 1.0f, 0.95f};
    s.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
    // The start speeds point every way, so the fall comes from here: 0.06 * 9.81 is about 0.59 per
    // second squared, some 7 units in 5 seconds.
    s.gravityFactor = 0.06f;
    return s;
}

}  // namespace engine::ParticlePresets
