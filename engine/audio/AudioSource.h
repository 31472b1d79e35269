#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Component.h"

namespace engine {

// A scene object's sound player, heard through the engine's AudioMixer (silent when the
// engine has none). Play runs the clip on the source's own voice, replacing what that voice
// played; PlayOneShot layers extra sounds that overlap freely. Deactivating or destroying
// the source stops all of its sounds.
class AudioSource final : public Component {
  public:
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }

    float volume() const { return volume_; }
    // Clamped to 0..1; applies at once to every sound of this source still playing.
    void SetVolume(float volume);
    bool loop() const { return loop_; }
    // Also applies to the sound of the own voice if it is playing.
    void SetLoop(bool loop);
    // Play when the component starts (music, ambience).
    bool playOnStart = false;

    void Play();
    // volumeScale multiplies the source's volume; one-shots never loop.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    void Stop();
    // The own voice only: one-shots do not count. Stays true while the mixer is paused.
    bool isPlaying() const;

    void OnStart() override;
    void OnDeactivate() override;

  private:
    AudioMixer* mixer() const;
    OwnerId owner() const { return handle().packed(); }

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    VoiceHandle voice_;
};

}  // namespace engine
