#pragma once

#include "engine/math/Vector3.h"

namespace engine {

class Collider;

// The closest collider a ray met. The pointer holds until the collider leaves the world.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    // From the ray's origin to the point.
    float distance = 0.f;
};

}  // namespace engine
