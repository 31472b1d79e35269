#pragma once

#include <vector>

#include <cmath>
#include <cstddef>

#include "engine/anim/detail/PoseMath.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
struct Track;
}

namespace engine::detail {
struct PoseValue;
}

namespace engine::detail {

// A track made ready for sampling a thousand times a frame. Keys never change once a clip is
// made, so what blending between two keys needs is worked out here once per pair: the start
// and inverse length of the pair, the difference of the values, and for rotations the second
// key taken into the first one's hemisphere along with the arc correction for their angle
// (see ArcBlend). The key times are kept apart, to be counted without branches.
class TrackSampler {
  public:
    friend class ClipSampler;

    explicit TrackSampler(const Track& track);

    bool hasRotation() const { return !rotations_.empty(); }
    bool hasPosition() const { return !positions_.empty(); }
    // Keyed at one value throughout (see Fixed).
    bool rotationFixed() const { return rotationFixed_; }
    bool positionFixed() const { return positionFixed_; }
    // Before the first key the first value, after the last the last one. Inline: they are
    // the innermost loop of every animator.
    Quaternion Rotation(float time) const {
        if (rotationFixed_ && std::abs(time) <= kFixedRange)
            return fixedRotation_;
        const RotationSpan& s = rotations_[Span(rotationTimes_, time)];
        return Blend(s, Clamp01((time - s.start) * s.inverseLength));
    }
    Vector3 Position(float time) const {
        if (positionFixed_ && std::abs(time) <= kFixedRange)
            return fixedPosition_;
        const PositionSpan& s = positions_[Span(positionTimes_, time)];
        return Blend(s, Clamp01((time - s.start) * s.inverseLength));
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
    // t is the fraction of the span, 0..1 (or a NaN).
    static Quaternion Blend(const RotationSpan& s, float t) {
        return Along(s.from, s.delta, ArcTime(t, {s.ka, s.kb}));
    }
    static Vector3 Blend(const PositionSpan& s, float t) { return s.from + s.delta * t; }
    template <class Spans>
    static bool Fixed(const Spans& spans);

    // The times of the keys between the first and the last: the number of them at or before
    // a time is the index of the pair it falls in.
    std::vector<float> rotationTimes_;
    std::vector<RotationSpan> rotations_;
    std::vector<float> positionTimes_;
    std::vector<PositionSpan> positions_;
    // A channel whose keys are all one value samples to the same bits at every time of sane
    // size (see Fixed), so that value is worked out once: a held head, a shoulder that only
    // turns. A NaN, infinite or absurd time still takes the long way, which may answer
    // differently.
  public:
    static constexpr float kFixedRange = 1e30f;

  private:
    bool rotationFixed_ = false;
    bool positionFixed_ = false;
    Quaternion fixedRotation_;
    Vector3 fixedPosition_;
};

// Every track of a clip sampled at once, with the same arithmetic as each track's own
// TrackSampler. Channels keyed at the very same times (a stride's legs, arms and torso) fall in
// the same pair at the same fraction, so the pair is looked for and the fraction worked out once
// for all of them, along with the part of the arc correction that depends on the fraction
// alone. Held channels are copied. Built once with the clip, which never changes.
class ClipSampler {
  public:
    ClipSampler(const std::vector<Track>& tracks, const std::vector<TrackSampler>& samplers);
    // Overwrites in pose[trackBindings[track]] the channels the tracks key, sampled at `time`.
    // False, with nothing written, where the tracks must be sampled one by one in their own
    // order: a time not of sane size, or two tracks of one clip naming the same part.
    bool Sample(const std::vector<uint16_t>& trackBindings, float time, PoseValue* pose) const;

  private:
    // The channels that are not held, in group order, kept in lastRotations_/lastPositions_.
    void SampleMoving(const uint16_t* bindings, float time, PoseValue* pose) const;

    struct Group {
        // As a TrackSampler keeps them: the inner key times, and per pair its start and
        // inverse length.
        std::vector<float> times;
        std::vector<float> starts;
        std::vector<float> inverseLengths;
        uint32_t firstRotation = 0;
        uint32_t rotationCount = 0;
        uint32_t firstPosition = 0;
        uint32_t positionCount = 0;
    };
    // A channel of a group: its track and where its pairs begin in the span table.
    struct Member {
        uint16_t track = 0;
        uint32_t spans = 0;
    };
    struct RotationSpan {
        Quaternion from;
        Quaternion delta;
        float ka = 0;
        float kb = 0;
    };
    struct PositionSpan {
        Vector3 from;
        Vector3 delta;
    };
    template <class Value>
    struct Held {
        uint16_t track = 0;
        Value value;
    };

    std::vector<Group> groups_;
    std::vector<Member> rotations_;
    std::vector<Member> positions_;
    std::vector<RotationSpan> rotationSpans_;
    std::vector<PositionSpan> positionSpans_;
    std::vector<Held<Quaternion>> heldRotations_;
    std::vector<Held<Vector3>> heldPositions_;
    bool ordered_ = false;
    // What the last sample gave each moving channel (by its place in rotations_ and
    // positions_), and at what time. Guards that idle in step play one clip at the very same
    // time, one after another, so all but the first are handed the values again.
    mutable std::vector<Quaternion> lastRotations_;
    mutable std::vector<Vector3> lastPositions_;
    mutable uint32_t lastTime_ = 0;
    mutable bool hasLast_ = false;
};

}  // namespace engine::detail
