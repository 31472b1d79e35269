/*
 * Checks how a saved level index becomes a built road, and that a level's elements end up in the
 * same place whichever way the level is made. The first test goes through the whole run scene:
 * BuildWith fills the store, loads, runs one frame and reads the result from the director. The
 * later tests put an ElementAnalysis on an object of their own or call its static function, and
 * where they generate levels they hand it road templates through groupPaths.
 */
#include "game/core/ElementAnalysis.h"

#include <gtest/gtest.h>

#include <cstring>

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

// The three lengths differ so that the length of the road built tells which layout was picked.
std::vector<RoadCreator::RoadLayout> ThreeRoads() {
    return {testsupport::StraightLayout(20), testsupport::StraightLayout(40),
            testsupport::StraightLayout(60)};
}

// The length of the road the run scene builds with "CurrentLevel" stored as given.
struct Built {
    int layout;
    float length;
};
// An empty `stored` leaves the key unset. The store is filled before Load, so the value is there
// when the scene picks its road.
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
    // Both values are copied out here, since the fixture and its scene are destroyed on return.
    return {director->elementAnalysis->builtLayout, director->GetLevel()->Length()};
}

TEST(ElementAnalysis, TheSavedIndexPicksTheRoadAndStrayValuesWrap) {
    struct Case {
        std::optional<int32_t> stored;
        bool asFloat;
        int layout;
        int errors;
    };
    // An index wraps round the three roads: 31 gives 31 - 30 = 1, and -1 gives 2, where C++'s own
    // -1 % 3 would give -1. Wrapping logs one error; an unset key gives road 0 with none. A 2
    // stored as a float is not converted: it gives road 0 and one error.
    const Case cases[] = {
        {std::nullopt, false, 0, 0}, {0, false, 0, 0},  {2, false, 2, 0},   {3, false, 0, 1},
        {31, false, 1, 1},           {-1, false, 2, 1}, {999, false, 0, 1}, {2, true, 0, 1},
    };
    for (const Case& c : cases) {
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
    Level* easy = generator.GenerateLevel(0.6f);
    Level* hard = generator.GenerateLevel(1.f);
    ASSERT_TRUE(easy && hard);
    EXPECT_EQ(easy->Length(), hard->Length());
    EXPECT_EQ(easy->levelParts.size(), 1u);
    for (float t : {0.f, 0.3f, 1.f}) {
        EXPECT_EQ(easy->CurrentPart()->GetPointAtTime(t), hard->CurrentPart()->GetPointAtTime(t));
    }
    // The snake length is held to a range, not compared between the two levels, so it may differ
    // from one to the other.
    for (Level* l : {easy, hard}) {
        EXPECT_GE(l->snakeLength, 3);
        EXPECT_LE(l->snakeLength, 6);
    }
}

// Stricter than ==: 0.0 and -0.0 compare equal as floats but differ here, so a placement reached
// by other arithmetic shows up.
bool SameBits(engine::Vector3 a, engine::Vector3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(engine::Quaternion a, engine::Quaternion b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// However a level comes below its parent, it is the level a section built at the root, laid
// out, initialised, moved below the parent and initialised again makes, down to the last bit of
// every element's placement and to what each element remembers of it.
TEST(ElementAnalysis, ALevelIsTheSameHoweverItIsBroughtBelowItsParent) {
    using RoadCreator::ElementKind;
    RoadCreator::RoadLayout layout;
    layout.points = {{0, 0, 0}, {0, 0, 30}, {20, 2, 50}, {20, 2, 80}};
    layout.elements = {
        {ElementKind::Cash, 5.f, 1.f, {}, {}},
        {ElementKind::Group,
         24.f,
         -1.f,
         {},
         {{ElementKind::Cash, 2.f, 0.5f, {}, {}}, {ElementKind::Trash, 9.f, 0.f, {}, {}}}},
        {ElementKind::Doors, 60.f, 0.f, RoadCreator::DoorSide::Right, {}}};
    struct Place {
        engine::Vector3 at;
        engine::Quaternion turn;
    };
    // At the identity a parent changes nothing, so a wrong order of moving and placing could go
    // unnoticed. The second place shifts, tilts and turns the level, which brings rounding into
    // the world positions.
    const Place places[] = {{{}, engine::Quaternion::Identity()},
                            {{3.5f, -1.f, 20.f}, engine::Quaternion::Euler(5.f, 37.f, 0.f)}};
    enum class Way { StepByStep, GeneratedThenMoved, GeneratedBelow };
    for (const Place& place : places) {
        testsupport::RunFixture fixture({});
        engine::Scene& scene = fixture.engine().scene();
        auto& generator = scene.CreateObject("generator").AddComponent<ElementAnalysis>();
        generator.groupPaths.push_back(RoadCreator::RoadSectionTemplate("road", layout));
        // Indexed by way, in the order of the loop; entry 0, built step by step, is what the
        // others are compared with.
        std::vector<std::vector<Element*>> elements;
        std::vector<Level*> levels;
        for (Way way : {Way::StepByStep, Way::GeneratedThenMoved, Way::GeneratedBelow}) {
            engine::SceneObject& parent = scene.CreateObject("director");
            parent.transform().SetPositionAndRotation(place.at, place.turn);
            Level* level = nullptr;
            if (way == Way::StepByStep) {
                engine::SceneObject& root = scene.CreateObject("level");
                level = &root.AddComponent<Level>();
                engine::SceneObject& road = scene.Instantiate(generator.groupPaths[0]);
                road.transform().SetParent(&root.transform(), true);
                auto* section = road.GetComponent<RoadCreator::GroupPath>();
                // The order matters: the road's points must exist before InitEditor places
                // elements on them, and the section must be laid out before the level starts on
                // it.
                section->CalculateEvenlySpacedPoints();
                section->InitEditor();
                level->ValidateLevelPart();
                level->Init();
            } else {
                level = generator.GenerateLevel(
                    1.f, way == Way::GeneratedBelow ? &parent.transform() : nullptr);
                ASSERT_NE(level, nullptr);
            }
            // GenerateLevel given a parent has done the move already; the other two are moved here
            // and initialised a second time.
            if (way != Way::GeneratedBelow) {
                level->transform().SetParent(&parent.transform(), true);
                level->Init();
            }
            EXPECT_EQ(level->transform().parent(), &parent.transform());
            levels.push_back(level);
            elements.push_back(level->gameObject().GetComponentsInChildren<Element>());
        }
        ASSERT_EQ(elements[0].size(), 5u);
        for (size_t w = 1; w < elements.size(); ++w) {
            ASSERT_EQ(elements[w].size(), elements[0].size()) << w;
            for (size_t i = 0; i < elements[0].size(); ++i) {
                const engine::Transform& a = elements[0][i]->transform();
                const engine::Transform& b = elements[w][i]->transform();
                // Local values show what was stored, world values what comes of it through the
                // parents.
                EXPECT_TRUE(SameBits(a.localPosition(), b.localPosition())) << w << " " << i;
                EXPECT_TRUE(SameBits(a.localRotation(), b.localRotation())) << w << " " << i;
                EXPECT_TRUE(SameBits(a.position(), b.position())) << w << " " << i;
                EXPECT_TRUE(SameBits(a.rotation(), b.rotation())) << w << " " << i;
            }
            EXPECT_EQ(levels[w]->Length(), levels[0]->Length()) << w;
            EXPECT_TRUE(SameBits(levels[w]->CurrentPart()->GetPointAtTime(0.4f),
                                 levels[0]->CurrentPart()->GetPointAtTime(0.4f)))
                << w;
        }
        // An element placed already stays where it is put when asked to place itself again.
        for (size_t w = 0; w < elements.size(); ++w) {
            for (size_t i = 0; i < elements[w].size(); ++i) {
                Element& e = *elements[w][i];
                // Far off the road, so that a new placement would show. The comparisons above must
                // come first, as this moves the elements.
                e.transform().SetPosition({1000.f, 0.f, 0.f});
                e.UpdatePosition();
                // Setting a world position below a turned parent goes through local coordinates
                // and back, hence the tolerance.
                EXPECT_NEAR(e.transform().position().x, 1000.f, 0.01f) << w << " " << i;
            }
        }
    }
}

struct Marker final : Element {
    void Init() override {}
    void OnHit(engine::SceneObject&) override {}
};

TEST(ElementAnalysis, ElementLengthIsTheFarthestChildOfAGroup) {
    testsupport::RunFixture fixture({});
    engine::Scene& scene = fixture.engine().scene();
    engine::SceneObject& group = scene.CreateObject("group");
    auto& g = group.AddComponent<GroupElement>();
    // The group's own position stays out of the result: with no children it is 0, and further down
    // it is 12, not 62.
    g.SetPosition(50.f);
    EXPECT_EQ(ElementAnalysis::GetElementLength(g), 0.f);
    for (float at : {4.f, 12.f, 7.f}) {
        scene.CreateObject("child", &group).AddComponent<GroupElement>().SetPosition(at);
    }
    EXPECT_EQ(ElementAnalysis::GetElementLength(g), 12.f);
    auto& other = scene.CreateObject("other").AddComponent<Marker>();
    // An element that is no group counts as 8, here with no position set.
    EXPECT_EQ(ElementAnalysis::GetElementLength(other), 8.f);
}

}  // namespace
