#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// A half-line; direction is unit length where the engine makes one.
struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
