#pragma once

#include <vector>

#include "engine/anim/detail/PoseMath.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
struct Track;
}

namespace engine::detail {

// A track made ready for sampling a thousand times a frame. Keys never change once a clip is
// made, so what blending between two keys needs is worked out here once per pair: the start
// and inverse length of the pair, the difference of the values, and for rotations the second
// key taken into the first one's hemisphere along with the arc correction for their angle
// (see ArcBlend). The key times are kept apart, to be counted without branches.
class TrackSampler {
  public:
    explicit TrackSampler(const Track& track);

    bool hasRotation() const { return !rotations_.empty(); }
    bool hasPosition() const { return !positions_.empty(); }
    // Before the first key the first value, after the last the last one. Inline: they are
    // the innermost loop of every animator.
    Quaternion Rotation(float time) const {
        const RotationSpan& s = rotations_[Span(rotationTimes_, time)];
        const float t = Clamp01((time - s.start) * s.inverseLength);
        const float u = ArcTime(t, {s.ka, s.kb});
        return NormalizeNear({s.from.x + s.delta.x * u, s.from.y + s.delta.y * u,
                              s.from.z + s.delta.z * u, s.from.w + s.delta.w * u},
                             s.from);
    }
    Vector3 Position(float time) const {
        const PositionSpan& s = positions_[Span(positionTimes_, time)];
        return s.from + s.delta * Clamp01((time - s.start) * s.inverseLength);
    }

  private:
    struct RotationSpan {
        Quaternion from;
        Quaternion delta;
        float start = 0;
        float inverseLength = 0;
        float ka = 0;
        float kb = 0;
    };
    struct PositionSpan {
        Vector3 from;
        Vector3 delta;
        float start = 0;
        float inverseLength = 0;
    };

    static size_t Span(const std::vector<float>& times, float t) {
        size_t i = 0;
        for (float k : times)
            i += k <= t ? 1 : 0;
        return i;
    }

    // The times of the keys between the first and the last: the number of them at or before
    // a time is the index of the pair it falls in.
    std::vector<float> rotationTimes_;
    std::vector<RotationSpan> rotations_;
    std::vector<float> positionTimes_;
    std::vector<PositionSpan> positions_;
};

}  // namespace engine::detail
