#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/PlayedLog.h"
#include "engine/time/OwnerId.h"

namespace engine {

// Names one started voice; a default handle is null. Stale once the voice ended or its slot
// was taken by a later sound.
struct VoiceHandle {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool valid() const { return generation != 0; }
    friend bool operator==(VoiceHandle, VoiceHandle) = default;
};

struct VoiceParams {
    // The caller's volume (an AudioSource's, changeable while playing) times a fixed scale
    // (a one-shot's volumeScale).
    float volume = 1.0f;
    float scale = 1.0f;
    bool loop = false;
    // Who started the voice, so a source can stop or re-level all of its sounds; 0 = nobody.
    OwnerId owner = 0;
};

// Plays clips on a fixed number of voices and mixes them on request. The device thread calls
// Mix; everything else is the main thread's. A mutex guards the voices: the main thread holds
// it only for a few assignments, and Mix never allocates or frees, so the device thread is
// never held up by a clip being released (ended voices give their clips back in LateFrame).
// Provided to the game as a service (engine().Find<AudioMixer>()) and registered as a system;
// it must outlive the engine's scene, whose teardown still stops its sources' sounds.
class AudioMixer final : public EngineSystem {
  public:
    static constexpr int kDefaultVoices = 32;

    explicit AudioMixer(int maxVoices = kDefaultVoices);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // With every voice busy, the voice started longest ago makes room; a null or empty clip
    // plays nothing and returns a null handle.
    VoiceHandle Play(std::shared_ptr<const AudioClip> clip, VoiceParams params = {});
    void Stop(VoiceHandle voice);
    void StopOwner(OwnerId owner);
    void StopAll();
    void SetOwnerVolume(OwnerId owner, float volume);
    void SetLoop(VoiceHandle voice, bool loop);

    bool IsPlaying(VoiceHandle voice) const;
    bool IsPlaying(std::string_view clipName) const;
    int activeVoices() const;
    int maxVoices() const { return static_cast<int>(voices_.size()); }

    // Clamped to 0..1.
    void SetMasterVolume(float volume);
    float masterVolume() const;
    // While paused (the window lost focus) voices keep their places and Mix gives silence.
    void Pause(bool paused);
    bool paused() const;

    // Fills `frames` frames of `channels` interleaved samples, the same in every channel,
    // each within -1..1, and moves the voices on. Device thread; never allocates.
    void Mix(float* out, int frames, int channels = 1);
    // Moves the voices on by `frames` as Mix would, without making a sample: where nobody
    // listens, sounds still start, loop and end on the same sample.
    void Advance(long frames);

    // Every Play so far, by clip name.
    PlayedLog& playedLog() { return played_; }
    const PlayedLog& playedLog() const { return played_; }

    void LateFrame(float dt) override;

  private:
    enum class VoiceState : uint8_t { Free, Playing, Ended };

    struct Voice {
        // Touched by the main thread only; Mix reads the raw samples below, which this keeps
        // alive until the slot is reused or reclaimed.
        std::shared_ptr<const AudioClip> clip;
        const float* samples = nullptr;
        int length = 0;
        int position = 0;
        float volume = 1.0f;
        float scale = 1.0f;
        bool loop = false;
        OwnerId owner = 0;
        uint64_t order = 0;
        uint32_t generation = 1;
        VoiceState state = VoiceState::Free;
    };

    Voice* Find(VoiceHandle voice);
    const Voice* Find(VoiceHandle voice) const;
    // Frees the slot; its clip waits in releasing_ until the lock is let go.
    void Retire(Voice& v);
    void ReleaseRetired();

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    // Voices not Free. Only the main thread frees (Retire) and takes (Play) a slot, always
    // under the lock, so only it changes this; Mix and Advance merely end sounds. The
    // per-frame passes stop once they have seen that many (sounds take the lowest free slots),
    // and with none busy return before taking the lock.
    std::atomic<int> busy_ = 0;
    uint64_t nextOrder_ = 0;
    float master_ = 1.0f;
    bool paused_ = false;
    PlayedLog played_;
    // Main thread only; room for every voice, so stopping never allocates.
    std::vector<std::shared_ptr<const AudioClip>> releasing_;
};

}  // namespace engine
