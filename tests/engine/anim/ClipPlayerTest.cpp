/*
 * Steps scenes by fixed quarter-second frames and reads the figure's arm angle to see where a clip
 * player stands. The swings run from 0 to 90 degrees in one second, so each frame is worth 22.5
 * degrees. Playing, stopping, looping, activation and a missing clip are told apart by that angle,
 * the player's time and its playing flag.
 */
#include "engine/anim/ClipPlayer.h"

#include <gtest/gtest.h>

#include "AnimTestFigure.h"
#include "engine/services/Log.h"

using namespace engine;
using animtest::ArmAt;
using animtest::ArmSwing;

namespace {

using ClipPlayerTest = animtest::AnimFixture;

TEST_F(ClipPlayerTest, PlaysStopsAndRestarts) {
    SceneObject& door = MakeFigure("door");
    ClipPlayer& player = door.AddComponent<ClipPlayer>(ArmSwing(0, 90, 1, true));
    EXPECT_FALSE(player.IsPlaying());
    Run(0.25f);
    EXPECT_TRUE(ArmAt(door, 0));

    player.Play();
    Run(0.25f, 2);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(ArmAt(door, 45));
    // Looping: round again rather than stopping.
    Run(0.25f, 3);
    EXPECT_TRUE(player.IsPlaying());
    // 0.5 s and three more frames make 1.25 s, which wraps to 0.25 s.
    EXPECT_FLOAT_EQ(player.time(), 0.25f);
    EXPECT_TRUE(ArmAt(door, 22.5f));

    player.Stop();
    Run(0.25f, 2);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(ArmAt(door, 22.5f));

    player.Play();
    Run(0.25f, 2);
    // Play after Stop starts from zero: resuming at 0.25 s would give 67.5 degrees here.
    EXPECT_TRUE(ArmAt(door, 45));
    EXPECT_FLOAT_EQ(player.time(), 0.5f);
}

TEST_F(ClipPlayerTest, AClipThatDoesNotLoopStopsOnItsLastPose) {
    SceneObject& door = MakeFigure("door");
    ClipPlayer& player = door.AddComponent<ClipPlayer>();
    player.Play(ArmSwing(0, 90, 1, false));
    Run(0.25f, 3);
    EXPECT_TRUE(player.IsPlaying());
    Run(0.25f, 3);
    EXPECT_FALSE(player.IsPlaying());
    // Six frames make 1.5 s, but the time is held at the clip's length.
    EXPECT_FLOAT_EQ(player.time(), 1.f);
    EXPECT_TRUE(ArmAt(door, 90));
}

TEST_F(ClipPlayerTest, PlayOnActivateStartsWhenShown) {
    SceneObject& bar = MakeFigure("bar");
    bar.SetActive(false);
    ClipPlayer& player = bar.AddComponent<ClipPlayer>(ArmSwing(0, 90, 1, true), true);
    Run(0.25f);
    EXPECT_FALSE(player.IsPlaying());
    bar.SetActive(true);
    // Activation itself starts the clip, before a frame has run.
    EXPECT_TRUE(player.IsPlaying());
    Run(0.25f);
    EXPECT_TRUE(ArmAt(bar, 22.5f));

    // A disabled player holds still, and does not count in the system.
    player.SetEnabled(false);
    EXPECT_EQ(system.clipPlayerCount(), 0u);
    Run(0.25f);
    EXPECT_TRUE(ArmAt(bar, 22.5f));
}

TEST_F(ClipPlayerTest, PlayWithoutAClipIsLoggedOnce) {
    ScopedLogCapture log;
    ClipPlayer& player = scene.CreateObject("prop").AddComponent<ClipPlayer>();
    player.Play();
    player.Play();
    Run(0.25f);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(log->Count("clip player on 'prop' has no clip to play"), 1);
}

}  // namespace
