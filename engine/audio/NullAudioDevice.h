#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

// No sound card (headless runs, tests, or a card that would not open): each frame moves the
// mixer's voices on by the frame's length without mixing a sample, so sounds start, loop and
// end on the same sample as they would when heard. Fractions of a sample carry over between
// frames.
class NullAudioDevice final : public AudioDevice {
  public:
    explicit NullAudioDevice(AudioMixer& mixer) : mixer_(mixer) {}

    bool hasOutput() const override { return false; }
    void LateFrame(float dt) override;
    // Pulls exactly this many frames.
    void Pull(long frames);

  private:
    AudioMixer& mixer_;
    double owed_ = 0.0;
};

}  // namespace engine
