#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/services/Log.h"

using namespace engine;

namespace {

TEST(AnimationClip, SamplesBetweenAndBeyondItsKeys) {
    const AnimationClip clip(
        "c", 1, false,
        {Track::Rotation("arm", {{0, {0, 0, 0}}, {0.5f, {90, 0, 0}}, {1, {0, 0, 0}}})
             .WithPosition({{0, {0, 0, 0}}, {1, {0, 2, 0}}})});
    const detail::TrackSampler& track = clip.samplers()[0];
    const struct {
        float time;
        float degrees;
        float y;
    } cases[] = {{-1, 0, 0},        {0, 0, 0}, {0.25f, 45, 0.5f}, {0.5f, 90, 1},
                 {0.75f, 45, 1.5f}, {1, 0, 2}, {3, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_LE(Angle(track.Rotation(c.time), Quaternion::Euler(c.degrees, 0, 0)), 0.05f);
        EXPECT_NEAR(track.Position(c.time).y, c.y, 1e-6f);
    }
}

TEST(AnimationClip, ASingleKeyHoldsEverywhereAndKeysTurnTheShortWay) {
    const Quaternion tenDegrees = Quaternion::Euler(10, 0, 0);
    const AnimationClip clip(
        "c", 1, false,
        {Track::Quaternions("", {{0.3f, Quaternion::Euler(0, 30, 0)}}),
         // The same ten degrees written as the negated quaternion.
         Track::Quaternions("arm",
                            {{0, Quaternion::Identity()},
                             {1, {-tenDegrees.x, -tenDegrees.y, -tenDegrees.z, -tenDegrees.w}}})});
    for (float t : {-1.f, 0.3f, 5.f}) {
        EXPECT_TRUE(SameRotation(clip.samplers()[0].Rotation(t), Quaternion::Euler(0, 30, 0)));
    }
    EXPECT_TRUE(SameRotation(clip.samplers()[1].Rotation(0.5f), Quaternion::Euler(5, 0, 0)));
}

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
    EXPECT_TRUE(
        SameRotation(clip.samplers()[0].Rotation(0.5f), Quaternion::Euler(45, 0, 0), 0.05f));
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
