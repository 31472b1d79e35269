/*
 * Checks how an AnimationClip prepares its tracks and samples them into rotations and positions. A
 * clip built from tracks offers the cleaned keys through tracks() and one sampler per track, in
 * the same order, through samplers(). Poses come either from a sampler, one track at a time, or
 * from SampleClip, which fills an array of parts through the bindings made by CollectBindings.
 * Where a shortcut could differ from plain sampling, results are compared byte for byte instead of
 * within a tolerance.
 */
#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/anim/detail/PoseTargets.h"
#include "engine/services/Log.h"

using namespace engine;

namespace {

TEST(AnimationClip, SamplesBetweenAndBeyondItsKeys) {
    const AnimationClip clip(
        "c", 1, false,
        {Track::Rotation("arm", {{0, {0, 0, 0}}, {0.5f, {90, 0, 0}}, {1, {0, 0, 0}}})
             .WithPosition({{0, {0, 0, 0}}, {1, {0, 2, 0}}})});
    const detail::TrackSampler& track = clip.samplers()[0];
    // Rotation and position are keyed at different times, so each channel has to find its own
    // span. At 0.25 the rotation is halfway through 0 to 0.5, giving 45 degrees, while the
    // position is a quarter through 0 to 1, giving y = 0.5. Times before the first key or after
    // the last hold that key's value, even though the clip lasts only one second.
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
    // A quaternion and its negation are the same rotation, but blending straight towards the
    // negated one would go the long way round, through 350 degrees. Halfway must be 5 degrees, not
    // 175 the other way.
    EXPECT_TRUE(SameRotation(clip.samplers()[1].Rotation(0.5f), Quaternion::Euler(5, 0, 0)));
}

// A channel held at one value is sampled once, not at each time; what it answers must be
// the very bits the keys would give the long way. Each case is held over its first span and
// compared with the same span followed by a key elsewhere, which is sampled the long way.
TEST(AnimationClip, AHeldChannelSamplesToTheSameBitsAsTheLongWay) {
    const Quaternion turn = Quaternion::Euler(-20, 0, 35);
    const struct {
        const char* name;
        Quaternion rotation;
        Vector3 position;
        std::vector<float> keyTimes;
        // These stay below the last of keyTimes. Past it the moving track heads for its extra key
        // at 9 and would rightly differ from the held one.
        std::vector<float> times;
    } cases[] = {
        {"negative zeros", {-0.f, 0.f, -0.f, 1.f}, {-0.f, 0.5f, -0.f}, {0, 0.6f}, {0, 0.3f, 0.59f}},
        {"before the first key", turn, {1, -2, 3}, {0.5f, 1.5f}, {0, 0.2f, 0.5f, 1.2f}},
        {"three keys", turn, {-0.f, 0, 0}, {0, 0.3f, 0.6f}, {0, 0.1f, 0.3f, 0.45f}},
        {"keys at one time",
         Quaternion::Euler(0, 90, 0),
         {0, 0, -0.f},
         {0.2f, 0.2f, 0.7f},
         {0, 0.2f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Track held;
        held.path = "arm";
        for (float t : c.keyTimes) {
            held.rotations.push_back({t, c.rotation});
            held.positions.push_back({t, c.position});
        }
        Track moving = held;
        // The differing key at 9 stops the channel from being constant, while the spans under test
        // keep the same keys.
        moving.rotations.push_back({9, Quaternion::Euler(0, 0, 80)});
        moving.positions.push_back({9, {4, 4, 4}});
        const AnimationClip clip("c", 10, false, {held, moving});
        for (float t : c.times) {
            SCOPED_TRACE(t);
            const Quaternion a = clip.samplers()[0].Rotation(t);
            const Quaternion b = clip.samplers()[1].Rotation(t);
            const Vector3 p = clip.samplers()[0].Position(t);
            const Vector3 q = clip.samplers()[1].Position(t);
            // Equality of floats would not do here: -0 equals +0, so a lost sign would pass
            // unnoticed.
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
            EXPECT_EQ(std::memcmp(&p, &q, sizeof p), 0);
        }
    }
}

// A clip samples its tracks together, sharing the work of channels keyed at the same times;
// every channel must come out with the very bits its own track gives, at any time at all.
TEST(AnimationClip, SamplingAllTracksAtOnceGivesEachTracksOwnBits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The legs share the key times 0, 0.3 and 0.6, while the hips have their own middle key. The
    // head never changes, one channel has a single key, and the arm has two keys at 0.2, a span of
    // no length that must not upset the blend.
    const std::vector<Track> stride = {
        Track::Rotation("legL", {{0, {-30, 0, 0}}, {0.3f, {30, 0, 0}}, {0.6f, {-30, 0, 0}}}),
        Track::Rotation("legR", {{0, {30, 0, 0}}, {0.3f, {-30, 0, 0}}, {0.6f, {30, 0, 0}}})
            .WithPosition({{0, {0, 1, 0}}, {0.3f, {0, 1.1f, 0}}, {0.6f, {0, 1, 0}}}),
        Track::Rotation("head", {{0, {5, 0, 0}}, {0.6f, {5, 0, 0}}}),
        Track::Position("legL", {{0.1f, {1, 0, 0}}}),
        Track::Position("hips", {{0, {0, 0.9f, 0}}, {0.15f, {0, 1, 0}}, {0.6f, {0, 0.9f, 0}}}),
        Track::Rotation("arm", {{0.2f, {0, 0, 40}}, {0.2f, {0, 0, -40}}, {0.5f, {0, 90, 0}}}),
    };
    // Two tracks keying the same channel of one part: the later one wins.
    std::vector<Track> twice = stride;
    // This track uses the legs' key times and the earlier hips track does not, so the winner must
    // follow track order even if channels are grouped by their times.
    twice.push_back(
        Track::Position("hips", {{0, {1, 0, 0}}, {0.3f, {2, 0, 0}}, {0.6f, {1, 0, 0}}}));
    const struct {
        const char* name;
        std::vector<Track> tracks;
    } clips[] = {{"one track a channel", stride}, {"a channel keyed twice", twice}};
    for (const auto& c : clips) {
        SCOPED_TRACE(c.name);
        const AnimationClip clip("c", 0.6f, true, c.tracks);
        std::vector<detail::PartBinding> parts;
        std::vector<uint16_t> bindings;
        detail::CollectBindings(clip, parts, bindings);
        // Besides keys and the gaps between them, these cover both signs of zero, times far
        // outside the clip, and NaN, which compares false with every key time.
        for (float t : {-1.f, -0.f, 0.f, 0.1f, 0.15f, 0.2f, 0.29f, 0.3f, 0.45f, 0.6f, 7.f, 1e31f,
                        -inf, inf, nan}) {
            SCOPED_TRACE(t);
            // Both arrays start from default values. A channel that no track keys, such as the
            // arm's position, must still hold its default for the whole-array comparison to
            // succeed.
            std::vector<detail::PoseValue> together(parts.size());
            std::vector<detail::PoseValue> apart(parts.size());
            detail::SampleClip(clip, bindings, t, together.data());
            // Writing in track order lets a later track overwrite an earlier one on the same
            // channel, which is the rule SampleClip has to match.
            for (size_t i = 0; i < clip.samplers().size(); ++i) {
                const detail::TrackSampler& s = clip.samplers()[i];
                if (s.hasRotation())
                    apart[bindings[i]].rotation = s.Rotation(t);
                if (s.hasPosition())
                    apart[bindings[i]].position = s.Position(t);
            }
            EXPECT_EQ(std::memcmp(together.data(), apart.data(),
                                  together.size() * sizeof(detail::PoseValue)),
                      0);
            // Asked again at the same time, as by the next of several figures idling in step,
            // through a table that lays the parts out the other way round.
            std::vector<uint16_t> reversed = bindings;
            // Mirrors each index: with five parts, 0 becomes 4 and 2 stays. A result remembered
            // from the previous call must be written where the new table says, and reversing the
            // output afterwards restores the original order for comparison.
            for (uint16_t& b : reversed)
                b = static_cast<uint16_t>(parts.size() - 1 - b);
            std::vector<detail::PoseValue> again(parts.size());
            detail::SampleClip(clip, reversed, t, again.data());
            std::reverse(again.begin(), again.end());
            EXPECT_EQ(std::memcmp(again.data(), apart.data(),
                                  again.size() * sizeof(detail::PoseValue)),
                      0);
        }
    }
}

// The keys are given latest first. Once sorted, the turn runs from 90 degrees at time 0 to none at
// time 1, so 45 degrees at 0.5 shows that the samplers use the sorted keys too. The quaternion
// with w = 2 has to be scaled to unit length to equal the identity.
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
    // Capturing has to start before the clip is built, because the constructor is what reports the
    // bad values.
    ScopedLogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const AnimationClip clip("wave", -2, true,
                             {Track::Position("arm", {{nan, {1, 0, 0}}, {0, {0, 0, 0}}})});
    EXPECT_EQ(clip.duration(), 0);
    // Only the NaN key goes; the valid key at time 0 in the same track is kept.
    EXPECT_EQ(clip.tracks()[0].positions.size(), 1u);
    EXPECT_EQ(log->Count("animation clip 'wave' has a duration that is not a length; 0 is used"),
              1);
    EXPECT_EQ(log->Count("animation clip 'wave': track 'arm' has 1 key(s) at no time; dropped"), 1);
}

}  // namespace
