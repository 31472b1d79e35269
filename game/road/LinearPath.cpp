/*
 * Cuts a straight line into equal steps, with a point, tangent and normal for each; Create stores
 * its arguments and fills the lists, so it must run before they are read.
 */
#include "game/road/LinearPath.h"

#include <utility>

namespace RoadCreator {

using engine::Vector3;

Vector3 LinearPath::GetPointAtTime(float t) const {
    if (points.size() < 2)
        return points.empty() ? Vector3{} : points[0];
    return points[0] + (points[1] - points[0]) * t;
}

void LinearPath::Create(std::vector<Vector3> controlPoints, float spacing_, float resolution_) {
    points = std::move(controlPoints);
    spacing = spacing_;
    resolution = resolution_;
    CalculateEvenlySpacedPoints();
}

void LinearPath::CalculateEvenlySpacedPoints() {
    // Only a road section makes these, always with two points; anything less has no line.
    if (points.size() < 2)
        return;
    const Vector3 Y = Vector3::Up();
    const Vector3 p0 = points[0];
    const Vector3 p1 = points[1];
    evenlySpacedPoints = std::vector<Vector3>{p0};
    const Vector3 u = engine::Normalize(p1 - p0);
    tangents.push_back(u);
    normals.push_back(Y);

    // A length of 8.2 at spacing 0.5 asks for 16.4 steps, rounded up to 17 of about 0.48. With 0
    // steps only p0 is left.
    const int n = Walkable() ? StepCount(engine::Distance(p0, p1) / spacing) : 0;
    evenlySpacedPoints.reserve(static_cast<size_t>(n) + 1);
    tangents.reserve(tangents.size() + static_cast<size_t>(n));
    normals.reserve(normals.size() + static_cast<size_t>(n));
    // Square to the line, on the side of Up: along z it comes out as (0, 1, 0).
    const Vector3 normal =
        -engine::Normalize(engine::Cross(u, engine::Normalize(engine::Cross(u, Y))));
    for (int i = 1; i <= n; ++i) {
        evenlySpacedPoints.push_back(
            engine::Lerp(p0, p1, static_cast<float>(i) / static_cast<float>(n)));
        tangents.push_back(u);
        normals.push_back(normal);
    }
}

}  // namespace RoadCreator
