/*
 * Wires the game's run scene for tests: construction swaps in the in-memory store and scripted
 * input, Load builds the scene, and Frame steps it by hand.
 */
#include "support/RunFixture.h"

#include "content/Scenes.h"

namespace testsupport {

RoadCreator::RoadLayout StraightLayout(float length) {
    RoadCreator::RoadLayout layout;
    layout.points = {{0, 0, 0}, {0, 0, length}};
    return layout;
}

namespace {
engine::EngineConfig Config(uint64_t seed) {
    engine::EngineConfig c;
    c.seed = seed;
    return c;
}
}  // namespace

RunFixture::RunFixture(std::vector<RoadCreator::RoadLayout> l, uint64_t seed)
    : runtime(Config(seed), engine::AdMode::Off),
      store(engine::KeyValueStore::OpenInMemory()),
      input(&runtime.engine().input()),
      layouts(std::move(l)) {
    engine().SetStore(store.get());
    engine().input().SetSource(&input);
}

void RunFixture::Load() {
    auto content = std::make_shared<content::GameContent>();
    // The content gets its own copy, so later edits to layouts need another Load.
    content->layouts = layouts;
    content::UseBuildList(engine().scenes(), content::LaunchMode::Run, content);
    engine().LoadNow(1);
}

void RunFixture::Frame(int count) {
    // Frame(60) advances the game by one second.
    for (int i = 0; i < count; ++i)
        engine().Frame(1.f / 60.f);
}

}  // namespace testsupport
