#include "engine/anim/detail/TrackSampler.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationTrack.h"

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

}  // namespace engine::detail
