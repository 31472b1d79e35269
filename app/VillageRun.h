#pragma once

#include <cstdint>
#include <string>

#include "engine/input/InputSource.h"
#include "engine/math/Vector3.h"

namespace engine {
class Engine;
}

namespace app {

// Walks the village figure through the axes, as a player at the keys would: into house C,
// out through the interior's way out, and then it lets go of every key. In each scene it
// stands for a moment while the curtain opens, then turns toward each point on its way and
// walks once it faces it, and holds still while a door's fade runs.
class VillageBot final : public engine::InputSource {
  public:
    explicit VillageBot(engine::Engine& engine);
    void Sample(engine::InputFrame& frame) override;
    // Back in the village after the interior: nothing more to do.
    bool done() const { return stage_ == Stage::Done; }

  private:
    enum class Stage { ToHouse, Inside, Done };
    // Turn and walk toward `goal`; true once within reach.
    bool Steer(engine::InputFrame& frame, engine::Vector3 goal, float reach);

    engine::Engine& engine_;
    int horizontal_;
    int vertical_;
    Stage stage_ = Stage::ToHouse;
    // At the house: 0 heading for the point in front of the door, 1 for the door itself.
    int leg_ = 0;
    // Frames the scene now has been open: the bot takes a look round before it walks.
    int scene_ = -1;
    int sceneFrames_ = 0;
};

// The village's summary line: the build index, the house last entered, and where the player
// stands and which way it faces (degrees about the vertical, 0 along +z, 90 along +x).
std::string VillageSummaryJson(engine::Engine& engine, int64_t frames, uint64_t seed);

// --shots in the village: DIR/village.png and DIR/interior.png, each once its scene has
// opened from black.
class VillageShots {
  public:
    VillageShots(engine::Engine& engine, std::string dir) : engine_(engine), dir_(std::move(dir)) {}
    bool operator()(int width, int height);

  private:
    engine::Engine& engine_;
    std::string dir_;
    int seenScene_ = -1;
    int wait_ = 0;
    bool taken_[3] = {false, false, false};
};

}  // namespace app
