#include "engine/anim/detail/PoseMath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

using namespace engine;

namespace {

// Poses are blended with a trigonometry-free arc; it must stay on the true one.
TEST(PoseMath, ArcBlendFollowsSlerpTheShortWay) {
    for (float degrees : {0.5f, 30.f, 90.f, 150.f, 179.f, 250.f}) {
        const Quaternion a = Quaternion::Euler(10, 20, 0);
        const Quaternion b = Quaternion::AngleAxis(degrees, Normalize(Vector3{1, 2, 3})) * a;
        for (float t : {0.f, 0.1f, 0.25f, 0.5f, 0.8f, 1.f}) {
            SCOPED_TRACE(testing::Message() << degrees << " degrees at " << t);
            EXPECT_LE(Angle(detail::ArcBlend(a, b, t), Slerp(a, b, t)), 0.05f);
        }
    }
}

// The blends work on all four channels at once where the machine can; every answer must be the
// scalar sums' own bits, down to signed zeros, degenerate blends and NaNs.
TEST(PoseMath, BlendsGiveTheBitsOfTheScalarSums) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Quaternion a = Quaternion::Euler(10, 20, 0);
    const Quaternion b = Quaternion::AngleAxis(150, Normalize(Vector3{1, 2, 3})) * a;
    struct Case {
        const char* name;
        Quaternion from;
        Quaternion to;
    };
    const Case cases[] = {
        {"near", a, Quaternion::Euler(12, 21, 1)},
        {"far", a, b},
        {"other hemisphere", a, {-b.x, -b.y, -b.z, -b.w}},
        {"signed zeros", {-0.f, 0.f, -0.f, 1.f}, {0.f, -0.f, 0.f, -1.f}},
        {"opposite", {0, 0, 0, 1}, {0, 0, 0, -1}},
        {"degenerate", {1e-7f, 0, 0, 0}, {-1e-7f, 0, 0, 0}},
        {"not a number", a, {nan, 0, 0, 1}},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // And a spread of everyday turns, where only the order of the sums decides the last bit.
    for (int i = 0; i < 200; ++i) {
        const float k = static_cast<float>(i);
        all.push_back({"turns", Quaternion::Euler(k * 7.3f, k * 13.1f, k * 2.9f),
                       Quaternion::Euler(k * 5.7f + 3, k * 11.9f - 40, k * 4.1f)});
    }
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        const Quaternion delta{c.to.x - c.from.x, c.to.y - c.from.y, c.to.z - c.from.z,
                               c.to.w - c.from.w};
        for (float t : {0.f, -0.f, 0.3f, 0.5f, 1.f, 1.5f, nan}) {
            SCOPED_TRACE(t);
            const Quaternion blended = detail::ArcBlend(c.from, c.to, t);
            const Quaternion plain = detail::ArcBlendPlain(c.from, c.to, t);
            EXPECT_EQ(std::memcmp(&blended, &plain, sizeof blended), 0);
            const Quaternion along = detail::Along(c.from, delta, t);
            const Quaternion alongPlain = detail::AlongPlain(c.from, delta, t);
            EXPECT_EQ(std::memcmp(&along, &alongPlain, sizeof along), 0);
        }
    }
}

}  // namespace
