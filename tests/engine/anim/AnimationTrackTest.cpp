/*
 * Samples a Track directly, without a clip around it, and holds it to the same table of times and
 * values as a clip's sampler. It also compares the blend used for poses with Slerp over a range of
 * angles.
 */
#include "engine/anim/AnimationTrack.h"

#include <gtest/gtest.h>

#include "engine/anim/detail/PoseMath.h"

using namespace engine;

namespace {

TEST(AnimationTrack, SamplesBetweenAndBeyondItsKeys) {
    const Track track = Track::Rotation("arm", {{0, {0, 0, 0}}, {0.5f, {90, 0, 0}}, {1, {0, 0, 0}}})
                            .WithPosition({{0, {0, 0, 0}}, {1, {0, 2, 0}}});
    const struct {
        float time;
        float degrees;
        float y;
    } cases[] = {{-1, 0, 0}, {0, 0, 0},      {0.25f, 45, 0.5f}, {0.5f, 90, 1},
                 {0.75f, 45, 1.5f}, {1, 0, 2}, {3, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // At 0.75 the rotation is halfway back from 90 to 0 degrees, so 45 again, while y has gone
        // on to 1.5.
        EXPECT_LE(Angle(track.SampleRotation(c.time), Quaternion::Euler(c.degrees, 0, 0)), 0.05f);
        EXPECT_NEAR(track.SamplePosition(c.time).y, c.y, 1e-6f);
    }
}

TEST(AnimationTrack, ASingleKeyHoldsEverywhere) {
    const Track track = Track::Quaternions("", {{0.3f, Quaternion::Euler(0, 30, 0)}});
    for (float t : {-1.f, 0.3f, 5.f}) {
        EXPECT_TRUE(SameRotation(track.SampleRotation(t), Quaternion::Euler(0, 30, 0)));
    }
}

// Poses are blended with a trigonometry-free arc; it must stay on the true one.
TEST(AnimationTrack, ArcBlendFollowsSlerpTheShortWay) {
    // 250 degrees is 110 the other way round, so that case needs the short way; 179 lies just
    // below the half turn where the direction flips.
    for (float degrees : {0.5f, 30.f, 90.f, 150.f, 179.f, 250.f}) {
        const Quaternion a = Quaternion::Euler(10, 20, 0);
        const Quaternion b = Quaternion::AngleAxis(degrees, Normalize(Vector3{1, 2, 3})) * a;
        for (float t : {0.f, 0.1f, 0.25f, 0.5f, 0.8f, 1.f}) {
            SCOPED_TRACE(testing::Message() << degrees << " degrees at " << t);
            EXPECT_LE(Angle(detail::ArcBlend(a, b, t), Slerp(a, b, t)), 0.05f);
        }
    }
}

}  // namespace
