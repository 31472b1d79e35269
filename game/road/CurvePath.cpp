#include "game/road/CurvePath.h"

#include <cmath>
#include <limits>
#include <utility>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif
// Level loads walk hundreds of thousands of corner samples; where the processor can, they are
// filled eight at a time. The bits are the same either way.
#if defined(__GNUC__) && defined(__x86_64__)
#define CURVE_WIDE_FILL 1
#include <immintrin.h>
#endif

namespace RoadCreator {

using engine::Vector3;

namespace {
// Beyond any real curve; keeps a walk with an absurdly small spacing from running for ever.
constexpr size_t kMaxPoints = 1 << 20;
// Below this a reflection plane has no direction worth the name (see the frames below).
constexpr float kDegenerate = 1e-12f;

inline Vector3 Bezier(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    const float a = 1.0f - t;
    return (a * a) * p0 + ((a + a) * t) * p1 + (t * t) * p2;
}

constexpr int kBlock = 64;

// Whether this processor runs the eight-wide block fill below.
bool HasWideFloats() {
#if defined(CURVE_WIDE_FILL)
    static const bool has = __builtin_cpu_supports("avx");
    return has;
#else
    return false;
#endif
}

// A block of curve samples in columns, with the length of the step that leads to each. The
// sums are Bezier's and engine::Distance's, term for term in the same order, so a sample comes
// out with the same bits either way. Entry 0 of the coordinates is the sample before the
// block, so every step is taken between neighbouring entries.
struct Sample {
    float t[kBlock];
    float x[kBlock + 1];
    float y[kBlock + 1];
    float z[kBlock + 1];
    float squared[kBlock];
    float length[kBlock];

    // `mayOverflow`: whether a step's square can overflow at all (see Steps below).
    void Fill(Vector3 p0, Vector3 p1, Vector3 p2, int first, int count, int n, Vector3 before,
              bool mayOverflow) {
        x[0] = before.x;
        y[0] = before.y;
        z[0] = before.z;
        int k = 0;
        if (!mayOverflow && HasWideFloats())
            k = FillWide(p0, p1, p2, first, count, n);
        for (int j = k; j < count; ++j) {
            t[j] = static_cast<float>(first + j) / static_cast<float>(n);
            const float a = 1.0f - t[j];
            const float w0 = a * a;
            const float w1 = (a + a) * t[j];
            const float w2 = t[j] * t[j];
            x[j + 1] = p0.x * w0 + p1.x * w1 + p2.x * w2;
            y[j + 1] = p0.y * w0 + p1.y * w1 + p2.y * w2;
            z[j + 1] = p0.z * w0 + p1.z * w1 + p2.z * w2;
        }
        for (int j = k; j < count; ++j) {
            const float dx = x[j] - x[j + 1];
            const float dy = y[j] - y[j + 1];
            const float dz = z[j] - z[j + 1];
            squared[j] = dx * dx + dy * dy + dz * dz;
        }
        SquareRoots(k, count);
        if (!mayOverflow)
            return;
        // engine::Distance takes another way where the squares overflow; so do we.
        for (int j = 0; j < count; ++j) {
            if (!(squared[j] <= std::numeric_limits<float>::max()))
                length[j] = engine::Distance(Before(j), At(j));
        }
    }

    Vector3 At(int k) const { return {x[k + 1], y[k + 1], z[k + 1]}; }
    Vector3 Before(int k) const { return {x[k], y[k], z[k]}; }

