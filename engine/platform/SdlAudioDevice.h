#pragma once

#include <cstdint>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioDevice.h"

namespace engine {

// The default sound card through SDL, 44100 Hz float, stereo where the card allows, else
// mono. Its callback thread pulls from the mixer. A card that cannot be opened is logged and
// the game goes on silent: the device then moves the voices on from the frame loop, like
// the null device, so sounds still end on time.
class SdlAudioDevice final : public AudioDevice {
  public:
    explicit SdlAudioDevice(AudioMixer& mixer);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool hasOutput() const override { return device_ != 0; }
    int channels() const { return channels_; }
    void LateFrame(float dt) override;

  private:
    static void Callback(void* self, uint8_t* stream, int bytes);

    AudioMixer& mixer_;
    NullAudioDevice fallback_;
    uint32_t device_ = 0;
    int channels_ = 0;
    bool ownsSubsystem_ = false;
};

}  // namespace engine
