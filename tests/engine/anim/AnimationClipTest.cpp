#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/services/Log.h"

using namespace engine;

namespace {

TEST(AnimationClip, PutsKeysInTimeOrderAndNormalizesRotations) {
    Track track;
    track.path = "arm";
    track.rotations = {{1, Quaternion{0, 0, 0, 2}}, {0, Quaternion::Euler(90, 0, 0)}};
    track.positions = {{0.5f, {0, 1, 0}}, {0.25f, {0, 0, 0}}};
    const AnimationClip clip("c", 1, false, {track});
    const Track& t = clip.tracks()[0];
    EXPECT_EQ(t.rotations[0].time, 0);
    EXPECT_EQ(t.rotations[1].rotation, Quaternion::Identity());
    EXPECT_EQ(t.positions[0].time, 0.25f);
    EXPECT_TRUE(SameRotation(t.SampleRotation(0.5f), Quaternion::Euler(45, 0, 0), 0.05f));
}

TEST(AnimationClip, BadTimesAreLoggedAndLeftOut) {
    ScopedLogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const AnimationClip clip("wave", -2, true,
                             {Track::Position("arm", {{nan, {1, 0, 0}}, {0, {0, 0, 0}}})});
    EXPECT_EQ(clip.duration(), 0);
    EXPECT_EQ(clip.tracks()[0].positions.size(), 1u);
    EXPECT_EQ(log->Count("animation clip 'wave' has a duration that is not a length; 0 is used"),
              1);
    EXPECT_EQ(log->Count("animation clip 'wave': track 'arm' has 1 key(s) at no time; dropped"), 1);
}

}  // namespace
