#include "engine/anim/detail/TrackSampler.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/anim/AnimationTrack.h"
#include "engine/anim/detail/PoseTargets.h"

namespace engine::detail {

namespace {

template <class Key>
void Times(const std::vector<Key>& keys, std::vector<float>& times) {
    for (size_t i = 1; i + 1 < keys.size(); ++i)
        times.push_back(keys[i].time);
}

// A single key is a pair of length 0 that goes nowhere.
template <class Key>
size_t Spans(const std::vector<Key>& keys) {
    return keys.size() > 1 ? keys.size() - 1 : keys.size();
}

template <class Key>
float InverseLength(const Key& a, const Key& b) {
    const float length = b.time - a.time;
    return length > 0 ? 1.0f / length : 0.0f;
}

bool IsZero(Quaternion q) {
    return SameBits(q, Quaternion{0, 0, 0, 0});
}
bool IsZero(Vector3 v) {
    return SameBits(v, Vector3{0, 0, 0});
}

bool SameFloats(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!SameBits(a[i], b[i]))
            return false;
    }
    return true;
}

template <class Spans>
void Timing(const Spans& spans, std::vector<float>& starts, std::vector<float>& inverseLengths) {
    for (const auto& s : spans) {
        starts.push_back(s.start);
        inverseLengths.push_back(s.inverseLength);
    }
}

}  // namespace

// Every span starts from the same value and goes nowhere (a difference of +0 everywhere), and
// its start and inverse length are finite, the start within kFixedRange. For a time within
// kFixedRange the fraction t of the span is then in 0..1 or a signed zero, never a NaN, and
// from + delta * t differs from from + delta * 1 only through the sign of a zero product: for
// a position only at t = -0, for a rotation only where the arc-corrected time comes out -0 or
// below, which for t above zero it never does (the correction is under a tenth of t). So the
// three samples below stand for every such time.
template <class Spans>
bool TrackSampler::Fixed(const Spans& spans) {
    if (spans.empty())
        return false;
    for (const auto& s : spans) {
        if (!SameBits(s.from, spans.front().from) || !IsZero(s.delta) ||
            !(std::abs(s.start) <= kFixedRange) || !std::isfinite(s.inverseLength)) {
            return false;
        }
    }
    const auto& s = spans.front();
    return SameBits(Blend(s, 0.0f), Blend(s, -0.0f)) && SameBits(Blend(s, 0.0f), Blend(s, 1.0f));
}

TrackSampler::TrackSampler(const Track& track) {
    const auto& r = track.rotations;
    Times(r, rotationTimes_);
    for (size_t i = 0; i < Spans(r); ++i) {
        const size_t next = std::min(i + 1, r.size() - 1);
        const Quaternion a = r[i].rotation;
        Quaternion b = r[next].rotation;
        float d = Dot(a, b);
        if (d < 0) {
            b = {-b.x, -b.y, -b.z, -b.w};
            d = -d;
        }
        const ArcCorrection k = ArcCorrectionFor(d);
        rotations_.push_back({a,
                              {b.x - a.x, b.y - a.y, b.z - a.z, b.w - a.w},
                              r[i].time,
                              InverseLength(r[i], r[next]),
                              k.a,
                              k.b});
    }
    const auto& p = track.positions;
    Times(p, positionTimes_);
    for (size_t i = 0; i < Spans(p); ++i) {
        const size_t next = std::min(i + 1, p.size() - 1);
        positions_.push_back({p[i].position, p[next].position - p[i].position, p[i].time,
                              InverseLength(p[i], p[next])});
    }
    rotationFixed_ = Fixed(rotations_);
    if (rotationFixed_)
        fixedRotation_ = Blend(rotations_.front(), 1.0f);
    positionFixed_ = Fixed(positions_);
    if (positionFixed_)
        fixedPosition_ = Blend(positions_.front(), 1.0f);
}

