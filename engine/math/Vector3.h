#pragma once

#include <cassert>
#include <cmath>
#include <limits>

#include "engine/math/MathUtil.h"

namespace engine {

// x right, y up, z forward: a left-handed frame, in world and local space alike.
struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }

    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 3 && "Vector3 index out of range");
        return i == 0 ? x : (i == 1 ? y : z);
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 3 && "Vector3 index out of range");
        return i == 0 ? x : (i == 1 ? y : z);
    }

    constexpr Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(Vector3 v) {
    return {-v.x, -v.y, -v.z};
}
constexpr Vector3 operator*(Vector3 v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator*(float s, Vector3 v) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator/(Vector3 v, float s) {
    return {v.x / s, v.y / s, v.z / s};
}
constexpr bool operator==(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
constexpr bool operator!=(Vector3 a, Vector3 b) {
    return !(a == b);
}

constexpr float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The textbook formula; in our left-handed frame it gives Cross(Right, Up) = Forward.
constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr float LengthSquared(Vector3 v) {
    return Dot(v, v);
}

// The squares overflow for components above about 1e19; only then is the slower scaled form
// paid for, so a huge finite vector still has a finite length and a direction.
inline float Length(Vector3 v) {
    const float n2 = LengthSquared(v);
    if (n2 <= std::numeric_limits<float>::max())
        return std::sqrt(n2);
    const float s = std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
    if (std::isinf(s))
        return s;
    const Vector3 u{v.x / s, v.y / s, v.z / s};
    return s * std::sqrt(LengthSquared(u));
}
inline float Distance(Vector3 a, Vector3 b) {
    return Length(a - b);
}

// v / length when length > kEpsilonNormalize, else the zero vector. Callers rely on the zero
// result to detect "no direction", so there is no fallback axis here.
inline Vector3 Normalize(Vector3 v) {
    const float len = Length(v);
    return len > kEpsilonNormalize ? v / len : Vector3{};
}

constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}

// Lands exactly on b at t >= 1, like the float Lerp.
constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = Clamp01(t);
    return t == 1.0f ? b : LerpUnclamped(a, b, t);
}

constexpr Vector3 Scale(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// Steps at most maxDelta along the straight line and never overshoots.
inline Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
    const Vector3 d = target - cur;
    const float dist = Length(d);
    if (dist <= maxDelta || dist == 0.0f)
        return target;
    return cur + d * (maxDelta / dist);
}

// A normal too short to have a direction leaves v as it is.
inline Vector3 ProjectOnPlane(Vector3 v, Vector3 normal) {
    const float nn = LengthSquared(normal);
    if (!(std::sqrt(nn) > kEpsilonNormalize))
        return v;
    return v - normal * (Dot(v, normal) / nn);
}

// Degrees in [0, 180]; 0 when either vector is too short to have a direction. atan2 keeps
// small angles accurate where acos of a dot product would lose them.
inline float Angle(Vector3 from, Vector3 to) {
    const Vector3 a = Normalize(from);
    const Vector3 b = Normalize(to);
    if (a == Vector3{} || b == Vector3{})
        return 0.0f;
    return std::atan2(Length(Cross(a, b)), Dot(a, b)) * kRad2Deg;
}

inline bool IsFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace engine
