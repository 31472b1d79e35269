#pragma once

#include "engine/math/Vector3.h"

namespace engine {

class Collider;

// One touch between two solid colliders, as each side is told of it. The pointers hold for
// the duration of the call only: keep a Ref to the collider, never the pointer.
struct Contact {
    Collider* other = nullptr;
    Collider* self = nullptr;
    // On the other collider's surface.
    Vector3 point;
    // Out of the other collider's surface, toward self.
    Vector3 normal;
    // Self's velocity minus the other's as they met, before the step pushed them apart.
    Vector3 relativeVelocity;
};

}  // namespace engine
