/*
 * Shared ground for animation tests: a small figure, clips that turn its arm about x, a check of
 * the arm's angle and a component that counts events. The clips and the check address the arm by
 * the path "body/armL", so they work only on figures with the parts MakeFigure creates. A test
 * advances time through Run, which steps the whole engine and not the animator system alone.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorSystem.h"

namespace animtest {

// An engine with its animator system and figures of three parts: the root, "body" and
// "body/armL".
class AnimFixture : public ::testing::Test {
  protected:
    engine::SceneObject& MakeFigure(const std::string& name = "figure") {
        engine::SceneObject& root = scene.CreateObject(name);
        engine::SceneObject& body = scene.CreateObject("body", &root);
        scene.CreateObject("armL", &body);
        return root;
    }
    // The result of Find is dereferenced unchecked, so the figure must have the parts that
    // MakeFigure gives it.
    static engine::Transform& Arm(engine::SceneObject& figure) {
        return *figure.transform().Find("body/armL");
    }
    void Run(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.Frame(dt);
    }

    // Order matters: the system and the scene reference are both initialised from the engine, so
    // it must be declared first, and it is destroyed last.
    engine::Engine engine;
    engine::AnimatorSystem system{engine};
    engine::Scene& scene = engine.scene();
};

// The arm turning about x from `from` to `to` degrees over the clip.
inline std::shared_ptr<const engine::AnimationClip> ArmSwing(float from, float to,
                                                             float duration = 1,
                                                             bool loop = false) {
    return engine::AnimationClip::Make(
        "swing", duration, loop,
        {engine::Track::Rotation("body/armL", {{0, {from, 0, 0}}, {duration, {to, 0, 0}}})});
}

inline std::shared_ptr<const engine::AnimationClip> ArmPose(float degrees, float duration = 1,
                                                            bool loop = false) {
    // Both keys hold the same angle, so the arm keeps one pose for the length of the clip.
    return ArmSwing(degrees, degrees, duration, loop);
}

inline ::testing::AssertionResult ArmAt(engine::SceneObject& figure, float degrees) {
    const engine::Quaternion q = figure.transform().Find("body/armL")->localRotation();
    // Measures the whole turn between the two rotations, so a tilt about y or z counts as error
    // too. For 30 degrees, an arm at 30.04 passes and one at 30.1 fails.
    const float off = engine::Angle(q, engine::Quaternion::Euler(degrees, 0, 0));
    if (off <= 0.05f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "arm is " << off << " degrees away from " << degrees << " about x";
}

// Counts the events it receives and runs an optional action on each.
class Receiver final : public engine::Component {
  public:
    void Hit() {
        // Counted before the action runs, so onHit sees a total that includes the current event.
        ++hits;
        // Calling an empty std::function throws, hence the test.
        if (onHit)
            onHit();
    }
    int hits = 0;
    std::function<void()> onHit;
};

}  // namespace animtest
