#pragma once

#include <cmath>

#include "engine/math/Quaternion.h"

namespace engine::detail {

// A slerp without the trigonometry: the straight-line blend of two unit quaternions runs fast
// mid-arc and slow at the ends, so t is bent by a cubic fitted over the whole range of angles
// before normalizing. It stays within 0.05 degrees of the true arc, and a pose blend made of a
// thousand of these per frame costs what a handful of exact ones would. Takes the short way.
inline Quaternion ArcBlend(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    const float ka = 1.0904f + d * (-3.2452f + d * (3.55645f - d * 1.43519f));
    const float kb = 0.848013f + d * (-1.06021f + d * 0.215638f);
    const float m = t - 0.5f;
    const float u = t + t * m * (t - 1.0f) * (ka * m * m + kb);
    const Quaternion q{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u,
                       a.w + (b.w - a.w) * u};
    const float len2 = Dot(q, q);
    if (!(len2 > 1e-12f)) return a;
    const float inv = 1.0f / std::sqrt(len2);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

}  // namespace engine::detail
