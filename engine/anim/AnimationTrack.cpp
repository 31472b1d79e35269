#include "engine/anim/AnimationTrack.h"

#include <algorithm>

#include "engine/anim/detail/PoseMath.h"

namespace engine {

namespace {

// Index of the first key later than t, clamped to [1, size - 1]: the key pair around t.
// Tracks hold a handful of keys, where a straight scan beats a binary search.
template <class Key>
size_t UpperKey(const std::vector<Key>& keys, float t) {
    size_t i = 1;
    while (i + 1 < keys.size() && keys[i].time <= t) ++i;
    return i;
}

template <class Key>
float Fraction(const Key& a, const Key& b, float t) {
    const float span = b.time - a.time;
    return span > 0.0f ? Clamp01((t - a.time) / span) : 1.0f;
}

}  // namespace

Track Track::Rotation(std::string path, std::initializer_list<EulerKey> keys) {
    Track track;
    track.path = std::move(path);
    track.WithRotation(keys);
    return track;
}

Track Track::Quaternions(std::string path, std::initializer_list<RotationKey> keys) {
    Track track;
    track.path = std::move(path);
    track.rotations.assign(keys.begin(), keys.end());
    return track;
}

Track Track::Position(std::string path, std::initializer_list<PositionKey> keys) {
    Track track;
    track.path = std::move(path);
    track.WithPosition(keys);
    return track;
}

Track& Track::WithRotation(std::initializer_list<EulerKey> keys) {
    rotations.clear();
    for (const EulerKey& k : keys) rotations.push_back({k.time, Quaternion::Euler(k.degrees)});
    return *this;
}

Track& Track::WithPosition(std::initializer_list<PositionKey> keys) {
    positions.assign(keys.begin(), keys.end());
    return *this;
}

Quaternion Track::SampleRotation(float time) const {
    if (rotations.size() == 1 || time <= rotations.front().time) return rotations.front().rotation;
    const size_t i = UpperKey(rotations, time);
    const RotationKey& a = rotations[i - 1];
    const RotationKey& b = rotations[i];
    return detail::ArcBlend(a.rotation, b.rotation, Fraction(a, b, time));
}

Vector3 Track::SamplePosition(float time) const {
    if (positions.size() == 1 || time <= positions.front().time) return positions.front().position;
    const size_t i = UpperKey(positions, time);
    const PositionKey& a = positions[i - 1];
    const PositionKey& b = positions[i];
    return Lerp(a.position, b.position, Fraction(a, b, time));
}

}  // namespace engine
