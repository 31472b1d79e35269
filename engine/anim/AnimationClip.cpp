/*
 * Builds an immutable animation clip from raw keys, repairing bad input instead of refusing it.
 * Make passes everything to the constructor, whose initialisers check the duration and order the
 * tracks before the samplers are built from them.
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
    std::erase_if(keys, [](const Key& k) { return std::isnan(k.time); });
    // NaN times had to go first: they compare false with everything, which breaks the ordering a
    // sort relies on. Keys sharing a time keep their given order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
    return static_cast<int>(before - keys.size());
}

float SaneDuration(const std::string& name, float duration) {
    // Written as a negation so that NaN fails it too; -1, NaN and infinity all become 0.
    if (!(duration >= 0.0f) || std::isinf(duration)) {
        Log::Error("animation clip '" + name + "' has a duration that is not a length; 0 is used");
        return 0.0f;
    }
    return duration;
}

std::vector<Track> SortedTracks(const std::string& name, std::vector<Track> tracks) {
    for (Track& track : tracks) {
        int dropped = SortKeys(track.rotations) + SortKeys(track.positions);
        for (RotationKey& k : track.rotations)
            k.rotation = Normalize(k.rotation);
        if (dropped > 0) {
            Log::Error("animation clip '" + name + "': track '" + track.path + "' has " +
                       std::to_string(dropped) + " key(s) at no time; dropped");
        }
    }
    return tracks;
}

}  // namespace

// Members initialise in declaration order, so name_ must be declared before duration_ and tracks_,
// and tracks_ before samplers_ and sampler_.
AnimationClip::AnimationClip(std::string name, float duration, bool loop, std::vector<Track> tracks)
    : name_(std::move(name)),
      duration_(SaneDuration(name_, duration)),
      loop_(loop),
      tracks_(SortedTracks(name_, std::move(tracks))),
      samplers_(tracks_.begin(), tracks_.end()),
      sampler_(tracks_, samplers_) {}

std::shared_ptr<const AnimationClip> AnimationClip::Make(std::string name, float duration,
                                                         bool loop, std::vector<Track> tracks) {
    return std::make_shared<const AnimationClip>(std::move(name), duration, loop,
                                                 std::move(tracks));
}

}  // namespace engine
