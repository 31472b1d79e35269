/*
 * Drives a level over a row of road parts and checks where its runner stands, which part is
 * current and what changes on the way. A part is handed over when the travel goes beyond its
 * length; travelDistance then starts again and totalPartTravelDistance takes up the length passed.
 * The same hand-over switches scenery and may start the fog easing. LevelRig supplies the scene:
 * parts are added first, Start lays them out and initialises the level, and Step runs one frame.
 * Several tests set travelDistance by hand near or at a part's end, so that one Step crosses it.
 */
#include "game/core/Level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/Engine.h"
#include "engine/math/MathTestHelpers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/core/EnvironmentPart.h"
#include "game/road/GroupPath.h"

namespace {

using engine::Near;
using engine::Quaternion;
using engine::Same;
using engine::SceneObject;
using engine::Vector3;
using game::EnvironmentPart;
using game::EnvironmentTheme;
using game::Level;
using RoadCreator::GroupPath;

// A road section that counts how often it becomes, and stops being, the current part.
class CountingPath final : public GroupPath {
  public:
    void Enter() override { ++enters; }
    void Exit() override { ++exits; }
    int enters = 0;
    int exits = 0;
};

// A level of road sections below one root, each with its own scenery, and a runner for the
// level to move. Every frame advances the travel by exactly `kStep` (0.5 s at speed 2).
class LevelRig {
  public:
    static constexpr float kStep = 1.0f;

    LevelRig() {
        root = &scene().CreateObject("level");
        level = &root->AddComponent<Level>();
        level->speed = 2.0f;
        runner = &scene().CreateObject("Player");
        // One tick is enough: Step does not tick the clock, so each frame sees the same 0.5 s.
        eng.clock().Tick(0.5f);
    }
    LevelRig(const LevelRig&) = delete;
    LevelRig& operator=(const LevelRig&) = delete;

    engine::Scene& scene() { return eng.scene(); }

    CountingPath& AddPart(std::vector<Vector3> points) {
        SceneObject& o = scene().CreateObject("part", root);
        o.AddComponent<engine::MeshRenderer>();
        auto& part = o.AddComponent<CountingPath>();
        part.points = std::move(points);
        // Scenery is a child of its part, so it is destroyed along with it.
        SceneObject& scenery = scene().CreateObject("scenery", &o);
        auto& environment = scenery.AddComponent<EnvironmentPart>();
        for (int i = 0; i < game::kEnvironmentThemeCount; ++i)
            environment.themes.emplace_back(&scene().CreateObject("theme", &scenery));
        parts.push_back(&part);
        sceneries.push_back(&scenery);
        return part;
    }
    // Straight parts of length 10.5 (21 road points).
    void AddStraightParts(int count) {
        for (int i = 0; i < count; ++i)
            AddPart({{0, 0, 0}, {0, 0, 10}});
    }
    // One frame of the director's: the level moves the runner.
    void Step() { level->DoFrame(&runner->transform()); }
    void Start() {
        level->ValidateLevelPart();
        level->Init();
    }
    std::vector<bool> SceneryShown() const {
        std::vector<bool> shown;
        for (SceneObject* s : sceneries)
            shown.push_back(s->activeSelf());
        return shown;
    }