  private:
    void SquareRoots(int k, int count) {
#if defined(__SSE__)
        // std::sqrt keeps its errno path, which stops the compiler from vectorizing it; the
        // packed root is the same correctly rounded value.
        for (; k + 4 <= count; k += 4)
            _mm_storeu_ps(length + k, _mm_sqrt_ps(_mm_loadu_ps(squared + k)));
#endif
        for (; k < count; ++k)
            length[k] = std::sqrt(squared[k]);
    }

#if defined(CURVE_WIDE_FILL)
    // Fills eight samples at a time, with the same roundings in the same order as the
    // scalar sums (no fused multiply-add: the target leaves it out). The sample numbers stay
    // below 2^24, so counting them up in floats is exact. Returns how many samples it made.
    __attribute__((target("avx"))) int FillWide(Vector3 p0, Vector3 p1, Vector3 p2, int first,
                                                int count, int n) {
        const __m256 one = _mm256_set1_ps(1.0f);
        const __m256 steps = _mm256_set1_ps(static_cast<float>(n));
        const __m256 eight = _mm256_set1_ps(8.0f);
        const __m256 x0 = _mm256_set1_ps(p0.x), x1 = _mm256_set1_ps(p1.x),
                     x2 = _mm256_set1_ps(p2.x);
        const __m256 y0 = _mm256_set1_ps(p0.y), y1 = _mm256_set1_ps(p1.y),
                     y2 = _mm256_set1_ps(p2.y);
        const __m256 z0 = _mm256_set1_ps(p0.z), z1 = _mm256_set1_ps(p1.z),
                     z2 = _mm256_set1_ps(p2.z);
        const float f = static_cast<float>(first);
        __m256 number = _mm256_setr_ps(f, f + 1.0f, f + 2.0f, f + 3.0f, f + 4.0f, f + 5.0f,
                                       f + 6.0f, f + 7.0f);
        int k = 0;
        for (; k + 8 <= count; k += 8) {
            const __m256 tk = _mm256_div_ps(number, steps);
            number = _mm256_add_ps(number, eight);
            const __m256 a = _mm256_sub_ps(one, tk);
            const __m256 w0 = _mm256_mul_ps(a, a);
            const __m256 w1 = _mm256_mul_ps(_mm256_add_ps(a, a), tk);
            const __m256 w2 = _mm256_mul_ps(tk, tk);
            _mm256_storeu_ps(t + k, tk);
            _mm256_storeu_ps(x + k + 1, Weighted(x0, x1, x2, w0, w1, w2));
            _mm256_storeu_ps(y + k + 1, Weighted(y0, y1, y2, w0, w1, w2));
            _mm256_storeu_ps(z + k + 1, Weighted(z0, z1, z2, w0, w1, w2));
        }
        for (int j = 0; j < k; j += 8) {
            const __m256 dx = _mm256_sub_ps(_mm256_loadu_ps(x + j), _mm256_loadu_ps(x + j + 1));
            const __m256 dy = _mm256_sub_ps(_mm256_loadu_ps(y + j), _mm256_loadu_ps(y + j + 1));
            const __m256 dz = _mm256_sub_ps(_mm256_loadu_ps(z + j), _mm256_loadu_ps(z + j + 1));
            const __m256 sq = _mm256_add_ps(
                _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)),
                _mm256_mul_ps(dz, dz));
            _mm256_storeu_ps(length + j, _mm256_sqrt_ps(sq));
        }
        return k;
    }

    __attribute__((target("avx"))) static __m256 Weighted(__m256 c0, __m256 c1, __m256 c2,
                                                          __m256 w0, __m256 w1, __m256 w2) {
        return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(c0, w0), _mm256_mul_ps(c1, w1)),
                             _mm256_mul_ps(c2, w2));
    }
#endif
};
// Whether the square of a step between two samples can overflow. Every sample lies within
// the sum of the control points' magnitudes, so with all coordinates below 1e18 a step's
// square stays below 12 * (3e18)^2, far under the largest float.
bool StepsMayOverflow(Vector3 p0, Vector3 p1, Vector3 p2) {
    constexpr float kSafe = 1e18f;
    for (const Vector3& p : {p0, p1, p2}) {
        if (!(std::fabs(p.x) < kSafe && std::fabs(p.y) < kSafe && std::fabs(p.z) < kSafe))
            return true;
    }
    return false;
}

// Adds eight steps from `k` on to `w`.
inline void AddRun(const float* length, int k, float& w) {
    w += length[k];
    w += length[k + 1];
    w += length[k + 2];
    w += length[k + 3];
    w += length[k + 4];
    w += length[k + 5];
    w += length[k + 6];
    w += length[k + 7];
}

// Adds the steps from `k` on to `walked` for as long as whole runs of eight stay below
// `spacing`, and returns where the first run that does not begins. The steps are never
// negative, so a sum that is below `spacing` after a run was below it after each of its
// steps: the sums are the one-by-one walk's, only compared less often. A run that reaches
// `spacing`, or meets a step that is not a number, is left to the walk. Most blocks place no
// point at all, so all their runs are tried together first.
int SkipShortRuns(const float* length, int k, int count, float spacing, float& walked) {
    if (k + 16 <= count) {
        float w = walked;
        int j = k;
        for (; j + 8 <= count; j += 8)
            AddRun(length, j, w);
        if (w < spacing) {
            walked = w;
            return j;
        }
    }
    for (; k + 8 <= count; k += 8) {
        float w = walked;
        AddRun(length, k, w);
        if (!(w < spacing))
            return k;
        walked = w;
    }
    return k;
}

}  // namespace

