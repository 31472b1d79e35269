/*
 * Turns elapsed time into a pose: Advance moves a clock, samples the clip at that time into pose_
 * and writes the result to the object's parts. Play only rewinds and, for a different clip, drops
 * the binding; looking up the parts waits for the next Advance. Deactivation leaves time_ and
 * playing_ alone, so a player without playOnActivate_ resumes mid-clip.
 */
#include "engine/anim/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/services/Log.h"

namespace engine {

namespace {
constexpr double kMinDuration = 1e-3;
}

ClipPlayer::ClipPlayer(std::shared_ptr<const AnimationClip> clip, bool playOnActivate)
    : default_(std::move(clip)), playOnActivate_(playOnActivate) {}

void ClipPlayer::Play() {
    Play(default_);
}

void ClipPlayer::Play(std::shared_ptr<const AnimationClip> clip) {
    if (clip == nullptr) {
        if (!warned_) {
            warned_ = true;
            Log::Error("clip player on '" + gameObject().name() + "' has no clip to play");
        }
        return;
    }
    // Replaying the same clip keeps its binding, so the rest placements are not read again from
    // parts it has already moved.
    if (clip != current_) {
        current_ = std::move(clip);
        bound_ = false;
    }
    time_ = 0;
    playing_ = true;
}

void ClipPlayer::OnActivate() {
    if (playOnActivate_)
        Play();
    Engine* engine = scene().engine();
    AnimatorSystem* system = engine != nullptr ? engine->Find<AnimatorSystem>() : nullptr;
    if (system != nullptr) {
        system->Add(*this);
    } else if (!warnedNoSystem_) {
        warnedNoSystem_ = true;
        Log::Error("clip player on '" + gameObject().name() +
                   "' finds no AnimatorSystem; it stands still");
    }
}

void ClipPlayer::OnDeactivate() {
    if (system_ != nullptr)
        system_->Remove(*this);
}

void ClipPlayer::Bind() {
    parts_.clear();
    detail::CollectBindings(*current_, parts_, trackBindings_);
    targets_.Reset(parts_);
    targets_.Resolve(gameObject());
    pose_.resize(parts_.size());
    for (size_t i = 0; i < pose_.size(); ++i)
        pose_[i] = targets_.rest(i);
    bound_ = true;
}

void ClipPlayer::Advance(float dt) {
    if (!playing_)
        return;
    if (!bound_)
        Bind();
    const AnimationClip& clip = *current_;
    const double length = std::max<double>(clip.duration(), kMinDuration);
    // The cap keeps an infinite dt from making time_ infinite, for which fmod would give NaN.
    time_ += dt > 0 ? std::min(static_cast<double>(dt) * speed_, 1e6 * length) : 0.0;
    if (clip.loop()) {
        time_ = std::fmod(time_, length);
    } else if (time_ >= length) {
        // Ends on the clip's own duration, not the floored length: a clip of length 0 stops at 0,
        // not at 0.001.
        time_ = clip.duration();
        playing_ = false;
    }
    detail::SampleClip(clip, trackBindings_, static_cast<float>(time_), pose_.data());
    targets_.Write(gameObject(), pose_.data());
}

}  // namespace engine
