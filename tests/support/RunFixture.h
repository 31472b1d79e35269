#pragma once

#include <memory>
#include <vector>

#include "app/Runtime.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/store/KeyValueStore.h"
#include "game/road/RoadLayout.h"

namespace testsupport {

// A straight road from the origin along +z, `length` long.
RoadCreator::RoadLayout StraightLayout(float length);

// The game's run scene over the given layouts, with an in-memory store and scripted input,
// stepped at a fixed 1/60 s. Load() builds the scene; the first Frame() starts it.
class RunFixture {
  public:
    explicit RunFixture(std::vector<RoadCreator::RoadLayout> layouts, uint64_t seed = 1);
    void Load();
    void Frame(int count = 1);
    engine::Engine& engine() { return runtime.engine(); }

    app::Runtime runtime;
    std::unique_ptr<engine::KeyValueStore> store;
    engine::ScriptedInputSource input;
    std::vector<RoadCreator::RoadLayout> layouts;
};

}  // namespace testsupport
