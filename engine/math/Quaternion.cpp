#include "engine/math/Quaternion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {

// The awkward cases here (near-parallel look directions, near-opposite from/to, angles near
// the Euler gimbal) lose digits in float; working in double keeps the float results exact to
// their last bit or two, and none of these run often enough for the cost to show.
namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kRad2DegD = 180.0 / kPiD;

struct V3 {
    double x, y, z;
};
struct Q4 {
    double x, y, z, w;
};

V3 ToV3(Vector3 v) {
    return {v.x, v.y, v.z};
}
V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Length(V3 v) {
    return std::sqrt(Dot(v, v));
}
V3 Scaled(V3 v, double s) {
    return {v.x * s, v.y * s, v.z * s};
}
V3 Sub(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
// Re-normalizes a direction already known to be long enough.
V3 Unit(V3 v) {
    return Scaled(v, 1.0 / Length(v));
}

Q4 ToQ4(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
double Dot(Q4 a, Q4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
Q4 Mul(Q4 a, Q4 b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
Q4 Conjugate(Q4 q) {
    return {-q.x, -q.y, -q.z, q.w};
}

#if defined(__SSE2__)
// Each lane of a packed division is rounded exactly as the lone division would be, so two of
// them side by side give the same bits in about the time of one.
struct Two {
    double a, b;
};
Two Over(double a, double b, double s) {
    const __m128d q = _mm_div_pd(_mm_setr_pd(a, b), _mm_set1_pd(s));
    return {_mm_cvtsd_f64(q), _mm_cvtsd_f64(_mm_unpackhi_pd(q, q))};
}
#endif

// q / s, lane by lane.
Q4 Over(Q4 q, double s) {
#if defined(__SSE2__)
    const Two xy = Over(q.x, q.y, s);
    const Two zw = Over(q.z, q.w, s);
    return {xy.a, xy.b, zw.a, zw.b};
#else
    return {q.x / s, q.y / s, q.z / s, q.w / s};
#endif
}

// {a / s, b / s, c / s}, the same way.
V3 Over(double a, double b, double c, double s) {
#if defined(__SSE2__)
    const Two ab = Over(a, b, s);
    return {ab.a, ab.b, c / s};
#else
    return {a / s, b / s, c / s};
#endif
}

Q4 UnitOrIdentity(Q4 q) {
    const double len = std::sqrt(Dot(q, q));
    if (!(len > kEpsilonNormalize))
        return {0, 0, 0, 1};
    return Over(q, len);
}

Quaternion ToFloat(Q4 q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
            static_cast<float>(q.w)};
}

struct SinCos {
    double s, c;
};

// Sine and cosine of half the turn. Reducing by 720 degrees first is exact and keeps the sign
// of the quaternion, so Euler(x + 720, ...) gives the very same quaternion as Euler(x, ...).
// Whole half turns are given exactly, so a turn of 180 or 360 has no stray 1e-16 components.
SinCos HalfTurn(float degrees) {
    // The most common turn of all, which the reduction would leave at (plus or minus) zero.
    if (degrees == 0.0f)
        return {0, 1};
    const double half = std::remainder(static_cast<double>(degrees), 720.0) * 0.5;
    if (half == 0)
        return {0, 1};
    if (half == 90)
        return {1, 0};
    if (half == -90)
        return {-1, 0};
    if (half == 180 || half == -180)
        return {0, -1};
    const double radians = half * (kPiD / 180.0);
    return {std::sin(radians), std::cos(radians)};
}

// The rotation whose matrix has the orthonormal columns r, u, f.
Q4 FromBasis(V3 r, V3 u, V3 f) {
    const double trace = r.x + u.y + f.z;
    Q4 q;
    if (trace > 0) {
        const double s = 2.0 * std::sqrt(trace + 1.0);
        const V3 t = Over(u.z - f.y, f.x - r.z, r.y - u.x, s);
        q = {t.x, t.y, t.z, 0.25 * s};
    } else if (r.x > u.y && r.x > f.z) {
        const double s = 2.0 * std::sqrt(1.0 + r.x - u.y - f.z);
        const V3 t = Over(u.x + r.y, f.x + r.z, u.z - f.y, s);
        q = {0.25 * s, t.x, t.y, t.z};
    } else if (u.y > f.z) {
        const double s = 2.0 * std::sqrt(1.0 + u.y - r.x - f.z);
        const V3 t = Over(u.x + r.y, f.y + u.z, f.x - r.z, s);
        q = {t.x, 0.25 * s, t.y, t.z};
    } else {
        const double s = 2.0 * std::sqrt(1.0 + f.z - r.x - u.y);
        const V3 t = Over(f.x + r.z, f.y + u.z, r.y - u.x, s);
        q = {t.x, t.y, 0.25 * s, t.z};
    }
    return UnitOrIdentity(q);
}

// from and to are unit length.
Q4 FromTo(V3 from, V3 to) {
    const V3 c = Cross(from, to);
    const double d = Dot(from, to);
    const double s2 = Dot(c, c);
    if (s2 < 1e-28) {
        if (d > 0)
            return {0, 0, 0, 1};
        // Half a circle: any axis at right angles to from will do; up keeps the horizon level
        // for horizontal vectors, and right covers from pointing straight up or down.
        const V3 hint = std::fabs(from.y) < 0.9 ? V3{0, 1, 0} : V3{1, 0, 0};
        const V3 axis = Unit(Sub(hint, Scaled(from, Dot(hint, from))));
        return {axis.x, axis.y, axis.z, 0};
    }
    // w is 1 + d, which cancels badly when from and to are nearly opposite; since
    // (1 + d)(1 - d) = |c|^2 the other form is exact there.
    const double w = d >= 0 ? 1.0 + d : s2 / (1.0 - d);
    return UnitOrIdentity({c.x, c.y, c.z, w});
}

double Wrap360(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0)
        r += 360.0;
    return r + 0.0;  // no negative zero
}

float ToDegrees360(double radians) {
    const float f = static_cast<float>(Wrap360(radians * kRad2DegD));
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    const SinCos hx = HalfTurn(x);
    const SinCos hy = HalfTurn(y);
    const SinCos hz = HalfTurn(z);
    // qY * qX * qZ multiplied out.
    return ToFloat(
        {hy.c * hx.s * hz.c + hy.s * hx.c * hz.s, hy.s * hx.c * hz.c - hy.c * hx.s * hz.s,
         hy.c * hx.c * hz.s - hy.s * hx.s * hz.c, hy.c * hx.c * hz.c + hy.s * hx.s * hz.s});
}

Vector3 Quaternion::EulerAngles() const {
    const Q4 q = UnitOrIdentity(ToQ4(*this));
    // Entries of the rotation matrix R = Ry * Rx * Rz that the angles are read from.
    const double r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    const double r02 = 2 * (q.x * q.z + q.w * q.y);
    const double r10 = 2 * (q.x * q.y + q.w * q.z);
    const double r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    const double r12 = 2 * (q.y * q.z - q.w * q.x);
    const double r20 = 2 * (q.x * q.z - q.w * q.y);
    const double r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    // cos x from a length rather than sin x from asin, which is ill-conditioned near 90.
    const double cosX = std::sqrt(r10 * r10 + r11 * r11);
    double ax = std::atan2(-r12, cosX);
    double ay;
    double az;
    // Within about 6e-5 degrees of straight up or down the y and z turns cannot be told apart
    // in float input, so the whole turn goes to y. Snapping x costs at most 1e-6 radians.
    if (cosX > 1e-6) {
        ay = std::atan2(r02, r22);
        az = std::atan2(r10, r11);
    } else {
        ax = std::copysign(kPiD / 2, -r12);
        ay = std::atan2(-r20, r00);
        az = 0;
    }
    return {ToDegrees360(ax), ToDegrees360(ay), ToDegrees360(az)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = Normalize(axis);
    if (n == Vector3{})
        return Identity();
    const V3 a = Unit(ToV3(n));
    const SinCos h = HalfTurn(degrees);
    return ToFloat({a.x * h.s, a.y * h.s, a.z * h.s, h.c});
}

namespace {

// Normalize(v) == Vector3{} without the three divisions: past the length test the quotient
// can only be all zero when the length itself overflowed to infinity.
bool NoDirection(Vector3 v) {
    const float len = Length(v);
    if (!(len > kEpsilonNormalize))
        return true;
    return std::isinf(len) && v / len == Vector3{};
}

// The up almost every caller passes, which is its own normalized form.
bool IsUp(Vector3 up) {
    const Vector3 yes = Vector3::Up();
    return std::bit_cast<uint32_t>(up.x) == std::bit_cast<uint32_t>(yes.x) &&
           std::bit_cast<uint32_t>(up.y) == std::bit_cast<uint32_t>(yes.y) &&
           std::bit_cast<uint32_t>(up.z) == std::bit_cast<uint32_t>(yes.z);
}

}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    if (NoDirection(forward))
        return Identity();
    const V3 v = ToV3(forward);
    const double vv = Dot(v, v);
    const V3 f = Scaled(v, 1.0 / std::sqrt(vv));
    V3 right;
    double length;
    if (IsUp(up) && std::isfinite(vv)) {
        // With f finite, Cross(Up, f) is (f.z, 0, -f.x) but for the signs of its zeros, which
        // its squares cannot see: its length comes straight from f, a product sooner.
        right = Cross({0, 1, 0}, f);
        length = std::sqrt(f.z * f.z + f.x * f.x);
    } else {
        right = Cross(ToV3(Normalize(up)), f);
        length = Length(right);
    }
    if (!(length > kEpsilonNormalize))
        return ToFloat(FromTo({0, 0, 1}, f));
    const V3 r = Scaled(right, 1.0 / length);
    return ToFloat(FromBasis(r, Cross(f, r), f));
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    if (Normalize(from) == Vector3{} || Normalize(to) == Vector3{})
        return Identity();
    return ToFloat(FromTo(Unit(ToV3(from)), Unit(ToV3(to))));
}

float Angle(Quaternion a, Quaternion b) {
    const Q4 d = Mul(Conjugate(ToQ4(a)), ToQ4(b));
    const double v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return static_cast<float>(2.0 * std::atan2(v, std::fabs(d.w)) * kRad2DegD);
}

Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    const Q4 p = UnitOrIdentity(ToQ4(a));
    Q4 q = UnitOrIdentity(ToQ4(b));
    if (Dot(p, q) < 0)
        q = {-q.x, -q.y, -q.z, -q.w};
    const Q4 diff{p.x - q.x, p.y - q.y, p.z - q.z, p.w - q.w};
    const Q4 sum{p.x + q.x, p.y + q.y, p.z + q.z, p.w + q.w};
    const double apart = std::sqrt(Dot(diff, diff));
    const double together = std::sqrt(Dot(sum, sum));
    double s0 = 1.0 - t;
    double s1 = t;
    // Below 1e-6 the straight line and the arc agree to double precision. The angle is read
    // only above that, and since atan2(a, b) <= a / b, a pair this close is below it for sure.
    const double theta = apart <= 1e-7 * together ? 0.0 : 2.0 * std::atan2(apart, together);
    if (theta > 1e-6) {
        const double sinTheta = std::sin(theta);
        s0 = std::sin((1.0 - t) * theta) / sinTheta;
        s1 = std::sin(t * theta) / sinTheta;
    }
    return ToFloat(UnitOrIdentity(
        {s0 * p.x + s1 * q.x, s0 * p.y + s1 * q.y, s0 * p.z + s1 * q.z, s0 * p.w + s1 * q.w}));
}

Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f || maxDegrees >= angle)
        return to;
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

}  // namespace engine
