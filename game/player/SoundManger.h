#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace game {

// The runner's three sounds, played through the one audio source on this object: a new sound
// cuts off the one still playing.
class SoundManger : public engine::Component {
  public:
    std::shared_ptr<const engine::AudioClip> Cash;
    std::shared_ptr<const engine::AudioClip> Trash;
    std::shared_ptr<const engine::AudioClip> Win;

    void CashSound() { PlayClip(Cash); }
    void TrashSound() { PlayClip(Trash); }
    void WinSound() { PlayClip(Win); }

  private:
    void PlayClip(const std::shared_ptr<const engine::AudioClip>& clip);
};

}  // namespace game
