#include "game/road/Path.h"

#include <cmath>

namespace RoadCreator {

namespace {
// A road section is a few hundred units long; a million steps is far past any real one.
constexpr float kMaxSteps = 1 << 20;
}  // namespace

Path::Path() : points(2), spacing(0.2f), resolution(1.0f) {
    evenlySpacedPoints.reserve(2);
    tangents.reserve(2);
    normals.reserve(2);
}

int Path::StepCount(float steps) {
    const float up = std::ceil(steps);
    if (!(up > 0.0f))
        return 0;
    return up < kMaxSteps ? static_cast<int>(up) : static_cast<int>(kMaxSteps);
}

bool Path::Walkable() const {
    if (!(spacing > 0.0f) || !std::isfinite(spacing))
        return false;
    for (engine::Vector3 p : points) {
        if (!engine::IsFinite(p))
            return false;
    }
    return true;
}

}  // namespace RoadCreator
