#include "engine/platform/SdlAudioDevice.h"

#include <SDL.h>

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/services/Log.h"

namespace engine {

SdlAudioDevice::SdlAudioDevice(AudioMixer& mixer) : mixer_(mixer), fallback_(mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("audio off: SDL audio did not start: ") + SDL_GetError());
        return;
    }
    ownsSubsystem_ = true;

    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // About 23 ms at 44100 Hz: short enough that a shot is heard with its flash.
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the channel count may change; SDL converts any other difference itself.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        Log::Error(std::string("audio off: no sound device: ") + SDL_GetError());
        return;
    }
    if (have.channels != 1 && have.channels != 2) {
        // Anything else would need a mix layout of its own; mono through SDL's converter.
        SDL_CloseAudioDevice(device_);
        want.channels = 1;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            Log::Error(std::string("audio off: no sound device: ") + SDL_GetError());
            return;
        }
    }
    channels_ = have.channels;
    Log::Info("audio: " + std::to_string(have.freq) + " Hz, " + std::to_string(channels_) +
              (channels_ == 1 ? " channel" : " channels"));
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    // Closing waits for a callback in progress, so the mixer is never touched afterwards.
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    if (ownsSubsystem_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
    // SDL holds the device lock around this call; the mixer takes its own lock inside.
    auto* device = static_cast<SdlAudioDevice*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float)) / device->channels_;
    device->mixer_.Mix(reinterpret_cast<float*>(stream), frames, device->channels_);
}

void SdlAudioDevice::LateFrame(float dt) {
    if (device_ == 0)
        fallback_.LateFrame(dt);
}

}  // namespace engine
