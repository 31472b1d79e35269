/*
 * Turns raw keyframe tracks into a clip ready for playback. The constructor takes each track in
 * turn, sorts its keys, normalizes its rotations and only then builds its sampler, so samplers are
 * made from ordered keys. Make wraps the same work in a shared pointer to const.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/services/Log.h"

namespace engine {

namespace {

// Drops keys at a time that is not a number: they cannot be placed anywhere on the clip.
template <class Key>
int SortKeys(std::vector<Key>& keys) {
    const size_t before = keys.size();
    // Has to come before the sort: NaN compares false with any time, which breaks the strict
    // ordering std::stable_sort relies on.
    std::erase_if(keys, [](const Key& k) { return std::isnan(k.time); });
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
    return static_cast<int>(before - keys.size());
}

}  // namespace

AnimationClip::AnimationClip(std::string name, float duration, bool loop, std::vector<Track> tracks)
    : name_(std::move(name)), duration_(duration), loop_(loop), tracks_(std::move(tracks)) {
    // Written as a negated >= so that NaN lands here together with the negatives.
    if (!(duration_ >= 0.0f) || std::isinf(duration_)) {
        Log::Error("animation clip '" + name_ + "' has a duration that is not a length; 0 is used");
        duration_ = 0.0f;
    }
    for (Track& track : tracks_) {
        int dropped = SortKeys(track.rotations) + SortKeys(track.positions);
        for (RotationKey& k : track.rotations)
            k.rotation = Normalize(k.rotation);
        if (dropped > 0) {
            Log::Error("animation clip '" + name_ + "': track '" + track.path + "' has " +
                       std::to_string(dropped) + " key(s) at no time; dropped");
        }
        samplers_.emplace_back(track);
    }
}

std::shared_ptr<const AnimationClip> AnimationClip::Make(std::string name, float duration,
                                                         bool loop, std::vector<Track> tracks) {
    return std::make_shared<const AnimationClip>(std::move(name), duration, loop,
                                                 std::move(tracks));
}

}  // namespace engine
