#pragma once

#include "engine/fx/EmitterSettings.h"

namespace engine::ParticlePresets {

// The game's effects as emitter settings: put one on an emitter before it activates, or
// change what a given effect needs after. The one-shot effects remove their object when done.

// A short bright flare along the gun's forward axis that rides with the gun.
EmitterSettings MuzzleFlash();
// Sparks and dust thrown back from a hit; point the emitter's forward along the surface
// normal.
EmitterSettings Impact();
// A ball of fire turning to smoke, every way at once.
EmitterSettings Explosion();
// Flakes drifting down through a box of the given half-size around the emitter, forever.
EmitterSettings Snow(Vector3 area = {8.0f, 0.5f, 8.0f});

}  // namespace engine::ParticlePresets
