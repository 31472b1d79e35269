/*
 * Builds the tracks a clip is made from, converting Euler degrees at once so that a Track stores
 * rotations only as quaternions. The With functions return the track itself, so both channels can
 * be chained onto one path.
 */
#include "engine/anim/AnimationTrack.h"

namespace engine {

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
    // A second call replaces the earlier rotation keys; it does not append to them.
    rotations.clear();
    for (const EulerKey& k : keys)
        rotations.push_back({k.time, Quaternion::Euler(k.degrees)});
    return *this;
}

Track& Track::WithPosition(std::initializer_list<PositionKey> keys) {
    positions.assign(keys.begin(), keys.end());
    return *this;
}

}  // namespace engine
