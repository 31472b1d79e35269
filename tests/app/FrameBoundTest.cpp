#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "app/AutoplayBot.h"
#include "engine/Engine.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// The box the bot weighs items in, as it asks about it.
constexpr float kZlo = 0.2f, kZhi = 16.f, kXmax = 3.86f;

bool InBox(Vector3 local) {
    return !(local.z < kZlo || local.z > kZhi) && std::fabs(local.x) < kXmax;
}

// A runner's placement: under a parent, which may be turned, scaled and moved.
struct Frame {
    Vector3 parentAt, parentTurn, parentScale;
    Vector3 at, turn, scale;
};

// Whatever the frame, a point ruled out is outside the box as InversePoints puts it, and every
// point inside lies in the ball; points are taken on both sides of each face of the box, as
// close to it as a float allows, and anywhere around. Each frame is taken under its parent and
// as a root, and a bound that took the frames before rules out just what a fresh one does.
TEST(FrameBound, RulesOutOnlyWhatInversePointsPutsOutsideTheBox) {
    const Frame frames[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        // Far out on a slope and turned, as on a long road.
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {-154.56f, 2.08f, 176.98f}, {4, -37, 0}, {1, 1, 1}},
        {{30, -2, -40}, {0, 120, 0}, {2, 2, 2}, {3, 1, -8}, {-10, 15, 5}, {1, 1, 1}},
        {{5, 0, 5}, {0, 45, 10}, {0.5f, 1.5f, 1}, {1, 0, 2}, {0, -30, 0}, {1.2f, 0.8f, 1}},
    };
    std::mt19937 random(7);
    app::FrameBound kept;
    for (const Frame& f : frames) {
        for (const bool root : {false, true}) {
            SCOPED_TRACE(testing::Message() << f.at.x << " " << f.turn.y << (root ? " root" : ""));
            engine::Engine engine;
            engine::SceneObject& parent = engine.scene().CreateObject("parent");
            engine::SceneObject& runner =
                engine.scene().CreateObject("runner", root ? nullptr : &parent);
            parent.transform().SetLocalPosition(f.parentAt);
            parent.transform().SetLocalRotation(Quaternion::Euler(f.parentTurn));
            parent.transform().SetLocalScale(f.parentScale);
            runner.transform().SetLocalPosition(f.at);
            runner.transform().SetLocalRotation(Quaternion::Euler(f.turn));
            runner.transform().SetLocalScale(f.scale);
            const engine::Transform& t = runner.transform();
            const engine::Transform::InversePoints toLocal(t);

            std::vector<Vector3> points;
            std::uniform_real_distribution<float> anywhere(-40.f, 40.f), height(-3.f, 3.f);
            for (int i = 0; i < 4000; ++i) {
                const Vector3 local{anywhere(random), height(random), anywhere(random)};
                points.push_back(t.TransformPoint(local));
            }
            // Just either side of each face, in the runner's frame and then in the world's own
            // floats next to that.
            for (float x : {-kXmax, 0.f, kXmax}) {
                for (float z : {kZlo, 8.f, kZhi}) {
                    for (float side : {-1e-3f, 0.f, 1e-3f}) {
                        const Vector3 at = t.TransformPoint({x + side, 0.5f, z + side});
                        points.push_back(at);
                        points.push_back(
                            {std::nextafter(at.x, 1e9f), at.y, std::nextafter(at.z, -1e9f)});
                    }
                }
            }
            float ylo = INFINITY, yhi = -INFINITY, farthest = 0.f;
            for (const Vector3 p : points) {
                ylo = std::min(ylo, p.y);
                yhi = std::max(yhi, p.y);
                farthest = std::max({farthest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
            }
            app::FrameBound bound;
            ASSERT_TRUE(bound.Take(t, farthest));
            double centre[3];
            double radius = 0.;
            ASSERT_TRUE(bound.Ball(kZlo, kZhi, kXmax, ylo, yhi, centre, radius));
            ASSERT_TRUE(kept.Take(t, farthest));
            int ruledOut = 0, inside = 0;
            for (const Vector3 p : points) {
                const bool in = InBox(toLocal(p));
                const bool out = bound.Outside(p, kZlo, kZhi, kXmax);
                EXPECT_FALSE(in && out) << p.x << " " << p.y << " " << p.z;
                EXPECT_EQ(kept.Outside(p, kZlo, kZhi, kXmax), out);
                ruledOut += out;
                inside += in;
                if (in) {
                    const double d[3] = {p.x - centre[0], p.y - centre[1], p.z - centre[2]};
                    EXPECT_LE(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), radius);
                }
            }
            // Not a bound that rules out nothing: most points far from the box go.
            EXPECT_GT(inside, 50);
            EXPECT_GT(ruledOut, static_cast<int>(points.size()) * 3 / 4);
        }
    }
}

// A frame it cannot bound (a scale of nought, a turn far from unit length) rules nothing out.
TEST(FrameBound, RulesOutNothingInAFrameItCannotBound) {
    struct Case {
        Vector3 scale;
        Quaternion turn;
    };
    const Case cases[] = {
        {{1, 0, 1}, Quaternion::Identity()},
        {{1, 1, 1}, Quaternion{0, 0, 0, 0.1f}},
        {{1, 1, NAN}, Quaternion::Identity()},
    };
    for (const Case& c : cases) {
        engine::Engine engine;
        engine::SceneObject& runner = engine.scene().CreateObject("runner");
        runner.transform().SetLocalScale(c.scale);
        runner.transform().SetLocalRotation(c.turn);
        app::FrameBound bound;
        EXPECT_FALSE(bound.Take(runner.transform(), 100.f));
        EXPECT_FALSE(bound.Outside({0, 0, 90}, kZlo, kZhi, kXmax));
    }
}

}  // namespace
