#include "engine/time/FrameClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(FrameClock, StartsAtZero) {
    FrameClock clock;
    EXPECT_EQ(clock.deltaTime(), 0.0f);
    EXPECT_EQ(clock.smoothDeltaTime(), 0.0f);
    EXPECT_EQ(clock.time(), 0.0);
    EXPECT_EQ(clock.frameCount(), 0u);
}

// Headless runs use a fixed frame time; anything smoothed must see exactly that time, and the
// clock must add whole frames without drift over a long run.
TEST(FrameClock, FixedFrameTimeSmoothsToItselfExactly) {
    for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 144.0f, 0.1f}) {
        for (const int window : {1, 3, 10}) {
            FrameClock clock(window);
            for (int frame = 1; frame <= 5000; ++frame) {
                clock.Tick(dt);
                ASSERT_EQ(clock.smoothDeltaTime(), dt) << dt << " window " << window;
            }
            EXPECT_EQ(clock.deltaTime(), dt);
            EXPECT_EQ(clock.frameCount(), 5000u);
            // Exact equality is fair here: a float has 24 significant bits and 5000 needs 13, so
            // every partial sum fits in a double's 53 bits.
            EXPECT_EQ(clock.time(), 5000.0 * static_cast<double>(dt));
        }
    }
}

TEST(FrameClock, AveragesTheLastFramesAndFewerAtTheStart) {
    FrameClock clock(3);
    // With a window of three, the fourth tick drops 0.1: (0.2 + 0.3 + 0.7) / 3 = 0.4.
    const struct {
        float tick;
        float smooth;
    } steps[] = {{0.1f, 0.1f}, {0.2f, 0.15f}, {0.3f, 0.2f}, {0.7f, 0.4f}, {0.2f, 0.4f}};
    double total = 0.0;
    for (const auto& s : steps) {
        clock.Tick(s.tick);
        total += s.tick;
        EXPECT_FLOAT_EQ(clock.smoothDeltaTime(), s.smooth) << "after " << s.tick;
        EXPECT_EQ(clock.deltaTime(), s.tick);
    }
    EXPECT_EQ(clock.time(), total);
}

// A window that takes in the very sample it lets go of keeps its average to the bit, and the
// first sample that differs moves it again.
TEST(FrameClock, ARepeatingCycleOfSamplesKeepsItsAverageAndAChangeMovesIt) {
    FrameClock clock(3);
    const float cycle[] = {0.1f, 0.25f, 0.3f};
    const float mean = static_cast<float>(
        (static_cast<double>(cycle[0]) + cycle[1] + cycle[2]) / 3.0);
    for (int i = 0; i < 12; ++i) {
        clock.Tick(cycle[i % 3]);
        if (i >= 2) {
            EXPECT_EQ(clock.smoothDeltaTime(), mean) << i;
        }
    }
    clock.Tick(0.4f);  // in place of 0.1
    EXPECT_EQ(clock.smoothDeltaTime(),
              static_cast<float>((static_cast<double>(0.4f) + cycle[1] + cycle[2]) / 3.0));
}

TEST(FrameClock, BadFrameTimesCountAsZero) {
    FrameClock clock(2);
    clock.Tick(0.5f);
    for (const float bad : {-0.25f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()}) {
        clock.Tick(bad);
        EXPECT_EQ(clock.deltaTime(), 0.0f) << bad;
        EXPECT_EQ(clock.time(), 0.5) << bad;
        EXPECT_FALSE(std::isnan(clock.smoothDeltaTime()));
    }
    // Bad ticks still fill the window: the average falls from 0.5 to 0.25, then to 0. They count
    // as frames too, which makes four.
    EXPECT_EQ(clock.smoothDeltaTime(), 0.0f);
    EXPECT_EQ(clock.frameCount(), 4u);
}

TEST(FrameClock, ResetForgetsEverythingButTheWindow) {
    FrameClock clock(0);  // below 1 means 1
    EXPECT_EQ(clock.smoothingFrames(), 1);
    clock.Tick(0.5f);
    clock.Reset();
    EXPECT_EQ(clock.time(), 0.0);
    EXPECT_EQ(clock.frameCount(), 0u);
    EXPECT_EQ(clock.smoothDeltaTime(), 0.0f);
    clock.Tick(0.25f);
    EXPECT_EQ(clock.smoothDeltaTime(), 0.25f);
}

}  // namespace
}  // namespace engine
