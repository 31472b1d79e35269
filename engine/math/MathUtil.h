#pragma once

#include <cmath>

namespace engine {

// Anything shorter than this is treated as having no direction at all. The same rule is used
// by every Normalize and by everything that normalizes internally, so "too short" means one
// thing across the engine.
constexpr float kEpsilonNormalize = 1e-5f;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

// Written so that a NaN passes through unchanged instead of turning into a bound.
constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}

constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

// A finished tween must land exactly on its target, which a + (b - a) * 1 does not always do.
constexpr float Lerp(float a, float b, float t) {
    t = Clamp01(t);
    return t == 1.0f ? b : LerpUnclamped(a, b, t);
}

// Where t lies between a and b, clamped to 0..1; 0 when a == b.
constexpr float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

// A negative maxDelta moves away from the target.
constexpr float MoveTowards(float cur, float target, float maxDelta) {
    const float d = target - cur;
    if ((d < 0 ? -d : d) <= maxDelta)
        return target;
    return cur + (d < 0 ? -maxDelta : maxDelta);
}

// Wraps t into [0, length).
inline float Repeat(float t, float length) {
    const float r = t - std::floor(t / length) * length;
    return r >= length ? 0.0f : r;
}

// Shortest signed turn in degrees from current to target, in [-180, 180).
inline float DeltaAngle(float current, float target) {
    return Repeat(target - current + 180.0f, 360.0f) - 180.0f;
}

// Equal up to float noise: 1e-6 absolute near zero, 1e-6 relative for larger magnitudes.
inline bool Approximately(float a, float b) {
    if (a == b)
        return true;
    const float scale = std::fmax(1.0f, std::fmax(std::fabs(a), std::fabs(b)));
    return std::fabs(a - b) <= 1e-6f * scale;
}

}  // namespace engine
