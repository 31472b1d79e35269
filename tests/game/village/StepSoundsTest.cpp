/*
 * Feeds chosen values into the two movement axes, runs one frame per step and checks whether the
 * looping step sound plays. Starting, continuing and stopping are covered by one sequence on the
 * same audio source.
 */
#include "game/village/StepSounds.h"

#include <gtest/gtest.h>

#include "app/Runtime.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/CallbackInputSource.h"

namespace {

TEST(StepSounds, TheLoopRunsWhileEitherAxisReadsAnythingButZero) {
    app::Runtime runtime(engine::EngineConfig{}, engine::AdMode::Off);
    engine::Engine& engine = runtime.engine();
    float horizontal = 0.f, vertical = 0.f;
    const engine::AxisId h = engine.input().RegisterAxis("Horizontal");
    const engine::AxisId v = engine.input().RegisterAxis("Vertical");
    // The variables are captured by reference, so a value set in the loop below is what the next
    // frame reads.
    engine::CallbackInputSource input([&](engine::InputFrame& f) {
        f.SetAxis(h, horizontal);
        f.SetAxis(v, vertical);
    });
    engine.input().SetSource(&input);
    engine::SceneObject& walker = engine.scene().CreateObject("walker");
    auto& source = walker.AddComponent<engine::AudioSource>();
    source.SetClip(std::make_shared<engine::AudioClip>("steps", std::vector<float>(4410, 0.1f)));
    source.SetLoop(true);
    walker.AddComponent<RurevurazEdozodaved::StepSounds>();

    struct Step {
        float horizontal, vertical;
        bool playing;
    };
    // The -0.2 step shows that a small negative value counts as movement too.
    for (const Step s : {Step{0, 0, false}, Step{1, 0, true}, Step{0, -0.2f, true},
                         Step{0.5f, 1, true}, Step{0, 0, false}}) {
        horizontal = s.horizontal;
        vertical = s.vertical;
        engine.Frame(1.f / 60.f);
        EXPECT_EQ(source.isPlaying(), s.playing) << s.horizontal << " " << s.vertical;
    }
    // The input source is destroyed before the runtime, so the engine must let go of it first.
    engine.input().SetSource(nullptr);
}

}  // namespace
