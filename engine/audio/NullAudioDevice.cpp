#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

void NullAudioDevice::LateFrame(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt))
        return;
    owed_ += static_cast<double>(dt) * AudioClip::kSampleRate;
    const double whole = std::floor(owed_);
    owed_ -= whole;
    Pull(static_cast<long>(whole));
}

void NullAudioDevice::Pull(long frames) {
    const long chunk = static_cast<long>(scratch_.size());
    while (frames > 0) {
        const long n = std::min(frames, chunk);
        mixer_.Mix(scratch_.data(), static_cast<int>(n));
        frames -= n;
    }
}

}  // namespace engine
