#pragma once

#include <cmath>
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/SameBits.h"
#include "engine/math/Vector3.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::detail {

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

// The scalar forms of Along and ArcBlend below, which they must equal bit for bit.
inline Quaternion AlongPlain(Quaternion from, Quaternion delta, float u) {
    return NormalizeNear(
        {from.x + delta.x * u, from.y + delta.y * u, from.z + delta.z * u, from.w + delta.w * u},
        from);
}
inline Quaternion ArcBlendPlain(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    const float u = ArcTime(t, ArcCorrectionFor(d));
    return AlongPlain(a, {b.x - a.x, b.y - a.y, b.z - a.z, b.w - a.w}, u);
}

#if defined(__SSE2__)
// The four channels of a quaternion side by side. Every lane does the sum the scalar form
// does, and the dot products add their four products in the scalar order, so the bits are
// the same; what is saved is the shuffling of channels one at a time.
namespace lanes {
static_assert(sizeof(Quaternion) == 4 * sizeof(float));
inline __m128 Load(const Quaternion& q) {
    return _mm_loadu_ps(&q.x);
}
inline Quaternion Store(__m128 v) {
    Quaternion q;
    _mm_storeu_ps(&q.x, v);
    return q;
}
// ((x + y) + z) + w of the lanes of p, in lane 0.
inline __m128 Sum(__m128 p) {
    __m128 s = _mm_add_ss(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)));
    s = _mm_add_ss(s, _mm_movehl_ps(p, p));
    return _mm_add_ss(s, _mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 3, 3, 3)));
}
// NormalizeNear(from + delta * u, from).
inline Quaternion Along(__m128 from, __m128 delta, float u) {
    const __m128 q = _mm_add_ps(from, _mm_mul_ps(delta, _mm_set1_ps(u)));
    const __m128 len2 = Sum(_mm_mul_ps(q, q));
    if (!(_mm_cvtss_f32(len2) > 1e-12f))
        return Store(from);
    const __m128 inv = _mm_div_ss(_mm_set_ss(1.0f), _mm_sqrt_ss(len2));
    return Store(_mm_mul_ps(q, _mm_shuffle_ps(inv, inv, 0)));
}
}  // namespace lanes
#endif

// The straight-line step of every rotation blend: from + delta * u, normalized (from itself
// for a degenerate blend).
inline Quaternion Along(Quaternion from, Quaternion delta, float u) {
#if defined(__SSE2__)
    return lanes::Along(lanes::Load(from), lanes::Load(delta), u);
#else
    return AlongPlain(from, delta, u);
#endif
}

// Takes the short way round.
inline Quaternion ArcBlend(Quaternion a, Quaternion b, float t) {
#if defined(__SSE2__)
    const __m128 va = lanes::Load(a);
    __m128 vb = lanes::Load(b);
    float d = _mm_cvtss_f32(lanes::Sum(_mm_mul_ps(va, vb)));
    if (d < 0.0f) {
        vb = _mm_xor_ps(vb, _mm_set1_ps(-0.0f));
        d = -d;
    }
    const float u = ArcTime(t, ArcCorrectionFor(d));
    return lanes::Along(va, _mm_sub_ps(vb, va), u);
#else
    return ArcBlendPlain(a, b, t);
#endif
}

}  // namespace engine::detail