    engine::Engine eng;
    SceneObject* root = nullptr;
    Level* level = nullptr;
    SceneObject* runner = nullptr;
    std::vector<CountingPath*> parts;
    std::vector<SceneObject*> sceneries;
};

class LevelTest : public ::testing::Test, public LevelRig {};

TEST_F(LevelTest, InitAddsUpThePartsAndStartsOnTheFirst) {
    AddStraightParts(3);
    Start();
    // 3 * 10.5; the run starts 5 into the first part, with no part passed yet, so the global
    // distance is 5 as well.
    EXPECT_FLOAT_EQ(level->Length(), 31.5f);
    EXPECT_EQ(level->iPath, 0);
    EXPECT_EQ(level->CurrentPart(), parts[0]);
    EXPECT_EQ(level->TravelDistance(), game::GameConstanst::StartPosition);
    EXPECT_FLOAT_EQ(level->TravelTime(), 5.0f / 10.5f);
    EXPECT_EQ(level->Width(), 3.0f);
    EXPECT_EQ(level->GlobalTravelDistance(), 5.0f);
    ASSERT_EQ(level->levelParts.size(), 3u);
}

TEST_F(LevelTest, ValidateLaysEachPartAtTheEndOfTheOneBefore) {
    AddPart({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    AddPart({{0, 0, 0}, {0, 0, 10}});
    AddPart({{0, 0, 0}, {0, 0, 10}});
    root->transform().SetPosition({0, 0, 100});
    level->ManualInit();
    // Part 0 ends at (10, 0, 10) heading along x; with the root at z = 100 that is (10, 0, 110).
    // Part 1, turned by 90 degrees, runs 10 along x, so part 2 starts at (20, 0, 110).
    EXPECT_TRUE(Near(parts[1]->transform().position(), {10, 0, 110}));
    EXPECT_TRUE(Same(parts[1]->transform().rotation(), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(Near(parts[2]->transform().position(), {20, 0, 110}));
    EXPECT_EQ(parts[0]->Next.get(), parts[1]);
    EXPECT_EQ(parts[1]->Backward.get(), parts[0]);
    EXPECT_EQ(parts[1]->Next.get(), parts[2]);
    EXPECT_EQ(parts[0]->Backward.get(), nullptr);
    EXPECT_EQ(parts[2]->Next.get(), nullptr);

    // The editor's hook leaves the layout alone while a run is going on.
    parts[1]->transform().SetPosition({0, 0, 0});
    // True stands for a run going on: the part stays where it was put. False lays it back in
    // place.
    level->OnValidate(true);
    EXPECT_EQ(parts[1]->transform().position(), (Vector3{0, 0, 0}));
    level->OnValidate(false);
    EXPECT_TRUE(Near(parts[1]->transform().position(), {10, 0, 110}));
}

TEST_F(LevelTest, EachFrameMovesTheRunnerAlongTheCurrentPart) {
    AddPart({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    Start();
    Step();
    EXPECT_EQ(level->TravelDistance(), 5.0f + kStep);
    const float f = 6.0f / parts[0]->Length();
    EXPECT_EQ(runner->transform().position(), parts[0]->GetPointAtTime(f));
    EXPECT_TRUE(Same(runner->transform().rotation(), parts[0]->GetDirectionAtTime(f)));
}

TEST_F(LevelTest, HandOverDropsTheOvershootAndDoesNotMoveTheRunner) {
    AddStraightParts(2);
    Start();
    level->travelDistance = 10.0f;
    runner->transform().SetPosition({-7, -7, -7});

    Step();  // 11 > 10.5
    // 10 + 1 = 11 passes 10.5 by 0.5, and that 0.5 is dropped: part 1 starts at 0, so the global
    // distance is 10.5 here, not 11. The runner is left alone for this frame and moved on the
    // next.
    EXPECT_EQ(level->iPath, 1);
    EXPECT_EQ(level->TravelDistance(), 0.0f);
    EXPECT_EQ(level->totalPartTravelDistance, 10.5f);
    EXPECT_EQ(runner->transform().position(), (Vector3{-7, -7, -7}));
    EXPECT_EQ(parts[0]->exits, 1);
    EXPECT_EQ(parts[1]->enters, 1);

    Step();
    EXPECT_EQ(level->GlobalTravelDistance(), 11.5f);
    EXPECT_TRUE(Near(runner->transform().position(), parts[1]->GetPointAtTime(kStep / 10.5f)));
    // A part spans 10 units but counts as 10.5 long, so one unit of travel moves the runner 10 /
    // 10.5, about 0.95.
    EXPECT_TRUE(Near(runner->transform().position(), {0, 0, 10 + kStep * 10.0f / 10.5f}));
}

TEST_F(LevelTest, ATravelOfExactlyThePartsLengthStaysOnItsEnd) {
    AddStraightParts(2);
    Start();
    level->travelDistance = 9.5f;
    // 9.5 + 1 equals the length exactly; a hand-over needs more than that.
    Step();
    EXPECT_EQ(level->iPath, 0);
    EXPECT_EQ(level->TravelDistance(), 10.5f);
    EXPECT_EQ(runner->transform().position(), parts[0]->GetPointAtTime(1.0f));
    EXPECT_TRUE(Near(runner->transform().position(), {0, 0, 10}));
}

TEST_F(LevelTest, SceneryShowsAroundTheCurrentPartOnly) {
    AddStraightParts(3);
    Start();
    // The current part and the next one show; those behind and farther ahead are off. On the last
    // part that leaves one.
    EXPECT_EQ(SceneryShown(), (std::vector<bool>{true, true, false}));
    level->travelDistance = 10.5f;
    Step();
    EXPECT_EQ(SceneryShown(), (std::vector<bool>{false, true, true}));
    level->travelDistance = 10.5f;
    Step();
    EXPECT_EQ(SceneryShown(), (std::vector<bool>{false, false, true}));
}

// A start shows the first two parts' scenery, however deep below a part it was switched off,
// and leaves what is shown already as it is.
TEST_F(LevelTest, AStartShowsTheFirstPartsSceneryWhereverItWasSwitchedOff) {
    AddStraightParts(3);
    Start();
    // Added after Start, so the second Init must look for scenery again to find it.
    SceneObject& nested = scene().CreateObject("nested scenery", sceneries[0]);
    nested.AddComponent<EnvironmentPart>();
    nested.SetActive(false);
    sceneries[1]->SetActive(false);
    level->Init();
    EXPECT_EQ(SceneryShown(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(nested.activeSelf());
    level->Init();
    EXPECT_EQ(SceneryShown(), (std::vector<bool>{true, true, false}));
}

TEST(LevelFog, EasesTowardTheNearPairOnEnteringTheSecondToLastPart) {
    struct Case {
        int parts;
        bool starts;
    };
    // With two parts the second to last is the first, where the level starts without a hand-over,
    // so no easing begins; with one part there is none before the last.
    for (const Case c : {Case{3, true}, Case{2, false}, Case{1, false}}) {
        LevelRig rig;
        engine::RenderSettings fog;
        fog.fogStartDistance = 10.0f;
        fog.fogEndDistance = 20.0f;
        rig.eng.Provide(&fog);
        rig.AddStraightParts(c.parts);
        rig.Start();
        for (int part = 0; part < c.parts; ++part) {
            // Tweens are not advanced inside the loop, so the one begun on part 1 still runs on
            // part 2. Entering the last part adds no second one.
            EXPECT_EQ(rig.eng.tweens().RunningCount(), part >= 1 && c.starts ? 1u : 0u)
                << c.parts << " parts, on part " << part;
            rig.level->travelDistance = 10.5f;
            rig.Step();
        }
        rig.eng.tweens().Advance(2.0f);
        // Two seconds in, the start distance is between old and new; by four seconds the easing
        // has ended on its exact values.
        if (c.starts) {
            EXPECT_GT(fog.fogStartDistance, 10.0f);
            EXPECT_LT(fog.fogStartDistance, 80.0f);
        }
        rig.eng.tweens().Advance(2.0f);
        EXPECT_EQ(fog.fogStartDistance, c.starts ? 80.0f : 10.0f) << c.parts;
        EXPECT_EQ(fog.fogEndDistance, c.starts ? 150.0f : 20.0f) << c.parts;
        EXPECT_EQ(rig.eng.tweens().RunningCount(), 0u);
    }
}

TEST_F(LevelTest, FogChangeLeavesEqualFogAloneAndNeedsNoRenderSettings) {
    AddStraightParts(3);
    Start();
    level->travelDistance = 10.5f;
    Step();
    level->travelDistance = 10.5f;
    Step();
    ASSERT_EQ(eng.tweens().RunningCount(), 1u);
    eng.tweens().Advance(1.0f);  // no fog service: the step does nothing

    engine::RenderSettings fog;
    // The fog is given the easing's final values, so the remaining three seconds must change
    // nothing, rounding included.
    fog.fogStartDistance = game::GameConstanst::FogStartDistanceFar;
    fog.fogEndDistance = game::GameConstanst::FogEndDistanceFar;
    eng.Provide(&fog);
    for (int i = 0; i < 3; ++i) {
        eng.tweens().Advance(1.0f);
        EXPECT_EQ(fog.fogStartDistance, 80.0f);
        EXPECT_EQ(fog.fogEndDistance, 150.0f);
    }
    EXPECT_EQ(eng.tweens().RunningCount(), 0u);
    // fog is a local and the engine outlives it, so the pointer is withdrawn before fog goes.
    eng.Provide<engine::RenderSettings>(nullptr);
}

TEST_F(LevelTest, PastTheLastPartTheRunnerStartsThatPartAgain) {
    AddStraightParts(2);
    Start();
    level->travelDistance = 10.5f;
    Step();
    level->travelDistance = 10.5f;
    Step();
    // iPath counts on past the last index, while CurrentPart stays on the last part. That part is
    // left once and entered again, hence two enters and one exit, and its length is added to the
    // total: 2 * 10.5 = 21.
    EXPECT_EQ(level->iPath, 2);
    EXPECT_EQ(level->CurrentPart(), parts[1]);
    EXPECT_EQ(parts[1]->enters, 2);
    EXPECT_EQ(parts[1]->exits, 1);
    EXPECT_EQ(level->totalPartTravelDistance, 21.0f);

    Step();
    EXPECT_TRUE(Near(runner->transform().position(), {0, 0, 10 + kStep * 10.0f / 10.5f}));
}

TEST_F(LevelTest, AtSpeedZeroTheRunnerIsHeldInPlaceEveryFrame) {
    AddStraightParts(1);
    Start();
    level->updateSpeedValue(0.0f);
    Step();
    const Vector3 held = runner->transform().position();
    // Travel stays at 5, but the position is still written: below, the runner is put elsewhere and
    // each frame brings it back.
    EXPECT_TRUE(Near(held, {0, 0, 5 * 10.0f / 10.5f}));
    for (int i = 0; i < 3; ++i) {
        runner->transform().SetPosition({1, 2, 3});
        Step();
        EXPECT_EQ(runner->transform().position(), held);
    }
}

TEST_F(LevelTest, UnbuildablePartsAndBadNumbersNeverReachTheRunner) {
    AddPart({{0, 0, 0}});  // no road: length 0
    AddStraightParts(1);
    Start();
    // A length of 0 gives fraction 0 instead of dividing 5 by 0.
    EXPECT_EQ(level->TravelTime(), 0.0f);
    Step();  // passes the empty part at once
    EXPECT_EQ(level->CurrentPart(), parts[1]);

    level->updateSpeedValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(level->speed, 2.0f);
    level->ThrowBack(std::numeric_limits<float>::infinity());
    // Travel is 0 after the hand-over, so a throw back of 100 would give -100 if it were not held
    // at the part's start.
    level->ThrowBack(100.0f);
    EXPECT_EQ(level->TravelDistance(), 0.0f);
    Step();
    EXPECT_TRUE(Near(runner->transform().position(), {0, 0, kStep * 10.0f / 10.5f}));

    // Travel that is not a number is held at the start of the part.
    level->travelDistance = std::numeric_limits<float>::quiet_NaN();
    Step();
    EXPECT_TRUE(engine::IsFinite(runner->transform().position()));
    EXPECT_TRUE(engine::IsUnit(runner->transform().rotation()));
}

TEST_F(LevelTest, ALevelWithoutPartsDoesNothing) {
    Start();
    EXPECT_EQ(level->CurrentPart(), nullptr);
    EXPECT_EQ(level->TravelTime(), 0.0f);
    Step();
    // With no part to move along, travel stays at its start value of 5.
    EXPECT_EQ(level->TravelDistance(), 5.0f);
    EXPECT_EQ(runner->transform().position(), Vector3{});
}

TEST_F(LevelTest, ThemesAreAppliedToAllSceneryAndRandomNeverPicksWater) {
    AddStraightParts(3);
    // Switched off before the start, yet it must get the theme too.
    sceneries[2]->SetActive(false);
    level->theme = EnvironmentTheme::Abstract;
    Start();
    for (SceneObject* s : sceneries) {
        const auto& themes = s->GetComponent<EnvironmentPart>()->themes;
        for (size_t i = 0; i < themes.size(); ++i)
            EXPECT_EQ(themes[i]->activeSelf(), i == 2) << i;
    }
    EXPECT_EQ(level->environmentParts.size(), 3u);

    std::set<EnvironmentTheme> drawn;
    // If four themes are drawn evenly, the chance that a given one is missing after 400 draws is
    // about 0.75^400, practically nil. Comparing the whole set also shows that Water did not come.
    for (int i = 0; i < 400; ++i) {
        level->RandomTheme();
        drawn.insert(level->theme);
    }
    EXPECT_EQ(drawn, (std::set<EnvironmentTheme>{
                         EnvironmentTheme::BlueCity, EnvironmentTheme::PurpleCity,
                         EnvironmentTheme::Abstract, EnvironmentTheme::ConeAbstract}));
}

TEST_F(LevelTest, EachStartListsThePartsAndSceneryAsTheyStandThen) {
    AddStraightParts(3);
    Start();
    ASSERT_EQ(level->levelParts.size(), 3u);

    // A part made inactive drops out; scenery stays listed, inactive or not.
    parts[1]->gameObject().SetActive(false);
    level->Init();
    EXPECT_EQ(level->levelParts.size(), 2u);
    EXPECT_EQ(level->environmentParts.size(), 3u);
    parts[1]->gameObject().SetActive(true);

    // One added, one destroyed and freed.
    AddPart({{0, 0, 0}, {0, 0, 10}});
    scene().Destroy(&parts[0]->gameObject());
    scene().FlushDestroyed();
    // Init alone, without a new lay-out: it still takes in the added part and its length, and must
    // not keep the freed one.
    level->Init();
    ASSERT_EQ(level->levelParts.size(), 3u);
    EXPECT_EQ(level->levelParts[0].get(), parts[1]);
    EXPECT_EQ(level->levelParts[2].get(), parts[3]);
    EXPECT_EQ(level->environmentParts.size(), 3u);
    EXPECT_FLOAT_EQ(level->Length(), 31.5f);
}

// Moved below a parent between its lay-out and its start, a level still starts on its parts as
// they stand and where it stood: what was added before the move counts, and below a
// switched-off parent none does.
TEST(LevelMove, AMovedLevelStartsOnItsPartsAsTheyStand) {
    struct Case {
        bool addBeforeMove;
        bool parentActive;
        size_t parts;
    };
    // A part added after the lay-out makes three; below an inactive parent none is active, so the
    // level starts empty.
    for (const Case c : {Case{false, true, 2}, Case{true, true, 3}, Case{false, false, 0}}) {
        LevelRig rig;
        rig.AddStraightParts(2);
        rig.level->ValidateLevelPart();
        if (c.addBeforeMove)
            rig.AddPart({{0, 0, 0}, {0, 0, 10}});
        SceneObject& director = rig.scene().CreateObject("director");
        director.transform().SetPosition({0, 0, 5});
        director.SetActive(c.parentActive);
        EXPECT_TRUE(rig.level->MoveBelow(&director.transform()));
        EXPECT_EQ(rig.root->parent(), &director);
        rig.level->Init();
        EXPECT_EQ(rig.level->levelParts.size(), c.parts) << c.parts;
        if (c.parts > 0) {
            // The parent is at z = 5, yet the road still starts at the world's origin: the move
            // keeps the level in place.
            EXPECT_TRUE(Near(rig.level->CurrentPart()->GetPointAtTime(0.f), {0, 0, 0}));
        }
    }
}

TEST(EnvironmentPart, AThemePastTheListShowsNothing) {
    engine::Scene scene;
    SceneObject& o = scene.CreateObject("scenery");
    auto& part = o.AddComponent<EnvironmentPart>();
    part.themes = {&scene.CreateObject("blue"), &scene.CreateObject("purple")};
    part.ActiveTheme(EnvironmentTheme::PurpleCity);
    EXPECT_FALSE(part.themes[0]->activeSelf());
    EXPECT_TRUE(part.themes[1]->activeSelf());
    // Water lies beyond the two entries, so everything is switched off, the object shown before
    // included.
    part.ActiveTheme(EnvironmentTheme::Water);
    EXPECT_FALSE(part.themes[0]->activeSelf());
    EXPECT_FALSE(part.themes[1]->activeSelf());
}

}  // namespace