Vector3 CurvePath::GetPointAtTime(float t) const {
    return GetPointOnCurve(t);
}

void CurvePath::Create(std::vector<Vector3> controlPoints, float spacing_, float resolution_) {
    points = std::move(controlPoints);
    spacing = spacing_;
    resolution = resolution_;
    CalculateEvenlySpacedPoints();
}

Vector3 CurvePath::GetPointOnCurve(float t) const {
    if (points.size() < 3)
        return points.empty() ? Vector3{} : points[0];
    return Bezier(points[0], points[1], points[2], t);
}

Vector3 CurvePath::EvaluateCurveDerivative(float t) const {
    const float a = 1.0f - t;
    return (a + a) * (points[1] - points[0]) + (t + t) * (points[2] - points[1]);
}

void CurvePath::CalculateEvenlySpacedPoints() {
    if (points.size() < 3)
        return;
    const Vector3 Y = Vector3::Up();
    const Vector3 p0 = points[0];
    const Vector3 p1 = points[1];
    const Vector3 p2 = points[2];

    evenlySpacedPoints = std::vector<Vector3>{p0};
    tangents = std::vector<Vector3>{EvaluateCurveDerivative(0.0f)};
    normals.push_back(Y);
    previousPoints = p0;
    distanceSinceLastEvenPoint = 0.0f;

    // The plain sum, not the mean: the count depends on where the corner lies in the section.
    const Vector3 S = p0 + p1 + p2;
    const int n =
        Walkable()
            ? StepCount((engine::Distance(p0, S) + engine::Distance(p2, S)) * resolution * 10.0f)
            : 0;
    // Corners far from the section's origin take hundreds of thousands of samples, so the
    // samples and the steps between them are worked out a block at a time in plain loops the
    // compiler can vectorize, and between the rare points the walk only adds up the steps.
    // That is the one-by-one walk exactly: each sample's step starts from the sample before
    // it, because the walk goes back to the sample whatever points it placed on the way.
    Sample block;
    Vector3 before = p0;
    float walked = 0.0f;
    size_t placed = evenlySpacedPoints.size();
    const bool mayOverflow = StepsMayOverflow(p0, p1, p2);
    for (int first = 1; first <= n && placed < kMaxPoints; first += kBlock) {
        const int count = n - first + 1 < kBlock ? n - first + 1 : kBlock;
        block.Fill(p0, p1, p2, first, count, n, before, mayOverflow);
        for (int k = 0; k < count && placed < kMaxPoints; ++k) {
            k = SkipShortRuns(block.length, k, count, spacing, walked);
            if (k == count)
                break;
            walked += block.length[k];
            if (!(walked >= spacing))
                continue;
            const Vector3 q = block.At(k);
            Vector3 previous = block.Before(k);
            while (walked >= spacing && placed < kMaxPoints) {
                const float overshoot = walked - spacing;
                const Vector3 e = q + engine::Normalize(previous - q) * overshoot;
                evenlySpacedPoints.push_back(e);
                tangents.push_back(
                    engine::Normalize(EvaluateCurveDerivative(block.t[k] + overshoot / spacing)));
                ++placed;
                previous = e;
                walked = overshoot;
            }
        }
        before = block.At(count - 1);
    }
    previousPoints = before;
    distanceSinceLastEvenPoint = walked;

    // Rotation-minimizing frames by double reflection. Where two points coincide or the tangent
    // already is the reflected one, a reflection plane has no direction: that step carries the
    // reference over unchanged instead of dividing by zero and leaving NaN in every later frame.
    Vector3 r = Y;
    normals.reserve(normals.size() + evenlySpacedPoints.size());
    for (size_t k = 0; k < evenlySpacedPoints.size(); ++k) {
        const Vector3 T = tangents[k];
        if (k > 0) {
            const Vector3 w1 = evenlySpacedPoints[k] - evenlySpacedPoints[k - 1];
            const float c1 = engine::Dot(w1, w1);
            if (c1 > kDegenerate) {
                const Vector3 rL = r - ((2.0f * w1) / c1) * engine::Dot(w1, r);
                const Vector3 tL =
                    tangents[k - 1] - ((2.0f * w1) / c1) * engine::Dot(w1, tangents[k - 1]);
                const Vector3 w2 = T - tL;
                const float c2 = engine::Dot(w2, w2);
                if (c2 > kDegenerate)
                    r = rL - ((2.0f * w2) / c2) * engine::Dot(w2, rL);
            }
        }
        normals.push_back(engine::Normalize(engine::Cross(r, T)));
    }
}

}  // namespace RoadCreator
