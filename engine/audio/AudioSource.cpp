/*
 * Passes a scene object's sound requests to the mixer, looked up afresh on each call, so without
 * an engine or mixer the calls do nothing audible. Volume and loop are stored before the lookup
 * and therefore still reach a later Play.
 */
#include "engine/audio/AudioSource.h"

#include "engine/Engine.h"
#include "engine/math/MathUtil.h"

namespace engine {

AudioMixer* AudioSource::mixer() const {
    Engine* e = scene().engine();
    return e != nullptr ? e->Find<AudioMixer>() : nullptr;
}

void AudioSource::SetVolume(float volume) {
    volume_ = Clamp01(volume);
    if (AudioMixer* m = mixer())
        m->SetOwnerVolume(owner(), volume_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (AudioMixer* m = mixer())
        m->SetLoop(voice_, loop);
}

void AudioSource::Play() {
    AudioMixer* m = mixer();
    if (m == nullptr || !isActiveAndEnabled())
        return;
    // Without this the old sound would play on beside the new one, its handle lost to the
    // assignment below.
    m->Stop(voice_);
    voice_ = m->Play(clip_, {.volume = volume_, .scale = 1.0f, .loop = loop_, .owner = owner()});
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    AudioMixer* m = mixer();
    if (m == nullptr || !isActiveAndEnabled())
        return;
    // The handle is dropped, so only the shared owner id can reach this sound later.
    m->Play(std::move(clip),
            {.volume = volume_, .scale = volumeScale, .loop = false, .owner = owner()});
}

void AudioSource::Stop() {
    if (AudioMixer* m = mixer())
        m->StopOwner(owner());
    voice_ = {};
}

bool AudioSource::isPlaying() const {
    const AudioMixer* m = mixer();
    return m != nullptr && m->IsPlaying(voice_);
}

void AudioSource::OnStart() {
    if (playOnStart)
        Play();
}

void AudioSource::OnDeactivate() {
    Stop();
}

}  // namespace engine
