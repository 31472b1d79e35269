#include "content/CameraRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "game/core/CameraShake.h"
#include "game/core/Gameplay.h"
#include "support/RunFixture.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

struct Placement {
    Vector3 position;
    Quaternion rotation;
};

bool operator==(const Placement& a, const Placement& b) {
    return a.position == b.position && a.rotation.x == b.rotation.x &&
           a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z &&
           a.rotation.w == b.rotation.w;
}

struct Sample {
    Placement rig;   // where the follow put the camera
    Placement view;  // where the camera looks from
};

// A run on a long straight road, under way, shaken at the given frames after play starts;
// the rig and the camera recorded every frame.
std::vector<Sample> ShakenRun(const std::set<int>& shakeAt, int frames) {
    testsupport::RunFixture fixture({testsupport::StraightLayout(300)});
    fixture.Load();
    fixture.Frame();
    engine::Scene& scene = fixture.engine().scene();
    scene.FindObjectOfType<game::Gameplay>()->startPlay();
    auto* shake = scene.FindObjectOfType<game::CameraShake>();
    const engine::Camera* camera = engine::Camera::main(scene);
    EXPECT_NE(shake, nullptr);
    EXPECT_NE(camera, nullptr);
    if (shake == nullptr || camera == nullptr)
        return {};
    const engine::Transform& rig = shake->transform();
    const engine::Transform& view = camera->transform();
    std::vector<Sample> samples;
    for (int i = 0; i < frames; ++i) {
        if (shakeAt.contains(i))
            shake->ShakeCamera();
        fixture.Frame();
        samples.push_back({{rig.position(), rig.rotation()}, {view.position(), view.rotation()}});
    }
    return samples;
}

float Jolt(const Sample& s) {
    return std::max(engine::Distance(s.rig.position, s.view.position),
                    engine::Angle(s.rig.rotation, s.view.rotation) * 0.1f);
}

TEST(CameraRig, AShakeJoltsTheViewThenPutsItExactlyWhereTheFollowHasTheCamera) {
    // 0.4 s of shake is 24 frames; the second shot comes mid-shake and starts it over.
    constexpr int kFrames = 70;
    const std::vector<Sample> calm = ShakenRun({}, kFrames);
    const std::vector<Sample> shaken = ShakenRun({5, 15}, kFrames);
    ASSERT_EQ(calm.size(), static_cast<size_t>(kFrames));
    ASSERT_EQ(shaken.size(), static_cast<size_t>(kFrames));
    // The follow moves on: the camera is not merely standing still.
    EXPECT_GT(engine::Distance(calm.front().rig.position, calm.back().rig.position), 5.f);

    float strongest = 0.f;
    for (int i = 0; i < kFrames; ++i) {
        // The shake never reaches the follow.
        EXPECT_TRUE(shaken[i].rig == calm[i].rig) << "frame " << i;
        EXPECT_TRUE(calm[i].view == calm[i].rig) << "frame " << i;
        const bool shaking = i >= 5 && i < 15 + 24;
        if (!shaking) {
            EXPECT_TRUE(shaken[i].view == shaken[i].rig) << "frame " << i;
            continue;
        }
        strongest = std::max(strongest, Jolt(shaken[i]));
        // Still moving when the first shake would have been over.
        if (i >= 5 + 26 && i < 15 + 20) {
            EXPECT_GT(Jolt(shaken[i]), 0.f) << "frame " << i;
        }
    }
    // A fifth of a unit or more at the camera: plainly visible on screen.
    EXPECT_GT(strongest, 0.18f);
}

}  // namespace
