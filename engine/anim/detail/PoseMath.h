#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine::detail {

// Bit for bit, not ==: a -0 where a 0 was is another pose to whoever replays or hashes it.
inline bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}
inline bool SameBits(Vector3 a, Vector3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
inline bool SameBits(Quaternion a, Quaternion b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

// A slerp without the trigonometry: the straight-line blend of two unit quaternions runs fast
// mid-arc and slow at the ends, so t is bent by a cubic fitted over the whole range of angles
// before normalizing. It stays within 0.05 degrees of the true arc, and a pose made of a
// thousand of these per frame costs what a handful of exact ones would.
struct ArcCorrection {
    float a;
    float b;
};

// d is the dot product of the two quaternions, taken into one hemisphere (d >= 0).
inline ArcCorrection ArcCorrectionFor(float d) {
    return {1.0904f + d * (-3.2452f + d * (3.55645f - d * 1.43519f)),
            0.848013f + d * (-1.06021f + d * 0.215638f)};
}

inline float ArcTime(float t, ArcCorrection k) {
    const float m = t - 0.5f;
    return t + t * m * (t - 1.0f) * (k.a * m * m + k.b);
}

// q is a blend of unit quaternions, so only a degenerate blend comes near zero length.
inline Quaternion NormalizeNear(Quaternion q, Quaternion fallback) {
    const float len2 = Dot(q, q);
    if (!(len2 > 1e-12f))
        return fallback;
    const float inv = 1.0f / std::sqrt(len2);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

// Takes the short way round.
inline Quaternion ArcBlend(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    const float u = ArcTime(t, ArcCorrectionFor(d));
    return NormalizeNear({a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u,
                          a.w + (b.w - a.w) * u},
                         a);
}

}  // namespace engine::detail
