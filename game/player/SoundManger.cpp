/*
 * Swaps the given clip into the object's audio source and plays it; with no source, nothing
 * happens.
 */
#include "game/player/SoundManger.h"

#include "engine/audio/AudioSource.h"

namespace game {

void SoundManger::PlayClip(const std::shared_ptr<const engine::AudioClip>& clip) {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (source == nullptr)
        return;
    source->SetClip(clip);
    source->Play();
}

}  // namespace game
