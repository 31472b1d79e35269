#include "engine/anim/detail/PoseMath.h"

#include <gtest/gtest.h>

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

}  // namespace
