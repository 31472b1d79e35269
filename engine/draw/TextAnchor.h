#pragma once

#include <cstdint>

#include "engine/math/Vector2.h"

namespace engine {

// Where a text block sits within its box: the nine points of a 3x3 grid.
enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// The anchor as a fraction of the box, x from the left and y from the bottom.
constexpr Vector2 AnchorFraction(TextAnchor a) {
    const int i = static_cast<int>(a);
    return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};
}

}  // namespace engine
