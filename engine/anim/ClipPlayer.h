#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/detail/PoseTargets.h"
#include "engine/scene/Component.h"

namespace engine {

class AnimatorSystem;

// Plays one clip on its object and the parts below it, for doors, props and the marker of a
// timing bar; advanced by the AnimatorSystem. A looping clip plays until stopped; one that
// does not loop stops by itself on its last pose. Stop leaves the pose where it is.
class ClipPlayer final : public Component {
  public:
    ClipPlayer() = default;
    // With playOnActivate the default clip starts from its beginning each time the player
    // becomes active and enabled.
    explicit ClipPlayer(std::shared_ptr<const AnimationClip> clip, bool playOnActivate = false);

    void SetClip(std::shared_ptr<const AnimationClip> clip) { default_ = std::move(clip); }
    const std::shared_ptr<const AnimationClip>& clip() const { return default_; }
    void SetPlayOnActivate(bool play) { playOnActivate_ = play; }

    // From the beginning, also when it is already playing. Without a clip: logged, nothing.
    void Play();
    void Play(std::shared_ptr<const AnimationClip> clip);
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    // The clip played last, or null.
    const AnimationClip* current() const { return current_.get(); }
    // Seconds into the current clip (within one loop).
    float time() const { return static_cast<float>(time_); }

    // Below 0 counts as 0.
    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed > 0 ? speed : 0; }

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    friend class AnimatorSystem;

    void Advance(float dt);
    void Bind();

    std::shared_ptr<const AnimationClip> default_;
    std::shared_ptr<const AnimationClip> current_;
    bool playOnActivate_ = false;
    bool playing_ = false;
    bool bound_ = false;
    bool warned_ = false;
    bool warnedNoSystem_ = false;
    double time_ = 0;
    float speed_ = 1;
    std::vector<detail::PartBinding> parts_;
    std::vector<uint16_t> trackBindings_;
    detail::PoseTargets targets_;
    std::vector<detail::PoseValue> pose_;
    AnimatorSystem* system_ = nullptr;
    int systemSlot_ = -1;
    uint32_t advancedFrame_ = 0;
};

}  // namespace engine
