/*
 * Starts and stops the step sound from the movement axes, read anew each frame.
 */
#include "game/village/StepSounds.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"

namespace RurevurazEdozodaved {

void StepSounds::OnFrame() {
    auto* source = GetComponent<engine::AudioSource>();
    if (source == nullptr)
        return;
    const engine::Input& input = engine().input();
    if (input.GetAxis("Horizontal") != 0.f || input.GetAxis("Vertical") != 0.f) {
        // Play is called only when the sound is silent, so holding a direction doesn't restart the
        // clip every frame.
        if (!source->isPlaying())
            source->Play();
    } else if (source->isPlaying()) {
        source->Stop();
    }
}

}  // namespace RurevurazEdozodaved
