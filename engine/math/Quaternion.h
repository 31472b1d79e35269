#pragma once

#include <span>
#include <type_traits>

#include "engine/math/Vector3.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

// A rotation as a unit quaternion. The product a * b means "apply b, then a". Turn directions
// in our left-handed frame: a positive turn about y carries +z toward +x, about x carries +z
// toward -y, about z carries +x toward +y.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    // Degrees, applied z first, then x, then y, each about the fixed parent axes:
    // Euler(x, y, z) = AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

    // The angles Euler() would need to rebuild this rotation, each in [0, 360); x comes back
    // in [0, 90] or [270, 360). When x is straight up or down the y and z turns share an axis,
    // so z comes back as 0 and y carries the whole turn.
    Vector3 EulerAngles() const;

    // The axis is normalized here; one too short to have a direction gives the identity.
    static Quaternion AngleAxis(float degrees, Vector3 axis);

    // Turns +z onto forward and +y as near to up as it can while staying at right angles to
    // forward. A forward too short to have a direction gives the identity. When up is parallel
    // to forward (or too short) the result is the shortest turn from +z onto forward, which is
    // also where the regular answer tends as forward closes in on up from the +z side.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());

    // out[i] = LookRotation(forwards[i]) for every i, to the bit. Each turn is one long chain
    // of roots and quotients; worked out two at a time, side by side, a pair takes little
    // longer than one. out must be at least as long as forwards.
    static void LookRotations(std::span<const Vector3> forwards, std::span<Quaternion> out);

    // The shortest turn carrying the direction of from onto that of to. Opposite directions
    // turn half a circle about an axis at right angles to from (up where it can be); a vector
    // too short to have a direction gives the identity.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
};

namespace detail {

constexpr Quaternion MultiplyPlain(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

#if defined(__SSE2__)
static_assert(sizeof(Quaternion) == 4 * sizeof(float));
// MultiplyPlain with the four channels side by side: every lane makes the products of its
// channel and sums them in the plain order, w's lane adding the negated second and third
// products where the plain form takes them away, which is the same sum. Only which NaN comes
// out of NaN channels may differ, as it does between any two orderings a compiler picks.
inline Quaternion MultiplyLanes(Quaternion a, Quaternion b) {
    const __m128 va = _mm_loadu_ps(&a.x);
    const __m128 vb = _mm_loadu_ps(&b.x);
    const __m128 t1 = _mm_mul_ps(_mm_shuffle_ps(va, va, _MM_SHUFFLE(3, 3, 3, 3)), vb);
    const __m128 t2 = _mm_mul_ps(_mm_shuffle_ps(va, va, _MM_SHUFFLE(0, 2, 1, 0)),
                                 _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(0, 3, 3, 3)));
    const __m128 t3 = _mm_mul_ps(_mm_shuffle_ps(va, va, _MM_SHUFFLE(1, 0, 2, 1)),
                                 _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(1, 1, 0, 2)));
    const __m128 t4 = _mm_mul_ps(_mm_shuffle_ps(va, va, _MM_SHUFFLE(2, 1, 0, 2)),
                                 _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(2, 0, 2, 1)));
    const __m128 negateW = _mm_setr_ps(0.0f, 0.0f, 0.0f, -0.0f);
    const __m128 s2 = _mm_add_ps(t1, _mm_xor_ps(t2, negateW));
    const __m128 s3 = _mm_add_ps(s2, _mm_xor_ps(t3, negateW));
    Quaternion out;
    _mm_storeu_ps(&out.x, _mm_sub_ps(s3, t4));
    return out;
}
#endif

}  // namespace detail

constexpr Quaternion operator*(Quaternion a, Quaternion b) {
#if defined(__SSE2__)
    if (!std::is_constant_evaluated())
        return detail::MultiplyLanes(a, b);
#endif
    return detail::MultiplyPlain(a, b);
}

namespace detail {

constexpr Vector3 RotatePlain(Quaternion q, Vector3 v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

#if defined(__SSE2__)
// Cross of the first three lanes (the fourth is left meaningless), each lane the plain
// difference of products.
inline __m128 CrossLanes(__m128 a, __m128 b) {
    const __m128 ayzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 azxy = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 byzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 bzxy = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
    return _mm_sub_ps(_mm_mul_ps(ayzx, bzxy), _mm_mul_ps(azxy, byzx));
}
// RotatePlain with the three axes side by side, the same sums in each.
inline Vector3 RotateLanes(Quaternion q, Vector3 v) {
    const __m128 vq = _mm_loadu_ps(&q.x);
    const __m128 vv = _mm_setr_ps(v.x, v.y, v.z, 0.0f);
    const __m128 c = CrossLanes(vq, vv);
    const __m128 t = _mm_mul_ps(c, _mm_set1_ps(2.0f));
    const __m128 r = _mm_add_ps(_mm_add_ps(vv, _mm_mul_ps(t, _mm_shuffle_ps(vq, vq, 0xff))),
                                CrossLanes(vq, t));
    alignas(16) float out[4];
    _mm_store_ps(out, r);
    return {out[0], out[1], out[2]};
}
#endif

}  // namespace detail

// Rotates v; q must be unit length.
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
#if defined(__SSE2__)
    if (!std::is_constant_evaluated())
        return detail::RotateLanes(q, v);
#endif
    return detail::RotatePlain(q, v);
}

constexpr bool operator==(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(Quaternion a, Quaternion b) {
    return !(a == b);
}

constexpr float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// A quaternion too short to stand for a rotation gives the identity.
inline Quaternion Normalize(Quaternion q) {
    const float len = std::sqrt(Dot(q, q));
    if (!(len > kEpsilonNormalize))
        return Quaternion::Identity();
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

// The conjugate of the normalized quaternion, so it undoes q even when q has drifted in length.
inline Quaternion Inverse(Quaternion q) {
    const Quaternion n = Normalize(q);
    return {-n.x, -n.y, -n.z, n.w};
}

// Degrees in [0, 180] of the turn from a to b; q and -q count as the same rotation.
float Angle(Quaternion a, Quaternion b);

// Both take the shorter way round, so the result may be the negated form of b at t = 1.
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
inline Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

// Turns from toward to by at most maxDegrees and never overshoots; a negative maxDegrees
// turns away.
Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

inline bool SameRotation(Quaternion a, Quaternion b, float toleranceDeg = 1e-3f) {
    return Angle(a, b) <= toleranceDeg;
}

}  // namespace engine
