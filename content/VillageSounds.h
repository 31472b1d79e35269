#pragma once

#include <memory>

namespace engine {
class AudioClip;
}

namespace content {

// The village's own sounds, synthesised once per launch like the run's.
struct VillageSounds {
    // A slow waltz of bells over soft strings, meant to loop.
    std::shared_ptr<const engine::AudioClip> music;
    // Two crunching steps in snow, meant to loop while the figure walks.
    std::shared_ptr<const engine::AudioClip> steps;
};

const VillageSounds& SharedVillageSounds();

}  // namespace content
