/*
 * Plays clips through a fixed set of voices, summed into one signal that is copied to every output
 * channel. A voice goes from Free to Playing in Play, to Ended when Mix or Advance reaches the end
 * of its clip, and back to Free through Retire. The mutex guards the voices, while busy_ counts
 * those not Free and lets idle calls return without locking. Retired clips wait in releasing_
 * until the lock is dropped. That list is emptied without the lock, so the methods that retire
 * voices must all run on one thread.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/math/MathUtil.h"

namespace engine {

namespace {

// The voices in use, in slot order, given how many there are: the walk stops at the last.
template <class Voices, class F>
void ForEachBusy(Voices& voices, int busy, F f) {
    // The count is a copy, lowered before f runs, so f may retire the voice without upsetting the
    // walk. It must be exact, hence read under the lock: too low a count would skip voices at the
    // end.
    for (size_t i = 0; busy > 0 && i < voices.size(); ++i) {
        auto& v = voices[i];
        if (v.state == decltype(v.state)::Free)
            continue;
        --busy;
        f(v);
    }
}

}  // namespace

AudioMixer::AudioMixer(int maxVoices) {
    assert(maxVoices > 0 && "a mixer needs at least one voice");
    // Still gives one voice when asserts are compiled out, so Play has a slot to pick.
    voices_.resize(static_cast<size_t>(std::max(1, maxVoices)));
    // A call retires each voice at most once before the list is cleared, so adding to it under the
    // lock never has to allocate.
    releasing_.reserve(voices_.size());
}

AudioMixer::Voice* AudioMixer::Find(VoiceHandle voice) {
    if (!voice.valid() || voice.index >= voices_.size())
        return nullptr;
    Voice& v = voices_[voice.index];
    // The generation turns away a handle whose slot has been reused. The state check is needed as
    // well, because a retired slot keeps its generation until the next Play.
    return v.generation == voice.generation && v.state != VoiceState::Free ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceHandle voice) const {
    return const_cast<AudioMixer*>(this)->Find(voice);
}

void AudioMixer::Retire(Voice& v) {
    // Play also retires a slot that may already be Free; counting only the others keeps busy_
    // right. Taking a free slot then adds one in total, while replacing a sound adds none.
    if (v.state != VoiceState::Free)
        busy_.fetch_sub(1, std::memory_order_relaxed);
    v.state = VoiceState::Free;
    v.samples = nullptr;
    v.length = 0;
    if (v.clip)
        releasing_.push_back(std::move(v.clip));
}

void AudioMixer::ReleaseRetired() {
    // Outside the lock: dropping the last reference to a clip frees its samples.
    releasing_.clear();
}

VoiceHandle AudioMixer::Play(std::shared_ptr<const AudioClip> clip, VoiceParams params) {
    // Refusing empty clips keeps a playing voice's position below its length, which Mix relies on
    // when it reads a sample before checking for the end.
    if (!clip || clip->frames() == 0)
        return {};
    played_.Record(clip->name());
    VoiceHandle handle;
    {
        std::lock_guard lock(mutex_);
        // A free slot, else one whose sound has ended, else the oldest sound still playing:
        // on a busy moment the sound that has been heard longest is the one to lose.
        Voice* free = nullptr;
        Voice* ended = nullptr;
        Voice* oldest = nullptr;
        for (Voice& v : voices_) {
            if (v.state == VoiceState::Free) {
                if (free == nullptr)
                    free = &v;
            } else if (v.state == VoiceState::Ended) {
                if (ended == nullptr)
                    ended = &v;
            } else if (oldest == nullptr || v.order < oldest->order) {
                oldest = &v;
            }
        }
        Voice* pick = free != nullptr ? free : (ended != nullptr ? ended : oldest);
        Retire(*pick);
        busy_.fetch_add(1, std::memory_order_relaxed);
        // The raw pointer and length must be read before the clip is moved away on the line that
        // stores it; the stored reference then keeps the samples alive.
        pick->samples = clip->samples().data();
        pick->length = clip->frames();
        pick->clip = std::move(clip);
        pick->position = 0;
        pick->volume = Clamp01(params.volume);
        // Unlike volume, scale has no upper limit, so it can raise a sound above its recorded
        // level.
        pick->scale = std::max(0.0f, params.scale);
        pick->loop = params.loop;
        pick->owner = params.owner;
        pick->order = nextOrder_++;
        // Wraps to 1, so no started voice ever carries generation 0.
        pick->generation = pick->generation == UINT32_MAX ? 1 : pick->generation + 1;
        pick->state = VoiceState::Playing;
        handle = {static_cast<uint32_t>(pick - voices_.data()), pick->generation};
    }
    ReleaseRetired();
    return handle;
}

void AudioMixer::Stop(VoiceHandle voice) {
    {
        std::lock_guard lock(mutex_);
        if (Voice* v = Find(voice))
            Retire(*v);
    }
    ReleaseRetired();
}

void AudioMixer::StopOwner(OwnerId owner) {
    // Voices played with owner 0 cannot be stopped as a group; StopAll or their handle still
    // reaches them.
    if (owner == 0)
        return;
    {
        std::lock_guard lock(mutex_);
        for (Voice& v : voices_) {
            if (v.state != VoiceState::Free && v.owner == owner)
                Retire(v);
        }
    }
    ReleaseRetired();
}

void AudioMixer::StopAll() {
    {
        std::lock_guard lock(mutex_);
        for (Voice& v : voices_) {
            if (v.state != VoiceState::Free)
                Retire(v);
        }
    }
    ReleaseRetired();
}

// Affects only voices playing now; a sound the owner starts later uses the volume in its own
// params.
void AudioMixer::SetOwnerVolume(OwnerId owner, float volume) {
    if (owner == 0)
        return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.state == VoiceState::Playing && v.owner == owner)
            v.volume = Clamp01(volume);
    }
}

void AudioMixer::SetLoop(VoiceHandle voice, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(voice))
        v->loop = loop;
}

bool AudioMixer::IsPlaying(VoiceHandle voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(voice);
    // An ended voice still holds its slot and clip until it is retired, but no longer counts as
    // playing.
    return v != nullptr && v->state == VoiceState::Playing;
}

bool AudioMixer::IsPlaying(std::string_view clipName) const {
    std::lock_guard lock(mutex_);
    for (const Voice& v : voices_) {
        if (v.state == VoiceState::Playing && v.clip->name() == clipName)
            return true;
    }
    return false;
}

int AudioMixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Voice& v : voices_)
        n += v.state == VoiceState::Playing ? 1 : 0;
    return n;
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = Clamp01(volume);
}

float AudioMixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

void AudioMixer::Pause(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

bool AudioMixer::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void AudioMixer::Mix(float* out, int frames, int channels) {
    if (out == nullptr || frames <= 0 || channels <= 0)
        return;
    const size_t stride = static_cast<size_t>(channels);
    // Cleared before the pause check, so a paused mixer hands out silence rather than whatever the
    // buffer held.
    std::fill(out, out + static_cast<size_t>(frames) * stride, 0.0f);

    std::lock_guard lock(mutex_);
    if (paused_)
        return;
    for (Voice& v : voices_) {
        if (v.state != VoiceState::Playing)
            continue;
        const float gain = v.volume * v.scale * master_;
        int pos = v.position;
        for (int f = 0; f < frames; ++f) {
            // Voices are summed in the first channel only. With 4 frames to fill and a clip of 3
            // at position 2, a looping voice adds samples 2, 0, 1, 2 and is left at position 0;
            // one that does not loop adds sample 2 and leaves the other frames alone.
            out[static_cast<size_t>(f) * stride] += v.samples[pos] * gain;
            if (++pos == v.length) {
                if (!v.loop) {
                    // The clip goes back to the main thread in LateFrame: no freeing here.
                    v.state = VoiceState::Ended;
                    break;
                }
                pos = 0;
            }
        }
        v.position = pos;
    }
    // Many loud voices at once are clipped rather than scaled down, so a single sound plays
    // at the level it was made at.
    for (int f = 0; f < frames; ++f) {
        float* frame = out + static_cast<size_t>(f) * stride;
        const float s = Clamp(frame[0], -1.0f, 1.0f);
        for (size_t c = 0; c < stride; ++c)
            frame[c] = s;
    }
}

// Moves voices on as Mix would, but without producing sound.
void AudioMixer::Advance(long frames) {
    if (frames <= 0 || busy_.load(std::memory_order_relaxed) == 0)
        return;
    std::lock_guard lock(mutex_);
    if (paused_)
        return;
    ForEachBusy(voices_, busy_.load(std::memory_order_relaxed), [frames](auto& v) {
        if (v.state != VoiceState::Playing)
            return;
        const long left = v.length - v.position;
        if (frames < left) {
            v.position += static_cast<int>(frames);
        } else if (!v.loop) {
            v.position = v.length;
            v.state = VoiceState::Ended;
        } else {
            // Whole extra passes drop out: at position 90 of 100, 35 frames use up the 10 left and
            // land on 25. Exactly 10 frames land on 0, as in Mix.
            v.position = static_cast<int>((frames - left) % v.length);
        }
    });
}

void AudioMixer::LateFrame(float /*dt*/) {
    // The unlocked count is just a quick way out; it is read again under the lock for the walk.
    // Ended voices are still counted, so they are not missed here.
    if (busy_.load(std::memory_order_relaxed) == 0)
        return;
    {
        std::lock_guard lock(mutex_);
        ForEachBusy(voices_, busy_.load(std::memory_order_relaxed), [this](auto& v) {
            if (v.state == VoiceState::Ended)
                Retire(v);
        });
    }
    ReleaseRetired();
}

}  // namespace engine
