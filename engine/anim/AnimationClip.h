#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationTrack.h"
#include "engine/anim/detail/TrackSampler.h"

namespace engine {

// A keyframed motion of a figure, shared by every animator and clip player that plays it and
// never changed after it is made.
class AnimationClip {
  public:
    // Puts the keys of every track in time order and normalizes rotations. A negative or
    // non-finite duration is logged and taken as 0; a clip of no length holds its first pose.
    AnimationClip(std::string name, float duration, bool loop, std::vector<Track> tracks);

    static std::shared_ptr<const AnimationClip> Make(std::string name, float duration, bool loop,
                                                     std::vector<Track> tracks);

    const std::string& name() const { return name_; }
    float duration() const { return duration_; }
    bool loop() const { return loop_; }
    const std::vector<Track>& tracks() const { return tracks_; }
    // One per track, in the same order.
    const std::vector<detail::TrackSampler>& samplers() const { return samplers_; }
    const detail::ClipSampler& sampler() const { return sampler_; }

  private:
    std::string name_;
    float duration_;
    bool loop_;
    std::vector<Track> tracks_;
    std::vector<detail::TrackSampler> samplers_;
    detail::ClipSampler sampler_;
};

}  // namespace engine
