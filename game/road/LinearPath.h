#pragma once

#include <vector>

#include "game/road/Path.h"

namespace RoadCreator {

// A straight sub-path from points[0] to points[1], cut into equal steps of at most `spacing`.
class LinearPath final : public Path {
  public:
    LinearPath() = default;

    // Outside 0..1 the line is extended past its ends.
    engine::Vector3 GetPointAtTime(float t) const override;
    void Create(std::vector<engine::Vector3> controlPoints, float spacing,
                float resolution) override;

  protected:
    void CalculateEvenlySpacedPoints() override;
};

}  // namespace RoadCreator
