#pragma once

#include <bit>
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Bit for bit, not ==: a -0 where a 0 was, or one NaN for another, is a change to whoever
// replays, caches or hashes a value, and == would call them equal (or a NaN unequal to itself).
// BitDifference is zero exactly when the bits agree; its or-ed form lets a check of several
// values at once take a single branch.
inline uint32_t BitDifference(float a, float b) {
    return std::bit_cast<uint32_t>(a) ^ std::bit_cast<uint32_t>(b);
}
inline uint32_t BitDifference(Vector3 a, Vector3 b) {
    return BitDifference(a.x, b.x) | BitDifference(a.y, b.y) | BitDifference(a.z, b.z);
}
inline uint32_t BitDifference(Quaternion a, Quaternion b) {
    return BitDifference(a.x, b.x) | BitDifference(a.y, b.y) | BitDifference(a.z, b.z) |
           BitDifference(a.w, b.w);
}

inline bool SameBits(float a, float b) {
    return BitDifference(a, b) == 0;
}
inline bool SameBits(Vector2 a, Vector2 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y);
}
inline bool SameBits(Vector3 a, Vector3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
inline bool SameBits(Quaternion a, Quaternion b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

}  // namespace engine
