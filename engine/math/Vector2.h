/*
 * Two-component float vector arithmetic, passed by value and defined inline. Length, Distance and
 * Normalize all build on Dot through LengthSquared, and only the functions that need a square root
 * or a finiteness test are not constexpr.
 */
#pragma once

#include <cmath>

#include "engine/math/MathUtil.h"

namespace engine {

struct Vector2 {
    // The zero defaults make Vector2{} the zero vector, which Normalize returns for "no
    // direction".
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }

    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(Vector2 v) {
    return {-v.x, -v.y};
}
constexpr Vector2 operator*(Vector2 v, float s) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator*(float s, Vector2 v) {
    return {v.x * s, v.y * s};
}
// The divisor is not checked: zero gives infinities, or NaN where the component is also zero.
constexpr Vector2 operator/(Vector2 v, float s) {
    return {v.x / s, v.y / s};
}
// Exact comparison without tolerance; 0 equals -0, and a vector holding a NaN differs even from
// itself.
constexpr bool operator==(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}
constexpr bool operator!=(Vector2 a, Vector2 b) {
    return !(a == b);
}

constexpr float Dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}
// Skips the square root, so compare it with a squared distance: {3, 4} gives 25, not 5.
constexpr float LengthSquared(Vector2 v) {
    return Dot(v, v);
}
inline float Length(Vector2 v) {
    return std::sqrt(LengthSquared(v));
}
inline float Distance(Vector2 a, Vector2 b) {
    return Length(a - b);
}

// Same rule as for Vector3: v / length when length > kEpsilonNormalize, else zero.
inline Vector2 Normalize(Vector2 v) {
    const float len = Length(v);
    // A NaN length fails this test too and gives zero.
    return len > kEpsilonNormalize ? v / len : Vector2{};
}

inline bool IsFinite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace engine
