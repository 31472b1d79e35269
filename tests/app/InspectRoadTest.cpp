/*
 * Checks the --inspect-road option, which prints a built road section as one line of JSON, or
 * names the faulty field of a layout and exits with 2. The first test compares the report on a
 * fixture with fixed numbers, then builds the same layout in this process and compares the element
 * positions. The second writes broken layouts to a temporary directory and checks how the message
 * for them begins.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/math/MathTestHelpers.h"
#include "engine/scene/Scene.h"
#include "game/core/Element.h"
#include "game/road/GroupPath.h"
#include "game/road/RoadSectionBuilder.h"
#include "support/Process.h"

namespace {

using nlohmann::json;
using testsupport::RunGame;

const std::string kCorner = std::string(COINROAD_SOURCE_DIR) + "/tests/data/roads/corner.json";

// at() throws on a missing entry or a value that is no array, so a malformed vector fails the test
// instead of reading as zeros.
engine::Vector3 ToVector(const json& v) {
    return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
}

TEST(InspectRoad, DescribesTheBuiltSection) {
    const auto r = RunGame({"--inspect-road", kCorner});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    // The first newline must be the last character. Empty output makes both sides npos and is
    // caught by the parse below, which throws.
    ASSERT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
    const json out = json::parse(r.out);

    EXPECT_EQ(out["length"], 20);
    EXPECT_EQ(out["pointCount"], 40);
    EXPECT_EQ(out["endPoint"], json::parse("[10, 0, 10]"));
    EXPECT_TRUE(engine::Near(ToVector(out["outDirection"]), {1, 0, 0}));
    // The pieces add up to the pointCount above: 17 + 6 + 17 = 40.
    EXPECT_EQ(out["subPaths"], json::parse(R"([{"kind": "linear", "points": 17},
        {"kind": "curve", "points": 6}, {"kind": "linear", "points": 17}])"));
    EXPECT_EQ(out["mesh"], json::parse(R"({"vertices": 324, "indices": [240, 474, 6]})"));

    // The same layout built here: the tool reports where the game puts things.
    RoadCreator::LayoutError error;
    const auto layout = RoadCreator::LoadRoadLayout(kCorner, error);
    ASSERT_TRUE(layout) << error.Message();
    engine::Scene scene;
    std::vector<RoadCreator::BuiltElement> built;
    RoadCreator::BuildRoadSection(scene, *layout, nullptr, &built).Init();

    const char* kinds[] = {"cash", "doors", "group", "npc", "ammo", "medkit", "trash", "finish"};
    // Listed in the order of the report, not by distance. -3 and 30 lie off the section, which is
    // 20 long, and are still reported as they stand.
    const float distances[] = {3, 6, 10, 12, 14, -3, 30, 19.5f};
    const json& elements = out["elements"];
    ASSERT_EQ(elements.size(), 8u);
    ASSERT_EQ(built.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(elements[i]["kind"], kinds[i]) << i;
        EXPECT_EQ(elements[i]["distance"].get<float>(), distances[i]) << i;
        // The offset runs along the anchor's local x axis, so the expected place follows the
        // anchor's turn.
        const engine::Transform& anchor = built[i].element->transform();
        EXPECT_TRUE(engine::Near(ToVector(elements[i]["position"]),
                                 anchor.TransformPoint({built[i].offset, 0, 0})))
            << i;
    }
    // The cash item stands one unit to the right of the first straight.
    EXPECT_TRUE(engine::Near(ToVector(elements[0]["position"]), {1, 0, 2.925f}, 1e-4f));
}

TEST(InspectRoad, ABadLayoutIsNamedAndExitsWithCode2) {
    struct Case {
        const char* name;
        std::string text;
        // The field path the message must name; indices count from 0, so points[1][2] is the z of
        // the second point.
        std::string field;
    };
    const Case cases[] = {
        {"not-json", "this is not a layout", "(top level)"},
        {"no-points", R"({"speed": 3})", "points"},
        {"one-point", R"({"points": [[0, 0, 0]]})", "points"},
        {"nan-literal", R"({"points": [[0, 0, 0], [0, NaN, 1]]})", "points[1][1]"},
        {"nan-string", R"({"points": [[0, 0, 0], [0, "NaN", 1]]})", "points[1][1]"},
        {"huge", R"({"points": [[0, 0, 0], [0, 0, 1e999]]})", "points[1][2]"},
        {"big", R"({"points": [[0, 0, 0], [0, 0, 1e38]]})", "points[1][2]"},
        {"string-number", R"({"points": [[0, 0, 0], [0, 0, 10]], "thickness": "5"})", "thickness"},
        {"unknown-key", R"({"points": [[0, 0, 0], [0, 0, 10]], "turnCurvePercnt": 0.1})",
         "turnCurvePercnt"},
        {"bad-kind", R"({"points": [[0, 0, 0], [0, 0, 10]],
                         "elements": [{"kind": "cash", "position": 1}, {"kind": "car", "position": 2}]})",
         "elements[1].kind"},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        const std::string file = (dir.path() / (std::string(c.name) + ".json")).string();
        // The temporary stream closes, and so writes the file out, before the game reads it.
        std::ofstream(file) << c.text;
        const auto r = RunGame({"--inspect-road", file});
        EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.name << ": " << r.out;
        // rfind with position 0 matches at the very start or not at all, so the message must open
        // with the file path and the field.
        EXPECT_EQ(r.err.rfind(file + ": " + c.field + ": ", 0), 0u) << c.name << ": " << r.err;
    }
    const auto missing = RunGame({"--inspect-road", (dir.path() / "none.json").string()});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("none.json: (file): cannot be read"), std::string::npos)
        << missing.err;
}

TEST(InspectRoad, IsListedInTheHelp) {
    const auto r = RunGame({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("--inspect-road"), std::string::npos);
}

}  // namespace
