/*
 * Turns each frame's length into whole samples and advances the mixer by them.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

void NullAudioDevice::LateFrame(float dt) {
    // An infinity or NaN added to owed_ would never leave it.
    if (!(dt > 0.0f) || !std::isfinite(dt))
        return;
    owed_ += static_cast<double>(dt) * AudioClip::kSampleRate;
    const double whole = std::floor(owed_);
    owed_ -= whole;
    Pull(static_cast<long>(whole));
}

void NullAudioDevice::Pull(long frames) {
    mixer_.Advance(frames);
}

}  // namespace engine
