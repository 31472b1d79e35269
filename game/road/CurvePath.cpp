#include "game/road/CurvePath.h"

#include <utility>

namespace RoadCreator {

using engine::Vector3;

namespace {
// Beyond any real curve; keeps a walk with an absurdly small spacing from running for ever.
constexpr size_t kMaxPoints = 1 << 20;
// Below this a reflection plane has no direction worth the name (see the frames below).
constexpr float kDegenerate = 1e-12f;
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
    const float a = 1.0f - t;
    return (a * a) * points[0] + ((a + a) * t) * points[1] + (t * t) * points[2];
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
    const int n = Walkable() ? StepCount((engine::Distance(p0, S) + engine::Distance(p2, S)) *
                                         resolution * 10.0f)
                             : 0;
    for (int i = 1; i <= n && evenlySpacedPoints.size() < kMaxPoints; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const Vector3 q = GetPointOnCurve(t);
        distanceSinceLastEvenPoint += engine::Distance(previousPoints, q);
        while (distanceSinceLastEvenPoint >= spacing && evenlySpacedPoints.size() < kMaxPoints) {
            const float overshoot = distanceSinceLastEvenPoint - spacing;
            const Vector3 e = q + engine::Normalize(previousPoints - q) * overshoot;
            evenlySpacedPoints.push_back(e);
            tangents.push_back(engine::Normalize(EvaluateCurveDerivative(t + overshoot / spacing)));
            previousPoints = e;
            distanceSinceLastEvenPoint = overshoot;
        }
        previousPoints = q;
    }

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
