#pragma once

#include <vector>

#include "game/road/Path.h"

namespace RoadCreator {

// The rounded corner of a road: a quadratic Bezier from points[0] bent toward points[1] and
// ending at points[2], walked in small parameter steps that drop a point every `spacing` of
// distance walked. The distance left over after the last point is dropped, so points[2] is a
// point only when the walk lands on it.
class CurvePath final : public Path {
  public:
    CurvePath() = default;

    engine::Vector3 GetPointAtTime(float t) const override;
    void Create(std::vector<engine::Vector3> controlPoints, float spacing,
                float resolution) override;
    // Not clamped: outside 0..1 the parabola goes on.
    engine::Vector3 GetPointOnCurve(float t) const;

  protected:
    void CalculateEvenlySpacedPoints() override;

  private:
    engine::Vector3 EvaluateCurveDerivative(float t) const;

    engine::Vector3 previousPoints;
    float distanceSinceLastEvenPoint = 0.0f;
};

}  // namespace RoadCreator
