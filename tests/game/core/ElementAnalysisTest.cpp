/*
 * Checks how a saved level index selects one of three roads, that difficulty does not change the
 * road, and how long an element counts as being. The first test goes through the whole run scene,
 * from the key-value store to the level the director holds. The others call the generator
 * directly. Road lengths of 20, 40 and 60 differ, so the built length alone tells which layout was
 * used.
 */
#include "game/core/ElementAnalysis.h"

#include <gtest/gtest.h>

#include "engine/services/Log.h"
#include "game/core/Element.h"
#include "game/core/Gameplay.h"
#include "game/core/Level.h"
#include "game/road/GroupPath.h"
#include "game/road/RoadSectionBuilder.h"
#include "game/ui/SaveKeys.h"
#include "support/RunFixture.h"

using namespace game;

namespace {

std::vector<RoadCreator::RoadLayout> ThreeRoads() {
    return {testsupport::StraightLayout(20), testsupport::StraightLayout(40),
            testsupport::StraightLayout(60)};
}

// The length of the road the run scene builds with "CurrentLevel" stored as given.
struct Built {
    int layout;
    float length;
};
// Writes the index before Load(), so the run finds it when it starts. The results are copied into
// plain values because the fixture and its scene end with this function.
Built BuildWith(std::optional<int32_t> stored, bool asFloat = false) {
    testsupport::RunFixture fixture(ThreeRoads());
    if (stored) {
        if (asFloat) {
            fixture.store->SetFloat(save::CurrentLevel, static_cast<float>(*stored));
        } else {
            fixture.store->SetInt(save::CurrentLevel, *stored);
        }
    }
    fixture.Load();
    fixture.Frame();
    Gameplay* director = Gameplay::Instance.get();
    return {director->elementAnalysis->builtLayout, director->GetLevel()->Length()};
}

TEST(ElementAnalysis, TheSavedIndexPicksTheRoadAndStrayValuesWrap) {
    struct Case {
        std::optional<int32_t> stored;
        bool asFloat;
        int layout;
        int errors;
    };
    // With three roads a stray index wraps and is logged once: 31 leaves 1, -1 becomes 2 and 999
    // leaves 0. A missing value gives road 0 without an error, whereas a 2 stored as a float is
    // not taken as an index and gives road 0 with one.
    const Case cases[] = {
        {std::nullopt, false, 0, 0}, {0, false, 0, 0},  {2, false, 2, 0},   {3, false, 0, 1},
        {31, false, 1, 1},           {-1, false, 2, 1}, {999, false, 0, 1}, {2, true, 0, 1},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the error counts from adding up.
        engine::ScopedLogCapture log;
        const Built built = BuildWith(c.stored, c.asFloat);
        EXPECT_EQ(built.layout, c.layout) << c.stored.value_or(-99);
        EXPECT_EQ(log->CountContaining("CurrentLevel"), c.errors) << c.stored.value_or(-99);
        // 0.5 spacing: a straight road of length L has 2L + 1 points, 0.5 apart each.
        EXPECT_FLOAT_EQ(built.length, 20.f * static_cast<float>(c.layout + 1) + 0.5f);
    }
}

TEST(ElementAnalysis, TheSameIndexGivesTheSameRoadWhateverTheDifficulty) {
    testsupport::RunFixture fixture(ThreeRoads());
    fixture.store->SetInt(save::CurrentLevel, 1);
    engine::Scene& scene = fixture.engine().scene();
    auto& generator = scene.CreateObject("generator").AddComponent<ElementAnalysis>();
    for (const auto& layout : fixture.layouts) {
        generator.groupPaths.push_back(RoadCreator::RoadSectionTemplate("road", layout));
    }
    // No run is loaded here, so the generator needs its own road templates before this call.
    Level* easy = generator.GenerateLevel(0.6f);
    Level* hard = generator.GenerateLevel(1.f);
    ASSERT_TRUE(easy && hard);
    EXPECT_EQ(easy->Length(), hard->Length());
    EXPECT_EQ(easy->levelParts.size(), 1u);
    for (float t : {0.f, 0.3f, 1.f}) {
        EXPECT_EQ(easy->CurrentPart()->GetPointAtTime(t), hard->CurrentPart()->GetPointAtTime(t));
    }
    for (Level* l : {easy, hard}) {
        EXPECT_GE(l->snakeLength, 3);
        EXPECT_LE(l->snakeLength, 6);
    }
}

// An element that is not a group, with the overrides it needs to be created and nothing more.
struct Marker final : Element {
    void Init() override {}
    void OnHit(engine::SceneObject&) override {}
};

TEST(ElementAnalysis, ElementLengthIsTheFarthestChildOfAGroup) {
    testsupport::RunFixture fixture({});
    engine::Scene& scene = fixture.engine().scene();
    engine::SceneObject& group = scene.CreateObject("group");
    auto& g = group.AddComponent<GroupElement>();
    g.SetPosition(50.f);
    // The group's own distance of 50 does not count; without children its length is 0.
    EXPECT_EQ(ElementAnalysis::GetElementLength(g), 0.f);
    for (float at : {4.f, 12.f, 7.f}) {
        scene.CreateObject("child", &group).AddComponent<GroupElement>().SetPosition(at);
    }
    // The farthest child was added second, so neither the last child nor the sum, 23, would pass.
    EXPECT_EQ(ElementAnalysis::GetElementLength(g), 12.f);
    auto& other = scene.CreateObject("other").AddComponent<Marker>();
    // An element that is not a group gets a fixed length of 8, though no distance was set on it.
    EXPECT_EQ(ElementAnalysis::GetElementLength(other), 8.f);
}

}  // namespace
