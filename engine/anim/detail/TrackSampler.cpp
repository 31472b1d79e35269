#include "engine/anim/detail/TrackSampler.h"

#include <algorithm>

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

}  // namespace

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
}

}  // namespace engine::detail
