#pragma once

#include "engine/math/Vector3.h"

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

    // The shortest turn carrying the direction of from onto that of to. Opposite directions
    // turn half a circle about an axis at right angles to from (up where it can be); a vector
    // too short to have a direction gives the identity.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
};

constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v; q must be unit length.
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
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
