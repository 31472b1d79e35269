#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace RoadCreator {

// A sub-path of a road section, resampled into points that lie (about) `spacing` apart, each
// with a tangent. All positions are in the local space of the section that owns the path.
// A path is filled once by Create and only read afterwards.
class Path {
  public:
    virtual ~Path() = default;
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    // The point at parameter t of the path's own formula (not at a distance along it).
    virtual engine::Vector3 GetPointAtTime(float t) const = 0;

  protected:
    virtual void CalculateEvenlySpacedPoints() = 0;

  public:
    virtual void Create(std::vector<engine::Vector3> controlPoints, float spacing,
                        float resolution) = 0;

    const std::vector<engine::Vector3>& EvenlyPoints() const { return evenlySpacedPoints; }
    const std::vector<engine::Vector3>& Tangents() const { return tangents; }
    const std::vector<engine::Vector3>& Normals() const { return normals; }

    std::vector<engine::Vector3> points;

  protected:
    Path();

    // The number of steps a count in floating point asks for, rounded up. A step count that is
    // not a number, or absurdly large (from control points far beyond any road), is held to
    // what memory and an int can take instead of reaching an undefined conversion.
    static int StepCount(float steps);
    // Spacing and control points that can be walked at all: spacing positive and finite, every
    // control point finite.
    bool Walkable() const;

    float spacing;
    float resolution;
    std::vector<engine::Vector3> evenlySpacedPoints;
    std::vector<engine::Vector3> tangents;
    std::vector<engine::Vector3> normals;
};

}  // namespace RoadCreator
