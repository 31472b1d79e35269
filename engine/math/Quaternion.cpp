#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/math/SameBits.h"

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
    return SameBits(up, Vector3::Up());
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
    if (IsUp(up)) {
        // With f finite, Cross(Up, f) is (f.z, 0, -f.x) but for the signs of its zeros, which
        // its squares cannot see: its length comes straight from f, a product sooner. An
        // infinite forward leaves f nothing but zeros and NaNs, and then both lengths fail
        // the test below.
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

#if defined(__SSE2__)
namespace {

// One double for each of two turns. Every function here does, lane by lane, the very
// operation LookRotation does on its own values, in the same order.
using D2 = __m128d;

D2 Add(D2 a, D2 b) {
    return _mm_add_pd(a, b);
}
D2 Sub(D2 a, D2 b) {
    return _mm_sub_pd(a, b);
}
D2 Mul(D2 a, D2 b) {
    return _mm_mul_pd(a, b);
}
D2 Div(D2 a, D2 b) {
    return _mm_div_pd(a, b);
}
D2 Both(double v) {
    return _mm_set1_pd(v);
}
// yes where the mask is set, no elsewhere: a choice of bits, no arithmetic.
D2 Pick(D2 mask, D2 yes, D2 no) {
    return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}

struct V3x2 {
    D2 x, y, z;
};
V3x2 Cross(V3x2 a, V3x2 b) {
    return {Sub(Mul(a.y, b.z), Mul(a.z, b.y)), Sub(Mul(a.z, b.x), Mul(a.x, b.z)),
            Sub(Mul(a.x, b.y), Mul(a.y, b.x))};
}
V3x2 Scaled(V3x2 v, D2 s) {
    return {Mul(v.x, s), Mul(v.y, s), Mul(v.z, s)};
}

Quaternion ToFloat(D2 xy, D2 zw) {
    Quaternion q;
    _mm_storeu_ps(&q.x, _mm_movelh_ps(_mm_cvtpd_ps(xy), _mm_cvtpd_ps(zw)));
    return q;
}

// LookRotation(a) and LookRotation(b), the usual up, along the way taken when forward is
// long enough and not along up. A lane off that way is worked out again alone.
void LookPair(Vector3 a, Vector3 b, Quaternion* out) {
    // Neither is NoDirection when both square lengths (in float, as Length has them) are
    // finite with roots past the threshold. A lane that overflowed goes the scalar way.
    const __m128 ax = _mm_setr_ps(a.x, b.x, 0.0f, 0.0f);
    const __m128 ay = _mm_setr_ps(a.y, b.y, 0.0f, 0.0f);
    const __m128 az = _mm_setr_ps(a.z, b.z, 0.0f, 0.0f);
    const __m128 n2 =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(ax, ax), _mm_mul_ps(ay, ay)), _mm_mul_ps(az, az));
    const __m128 directed =
        _mm_and_ps(_mm_cmple_ps(n2, _mm_set1_ps(std::numeric_limits<float>::max())),
                   _mm_cmpgt_ps(_mm_sqrt_ps(n2), _mm_set1_ps(kEpsilonNormalize)));

    const V3x2 v{_mm_setr_pd(a.x, b.x), _mm_setr_pd(a.y, b.y), _mm_setr_pd(a.z, b.z)};
    const D2 vv = Add(Add(Mul(v.x, v.x), Mul(v.y, v.y)), Mul(v.z, v.z));
    const D2 one = Both(1.0);
    const V3x2 f = Scaled(v, Div(one, _mm_sqrt_pd(vv)));
    const D2 zero = _mm_setzero_pd();
    // Cross({0, 1, 0}, f), the unit factors left out as the scalar form's are.
    const V3x2 right{Sub(f.z, Mul(zero, f.y)), Sub(Mul(zero, f.x), Mul(zero, f.z)),
                     Sub(Mul(zero, f.y), f.x)};
    const D2 length = _mm_sqrt_pd(Add(Mul(f.z, f.z), Mul(f.x, f.x)));
    const D2 epsilon = Both(kEpsilonNormalize);
    const D2 onPath = _mm_cmpgt_pd(length, epsilon);
    const V3x2 r = Scaled(right, Div(one, length));
    const V3x2 u = Cross(f, r);

    // FromBasis. With up along +y, u.y = f.z * r.x - f.x * r.z is never below zero and r.x
    // has the sign of f.z, so only two of its four cases can come up: the trace above zero,
    // or else u.y the largest. A lane in neither is left for the scalar path.
    const D2 trace = Add(Add(r.x, u.y), f.z);
    const D2 first = _mm_cmpgt_pd(trace, zero);
    const D2 xLargest = _mm_and_pd(_mm_cmpgt_pd(r.x, u.y), _mm_cmpgt_pd(r.x, f.z));
    const D2 yLargest = _mm_andnot_pd(xLargest, _mm_cmpgt_pd(u.y, f.z));
    const D2 onCase = _mm_or_pd(first, yLargest);
    const D2 s = Mul(Both(2.0), _mm_sqrt_pd(Pick(first, Add(trace, one),
                                                 Sub(Sub(Add(one, u.y), r.x), f.z))));
    const D2 t0 = Div(Pick(first, Sub(u.z, f.y), Add(u.x, r.y)), s);
    const D2 t1 = Div(Pick(first, Sub(f.x, r.z), Add(f.y, u.z)), s);
    const D2 t2 = Div(Pick(first, Sub(r.y, u.x), Sub(f.x, r.z)), s);
    const D2 quarter = Mul(Both(0.25), s);
    const D2 qx = t0;
    const D2 qy = Pick(first, t1, quarter);
    const D2 qz = Pick(first, t2, t1);
    const D2 qw = Pick(first, quarter, t2);

    // UnitOrIdentity.
    const D2 len =
        _mm_sqrt_pd(Add(Add(Add(Mul(qx, qx), Mul(qy, qy)), Mul(qz, qz)), Mul(qw, qw)));
    const D2 keep = _mm_cmpgt_pd(len, epsilon);
    const D2 x = Pick(keep, Div(qx, len), zero);
    const D2 y = Pick(keep, Div(qy, len), zero);
    const D2 z = Pick(keep, Div(qz, len), zero);
    const D2 w = Pick(keep, Div(qw, len), one);
    out[0] = ToFloat(_mm_unpacklo_pd(x, y), _mm_unpacklo_pd(z, w));
    out[1] = ToFloat(_mm_unpackhi_pd(x, y), _mm_unpackhi_pd(z, w));

    const int on = _mm_movemask_pd(_mm_and_pd(onPath, onCase)) & _mm_movemask_ps(directed);
    if (!(on & 1))
        out[0] = Quaternion::LookRotation(a);
    if (!(on & 2))
        out[1] = Quaternion::LookRotation(b);
}

}  // namespace
#endif

void Quaternion::LookRotations(std::span<const Vector3> forwards, std::span<Quaternion> out) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 1 < forwards.size(); i += 2)
        LookPair(forwards[i], forwards[i + 1], &out[i]);
#endif
    for (; i < forwards.size(); ++i)
        out[i] = LookRotation(forwards[i]);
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
