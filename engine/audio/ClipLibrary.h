#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// The game's sounds, made by synthesis when the library is built so no audio file ships.
// The same clips come out on every run (fixed seeds), each scaled to one peak level.
// Names: "coin", "hit", "shot", "explosion", "step", "click", "pickup", "hurt", "win",
// "lose", and "music", a melody with bass meant to loop.
class ClipLibrary {
  public:
    // Builds every standard clip (a few tens of milliseconds).
    ClipLibrary();

    // Null, with an error line naming the clip, for a name the library does not hold.
    std::shared_ptr<const AudioClip> Get(std::string_view name) const;
    bool Contains(std::string_view name) const;
    // Adds or replaces a clip by its name.
    void Add(std::shared_ptr<const AudioClip> clip);
    std::vector<std::string> Names() const;

    static const std::vector<std::string>& StandardNames();

  private:
    std::vector<std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace engine
