/*
 * Runs the director through the start of a run, its timed speed changes and the copying of a
 * ready-made level. The first two tests load the run scene and reach the director and the runner
 * through their static instances, which are set once a frame has passed. The last builds a bare
 * scene with a director of its own. Between loading and startPlay() the runner only stands beside
 * the road, and travel begins after that call.
 */
#include "game/core/Gameplay.h"

#include <gtest/gtest.h>

#include "engine/services/Log.h"
#include "game/core/Level.h"
#include "game/player/PlayerController.h"
#include "support/RunFixture.h"

using namespace game;

namespace {

void ExpectNear(engine::Vector3 a, engine::Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class GameplayRun : public ::testing::Test {
  protected:
    GameplayRun() {
        RoadCreator::RoadLayout raised;
        // Off the axis and above the ground, so that the x and y taken from the road differ from
        // zero and can be seen on the runner.
        raised.points = {{2, 1, 0}, {2, 1, 20}};
        fixture =
            std::make_unique<testsupport::RunFixture>(std::vector<RoadCreator::RoadLayout>{raised});
    }
    std::unique_ptr<testsupport::RunFixture> fixture;
};

TEST_F(GameplayRun, StandsTheRunnerBesideTheStartThenMovesItOntoTheRoad) {
    engine::ScopedLogCapture log;
    fixture->Load();
    fixture->Frame();
    EXPECT_EQ(log->Count("GamePlay Init"), 1);
    EXPECT_EQ(log->Count("Yepp Generate Level"), 1);

    Gameplay* director = Gameplay::Instance.get();
    PlayerController* runner = PlayerController::instance.get();
    ASSERT_NE(director, nullptr);
    ASSERT_NE(runner, nullptr);
    Level* level = director->GetLevel();
    ASSERT_NE(level, nullptr);
    LevelPart* part = level->CurrentPart();
    // Travel starts at 5, not 0, so the start point lies some way up the road. The runner waits at
    // z = 0 and jumps forward to it once play begins.
    const engine::Vector3 start = part->GetPointAtTime(5.f / part->Length());
    // x and y of the start point, z = 0; the travel is held until play starts.
    ExpectNear(runner->transform().position(), {start.x, start.y, 0.f});
    EXPECT_TRUE(director->Finished());
    EXPECT_EQ(director->Speed(), 10.f);
    fixture->Frame(10);
    ExpectNear(runner->transform().position(), {start.x, start.y, 0.f});

    director->startPlay();
    fixture->Frame();
    // One frame of travel on top of the starting 5. The clock is read after the frame, so it still
    // holds the step that frame used.
    const float travel = 5.f + fixture->engine().clock().smoothDeltaTime() * level->speed;
    EXPECT_FLOAT_EQ(level->TravelDistance(), travel);
    ExpectNear(runner->transform().position(), part->GetPointAtTime(travel / part->Length()));
}

TEST_F(GameplayRun, TimedSpeedChangesReturnToThePartSpeed) {
    fixture->Load();
    fixture->Frame();
    Gameplay& director = *Gameplay::Instance.get();
    director.SpeedDown();
    EXPECT_FLOAT_EQ(director.Speed(), 8.f);
    // Already at the target: a second slow-down does nothing.
    director.SpeedDown();
    director.SpeedUp();
    EXPECT_FLOAT_EQ(director.Speed(), 17.f);
    fixture->Frame(61);
    // The slow-down's routine ended first and set the part's speed; the speed-up's has not.
    EXPECT_FLOAT_EQ(director.Speed(), 10.f);
    // The speed is already back at 10, so a value of 3 is needed to make the speed-up's own return
    // to 10 visible.
    director.SetSpeed(3.f);
    fixture->Frame(4 * 60);
    EXPECT_FLOAT_EQ(director.Speed(), 10.f);

    // Landing and finishing each stop a run that is under way.
    for (void (Gameplay::*end)() : {&Gameplay::Land, &Gameplay::finish}) {
        // Started anew for each of the two calls, since the first has already ended the run.
        director.startPlay();
        ASSERT_FALSE(director.Finished());
        (director.*end)();
        EXPECT_TRUE(director.Finished());
    }
}

TEST(Gameplay, ALevelTemplateIsCopiedWithoutTheGenerator) {
    testsupport::RunFixture fixture({testsupport::StraightLayout(30)});
    engine::Scene& scene = fixture.engine().scene();
    auto& director = scene.CreateObject("director").AddComponent<Gameplay>();
    // A director that has a template uses it in place of a generated road, which the missing log
    // line confirms. The copy becomes a child of the director.
    director.levelTemplate =
        engine::Template("ready level", [](engine::Scene& s) -> engine::SceneObject& {
            engine::SceneObject& level = s.CreateObject("level");
            level.AddComponent<Level>();
            return level;
        });
    engine::ScopedLogCapture log;
    fixture.Frame();
    EXPECT_EQ(log->Count("Yepp Generate Level"), 0);
    ASSERT_NE(director.GetLevel(), nullptr);
    EXPECT_TRUE(director.GetLevel()->transform().IsChildOf(director.transform()));
    // A level without parts gives the runner nowhere to stand, and nothing breaks.
    for (int i = 0; i < 3; ++i)
        fixture.Frame();
}

}  // namespace
