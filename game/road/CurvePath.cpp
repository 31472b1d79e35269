#include "game/road/CurvePath.h"

#include <cmath>
#include <limits>
#include <utility>

#if defined(__SSE__)
#include <xmmintrin.h>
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

// A block of curve samples in columns, with the length of the step that leads to each. The
// sums are Bezier's and engine::Distance's, term for term in the same order, so a sample comes
// out with the same bits either way.
struct Sample {
    float t[kBlock];
    float x[kBlock];
    float y[kBlock];
    float z[kBlock];
    float squared[kBlock];
    float length[kBlock];

    // `mayOverflow`: whether a step's square can overflow at all (see Steps below).
    void Fill(Vector3 p0, Vector3 p1, Vector3 p2, int first, int count, int n, Vector3 before,
              bool mayOverflow) {
        for (int k = 0; k < count; ++k) {
            t[k] = static_cast<float>(first + k) / static_cast<float>(n);
            const float a = 1.0f - t[k];
            const float w0 = a * a;
            const float w1 = (a + a) * t[k];
            const float w2 = t[k] * t[k];
            x[k] = p0.x * w0 + p1.x * w1 + p2.x * w2;
            y[k] = p0.y * w0 + p1.y * w1 + p2.y * w2;
            z[k] = p0.z * w0 + p1.z * w1 + p2.z * w2;
        }
        const Vector3 d0 = before - Vector3{x[0], y[0], z[0]};
        squared[0] = d0.x * d0.x + d0.y * d0.y + d0.z * d0.z;
        for (int k = 1; k < count; ++k) {
            const float dx = x[k - 1] - x[k];
            const float dy = y[k - 1] - y[k];
            const float dz = z[k - 1] - z[k];
            squared[k] = dx * dx + dy * dy + dz * dz;
        }
        SquareRoots(count);
        if (!mayOverflow)
            return;
        // engine::Distance takes another way where the squares overflow; so do we.
        for (int k = 0; k < count; ++k) {
            if (!(squared[k] <= std::numeric_limits<float>::max()))
                length[k] = engine::Distance(k == 0 ? before : At(k - 1), At(k));
        }
    }

    Vector3 At(int k) const { return {x[k], y[k], z[k]}; }

  private:
    void SquareRoots(int count) {
        int k = 0;
#if defined(__SSE__)
        // std::sqrt keeps its errno path, which stops the compiler from vectorizing it; the
        // packed root is the same correctly rounded value.
        for (; k + 4 <= count; k += 4)
            _mm_storeu_ps(length + k, _mm_sqrt_ps(_mm_loadu_ps(squared + k)));
#endif
        for (; k < count; ++k)
            length[k] = std::sqrt(squared[k]);
    }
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

// Adds the steps from `k` on to `walked` for as long as whole runs of eight stay below
// `spacing`, and returns where the first run that does not begins. The steps are never
// negative, so a sum that is below `spacing` after eight steps was below it after each of
// them: the sums are the one-by-one walk's, only compared less often. A run that reaches
// `spacing`, or meets a step that is not a number, is left to the walk.
int SkipShortRuns(const float* length, int k, int count, float spacing, float& walked) {
    for (; k + 8 <= count; k += 8) {
        float w = walked;
        w += length[k];
        w += length[k + 1];
        w += length[k + 2];
        w += length[k + 3];
        w += length[k + 4];
        w += length[k + 5];
        w += length[k + 6];
        w += length[k + 7];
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
            Vector3 previous = k == 0 ? before : block.At(k - 1);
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
