/*
 * Checks the easing curves and the tweens that use them against tables and logs of expected
 * values, with no clock: each Advance is handed its own time step. Run only registers a tween;
 * Advance then passes eased values to the step callback and calls the done callback at the end.
 * The tests pin down when and in what order those callbacks come, and that handles of finished or
 * stopped tweens reach nothing afterwards.
 */
#include "engine/time/Tween.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// The quadratic values can be worked by hand: InOutQuad at 0.75 is 1 - 2 * 0.25 * 0.25 = 0.875,
// and OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75. Inputs outside 0 to 1 are clamped, so 2 gives 1 and
// -1 gives 0.
TEST(Ease, CurvesKeepTheirEndsAndShape) {
    const struct {
        Ease ease;
        float t;
        float expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},     {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.5f, 0.5f},  {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::OutQuad, 0.5f, 0.75f},   {Ease::OutQuad, 2.0f, 1.0f},
        {Ease::InOutQuad, -1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(ApplyEase(c.ease, c.t), c.expected)
            << static_cast<int>(c.ease) << " " << c.t;
    }
    for (const Ease e : {Ease::Linear, Ease::InOutQuad, Ease::OutQuad}) {
        EXPECT_EQ(ApplyEase(e, 0.0f), 0.0f);
        EXPECT_EQ(ApplyEase(e, 1.0f), 1.0f);
    }
}

TEST(Tweens, StepsOncePerAdvanceAndEndsExactlyOnTo) {
    // A zero, negative or NaN duration still takes one step, which delivers the end value and
    // finishes the tween.
    const struct {
        float from, to, duration, dt;
        Ease ease;
        size_t steps;
    } cases[] = {
        {0.0f, 1.0f, 0.5f, 1.0f / 60.0f, Ease::Linear, 30},
        {10.0f, -3.3f, 1.0f, 0.1f, Ease::InOutQuad, 10},
        {0.2f, 0.7f, 0.25f, 0.1f, Ease::OutQuad, 3},  // the last step overshoots and clamps
        {2.0f, 7.0f, 0.0f, 1.0f / 60.0f, Ease::InOutQuad, 1},
        {2.0f, 7.0f, -1.0f, 1.0f / 60.0f, Ease::Linear, 1},
        {2.0f, 7.0f, std::numeric_limits<float>::quiet_NaN(), 0.1f, Ease::Linear, 1},
    };
    for (const auto& c : cases) {
        Tweens tweens;
        std::vector<float> values;
        int done = 0;
        // The done callback refers to h while h is still being initialised; that works because Run
        // itself calls no callback.
        const TweenHandle h = tweens.Run(
            c.from, c.to, c.duration, [&](float v) { values.push_back(v); }, 0, c.ease,
            [&] {
                ++done;
                EXPECT_FALSE(tweens.IsRunning(h));
            });
        EXPECT_TRUE(values.empty());  // nothing until the first Advance
        for (int i = 0; i < 100; ++i)
            tweens.Advance(c.dt);
        ASSERT_EQ(values.size(), c.steps) << c.from << " -> " << c.to << " over " << c.duration;
        EXPECT_EQ(values.back(), c.to);
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(tweens.IsRunning(h));
        // One-step cases are left out because their duration is zero, negative or NaN, so c.dt /
        // c.duration is no usable progress.
        if (c.steps > 1) {
            const float first = c.from + (c.to - c.from) * ApplyEase(c.ease, c.dt / c.duration);
            EXPECT_FLOAT_EQ(values.front(), first);
            for (size_t i = 1; i < values.size(); ++i) {
                EXPECT_EQ(values[i] > values[i - 1], c.to > c.from) << "step " << i;
            }
        }
    }
}

// In the first Advance a logs, its done callback starts one tween, and the second tween starts
// another on seeing one log entry. Both newcomers wait, then run after b in the order they were
// started.
TEST(Tweens, TweenStartedDuringAdvanceStepsFromTheNextOne) {
    Tweens tweens;
    std::vector<std::string> log;
    tweens.Run(
        0.0f, 1.0f, 0.0f, [&](float) { log.push_back("a"); }, 0, Ease::Linear,
        [&] { tweens.Run(0.0f, 1.0f, 0.0f, [&](float) { log.push_back("from done"); }); });
    tweens.Run(0.0f, 1.0f, 1.0f, [&](float) {
        if (log.size() == 1)
            tweens.Run(0.0f, 1.0f, 0.0f, [&](float) { log.push_back("from step"); });
        log.push_back("b");
    });
    tweens.Advance(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    tweens.Advance(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b", "from done", "from step"}));
}

TEST(Tweens, StopEndsWithoutOnDoneFromAnywhere) {
    Tweens tweens;
    std::vector<std::string> log;
    auto logStep = [&](std::string name) { return [&log, name](float) { log.push_back(name); }; };
    auto logDone = [&](std::string name) {
        return [&log, name] { log.push_back(name + " done"); };
    };

    // Both handles are captured by reference and assigned only after the Run that captures them,
    // so they must be set before the first Advance.
    TweenHandle self, victim;
    self = tweens.Run(
        0.0f, 1.0f, 1.0f,
        [&](float) {
            log.push_back("self");
            tweens.Stop(self);
            tweens.Stop(victim);
        },
        0, Ease::Linear, logDone("self"));
    // Started after self, so self stops it within the same Advance before it has taken a step.
    victim = tweens.Run(0.0f, 1.0f, 1.0f, logStep("victim"), 0, Ease::Linear, logDone("victim"));
    const TweenHandle owned =
        tweens.Run(0.0f, 1.0f, 1.0f, logStep("owned"), 9, Ease::Linear, logDone("owned"));
    const TweenHandle outside =
        tweens.Run(0.0f, 1.0f, 1.0f, logStep("outside"), 0, Ease::Linear, logDone("outside"));
    // Two steps of 0.1 finish it, so the third Advance must add nothing to the log.
    const TweenHandle kept =
        tweens.Run(0.0f, 1.0f, 0.2f, logStep("kept"), 0, Ease::Linear, logDone("kept"));
    tweens.StopOwner(0);  // no owner is not an owner
    tweens.StopOwner(9);
    tweens.Stop(outside);
    for (int i = 0; i < 3; ++i)
        tweens.Advance(0.1f);

    EXPECT_EQ(log, (std::vector<std::string>{"self", "kept", "kept", "kept done"}));
    for (const TweenHandle h : {self, victim, owned, outside, kept}) {
        EXPECT_FALSE(tweens.IsRunning(h));
        tweens.Stop(h);  // stale: harmless
    }
    EXPECT_EQ(tweens.RunningCount(), 0u);

    // Freed slots are reused; an old handle must not stop the tween that took its place.
    const TweenHandle fresh = tweens.Run(0.0f, 1.0f, 1.0f, logStep("fresh"));
    tweens.Stop(self);
    tweens.Stop(victim);
    tweens.Stop(kept);
    EXPECT_TRUE(tweens.IsRunning(fresh));
    tweens.Stop(TweenHandle{});
    tweens.Clear();
    EXPECT_FALSE(tweens.IsRunning(fresh));
}

}  // namespace
}  // namespace engine