ClipSampler::ClipSampler(const std::vector<Track>& tracks,
                         const std::vector<TrackSampler>& samplers) {
    // Two tracks of one part may key one channel each (a turning arm and its held shoulder);
    // two keying the same channel must be sampled in order, the later one winning.
    for (size_t i = 0; i < tracks.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            const Track& a = tracks[i];
            const Track& b = tracks[j];
            ordered_ =
                ordered_ || (a.path == b.path && ((!a.rotations.empty() && !b.rotations.empty()) ||
                                                  (!a.positions.empty() && !b.positions.empty())));
        }
    }
    // Channels by group, in track order, before they are laid out group after group.
    struct Pending {
        Group group;
        std::vector<uint16_t> rotations;
        std::vector<uint16_t> positions;
    };
    std::vector<Pending> pending;
    const auto groupOf = [&pending](const std::vector<float>& times, const auto& spans) {
        Group g;
        g.times = times;
        Timing(spans, g.starts, g.inverseLengths);
        for (Pending& p : pending) {
            if (SameFloats(p.group.times, g.times) && SameFloats(p.group.starts, g.starts) &&
                SameFloats(p.group.inverseLengths, g.inverseLengths)) {
                return &p;
            }
        }
        pending.push_back({std::move(g), {}, {}});
        return &pending.back();
    };
    for (size_t i = 0; i < samplers.size(); ++i) {
        const TrackSampler& s = samplers[i];
        const auto track = static_cast<uint16_t>(i);
        if (s.rotationFixed_) {
            heldRotations_.push_back({track, s.fixedRotation_});
        } else if (s.hasRotation()) {
            groupOf(s.rotationTimes_, s.rotations_)->rotations.push_back(track);
        }
        if (s.positionFixed_) {
            heldPositions_.push_back({track, s.fixedPosition_});
        } else if (s.hasPosition()) {
            groupOf(s.positionTimes_, s.positions_)->positions.push_back(track);
        }
    }
    for (Pending& p : pending) {
        Group& g = p.group;
        g.firstRotation = static_cast<uint32_t>(rotations_.size());
        g.rotationCount = static_cast<uint32_t>(p.rotations.size());
        for (uint16_t track : p.rotations) {
            rotations_.push_back({track, static_cast<uint32_t>(rotationSpans_.size())});
            for (const TrackSampler::RotationSpan& s : samplers[track].rotations_)
                rotationSpans_.push_back({s.from, s.delta, s.ka, s.kb});
        }
        g.firstPosition = static_cast<uint32_t>(positions_.size());
        g.positionCount = static_cast<uint32_t>(p.positions.size());
        for (uint16_t track : p.positions) {
            positions_.push_back({track, static_cast<uint32_t>(positionSpans_.size())});
            for (const TrackSampler::PositionSpan& s : samplers[track].positions_)
                positionSpans_.push_back({s.from, s.delta});
        }
        groups_.push_back(std::move(g));
    }
    lastRotations_.resize(rotations_.size());
    lastPositions_.resize(positions_.size());
}

bool ClipSampler::Sample(const std::vector<uint16_t>& trackBindings, float time,
                         PoseValue* pose) const {
    if (ordered_ || !(std::abs(time) <= TrackSampler::kFixedRange))
        return false;
    const uint16_t* bindings = trackBindings.data();
    const uint32_t bits = std::bit_cast<uint32_t>(time);
    if (hasLast_ && bits == lastTime_) {
        for (size_t k = 0; k < rotations_.size(); ++k)
            pose[bindings[rotations_[k].track]].rotation = lastRotations_[k];
        for (size_t k = 0; k < positions_.size(); ++k)
            pose[bindings[positions_[k].track]].position = lastPositions_[k];
    } else {
        SampleMoving(bindings, time, pose);
        lastTime_ = bits;
        hasLast_ = true;
    }
    for (const Held<Quaternion>& h : heldRotations_)
        pose[bindings[h.track]].rotation = h.value;
    for (const Held<Vector3>& h : heldPositions_)
        pose[bindings[h.track]].position = h.value;
    return true;
}

void ClipSampler::SampleMoving(const uint16_t* bindings, float time, PoseValue* pose) const {
    Quaternion* lastRotations = lastRotations_.data();
    Vector3* lastPositions = lastPositions_.data();
    for (const Group& g : groups_) {
        const size_t span = TrackSampler::Span(g.times, time);
        // TrackSampler's own sums: the fraction, then ArcTime with what does not depend on
        // the channel's correction taken out.
        const float t = Clamp01((time - g.starts[span]) * g.inverseLengths[span]);
        const float m = t - 0.5f;
        const float c = t * m * (t - 1.0f);
        const Member* r = rotations_.data() + g.firstRotation;
        for (const Member* end = r + g.rotationCount; r != end; ++r) {
            const RotationSpan& s = rotationSpans_[r->spans + span];
            const float u = t + c * (s.ka * m * m + s.kb);
            pose[bindings[r->track]].rotation = *lastRotations++ = Along(s.from, s.delta, u);
        }
        const Member* p = positions_.data() + g.firstPosition;
        for (const Member* end = p + g.positionCount; p != end; ++p) {
            const PositionSpan& s = positionSpans_[p->spans + span];
            pose[bindings[p->track]].position = *lastPositions++ = s.from + s.delta * t;
        }
    }
}

}  // namespace engine::detail
