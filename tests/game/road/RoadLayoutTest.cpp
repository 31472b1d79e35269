/*
 * Checks the reader that turns JSON into a road layout, from text in memory and from files on
 * disk. A successful read is compared with the expected fields, including the values that stand in
 * for omitted keys. A refused read must give a false result and fill the LayoutError passed in by
 * the caller, whose file, field and reason are joined into one message line. The texts are put
 * together in the tests themselves, so only the last two tests touch the disk: one loads the
 * levels in data/levels, the other works in a temporary folder.
 */
#include "game/road/RoadLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Process.h"

namespace {

using RoadCreator::ElementKind;
using RoadCreator::LayoutError;
using RoadCreator::ParseRoadLayout;

// Bare members without the enclosing braces, so that a case can add keys behind them: "{" +
// kTwoPoints + ", \"speed\": -1}" is a whole layout with a single wrong value, and its points
// can't be what gets it refused.
const std::string kTwoPoints = R"("points": [[0, 0, 0], [0, 0, 10]])";

TEST(RoadLayout, DefaultsFillWhatALayoutLeavesOut) {
    LayoutError error;
    const auto layout = ParseRoadLayout("{" + kTwoPoints + "}", "a.json", error);
    ASSERT_TRUE(layout) << error.Message();
    EXPECT_EQ(layout->points, (std::vector<engine::Vector3>{{0, 0, 0}, {0, 0, 10}}));
    EXPECT_EQ(layout->turnCurvePercent, 0.2f);
    EXPECT_EQ(layout->thickness, 5.0f);
    EXPECT_EQ(layout->speed, 10.0f);
    EXPECT_TRUE(layout->elements.empty());
}

TEST(RoadLayout, ReadsEveryField) {
    LayoutError error;
    const auto layout = ParseRoadLayout(R"({
        "name": "Uphill",
        "points": [[0, 0, 0], [0, 1.5, 10], [-4, 2, 14]],
        "turnCurvePercent": 0.5, "thickness": 0.25, "speed": 0,
        "elements": [
            {"kind": "doors", "position": 4, "offset": -1, "goodSide": "right"},
            {"kind": "group", "position": 10, "children": [
                {"kind": "trash", "position": 2.5},
                {"kind": "group", "position": 1, "children": []}]},
            {"kind": "finish", "position": 20}]})",
                                        "b.json", error);
    ASSERT_TRUE(layout) << error.Message();
    EXPECT_EQ(layout->name, "Uphill");
    EXPECT_EQ(layout->points[1], (engine::Vector3{0, 1.5f, 10}));
    EXPECT_EQ(layout->turnCurvePercent, 0.5f);
    EXPECT_EQ(layout->thickness, 0.25f);
    // Zero is a legal speed and not a sign of a missing key: a reader that took it for absent
    // would give the default of 10 here.
    EXPECT_EQ(layout->speed, 0.0f);
    // Fatal on a mismatch, because the lines below index into the list.
    ASSERT_EQ(layout->elements.size(), 3u);
    EXPECT_EQ(layout->elements[0].kind, ElementKind::Doors);
    EXPECT_EQ(layout->elements[0].offset, -1.0f);
    EXPECT_EQ(layout->elements[0].goodSide, RoadCreator::DoorSide::Right);
    ASSERT_EQ(layout->elements[1].children.size(), 2u);
    EXPECT_EQ(layout->elements[1].children[0].kind, ElementKind::Trash);
    EXPECT_EQ(layout->elements[1].children[0].position, 2.5f);
    // A group with an empty children list is valid; leaving the key out is refused, as a case in
    // the next test shows.
    EXPECT_EQ(layout->elements[1].children[1].kind, ElementKind::Group);
    EXPECT_EQ(layout->elements[2].kind, ElementKind::Finish);
}

TEST(RoadLayout, RefusesABadLayoutNamingTheField) {
    struct Case {
        std::string text;
        // Path to the bad value, such as elements[0].children[1].position. An empty string skips
        // the comparison.
        std::string field;
        std::string reason;  // a part of the reason
    };
    const std::string deep(100, '[');
    std::string many = R"({"points": [)";
    // 201 points are one over the limit of 200. z grows by 1 each time, so no point repeats the
    // one before it and gets the text refused for that instead.
    for (int i = 0; i < 201; ++i)
        many += (i ? "," : "") + std::string("[0, 0, ") + std::to_string(i) + "]";
    many += "]}";
    // 1e999 is beyond a double, which ends near 1.8e308, and fails as an overflow; 1e300 fits a
    // double but not a float, and is reported as out of range. The zigzag between x = -1000 and x
    // = 1000 has six legs of 2000, so 12000 units in all. Its points recur but never directly
    // after each other, which is why the length is refused and not a repeat.
    const Case cases[] = {
        {"not json at all", "(top level)", "not valid JSON"},
        {"", "(top level)", "not valid JSON"},
        {"{" + kTwoPoints + "} trailing", "(top level)", "not valid JSON"},
        {"[1, 2]", "(top level)", "must be an object, not an array"},
        {"{}", "points", "missing"},
        {R"({"points": [[0, 0, 0]]})", "points", "at least 2 control points, found 1"},
        {R"({"points": {}})", "points", "must be an array"},
        {many, "points", "at most 200 control points"},
        {R"({"points": [[0, 0, 0], [NaN, 0, 0]]})", "points[1][0]", "not valid JSON"},
        {R"({"points": [[0, 0, 0], ["NaN", 0, 0]]})", "points[1][0]",
         "must be a number, not a string"},
        {R"({"points": [[0, 0, 0], [1e999, 0, 0]]})", "points[1][0]", "number overflow"},
        {R"({"points": [[0, 0, 0], [0, 1e300, 0]]})", "points[1][1]", "out of range"},
        {R"({"points": [[0, 0, 0], [0, 0, "10"]]})", "points[1][2]", "not a string"},
        {R"({"points": [[0, 0, 0], [0, 0, null]]})", "points[1][2]", "not null"},
        {R"({"points": [[0, 0, 0], [0, 0]]})", "points[1]", "must be [x, y, z], not an array of 2"},
        {R"({"points": [[0, 0, 0], [0, 0, 5], [0, 0, 5]]})", "points[2]", "repeats points[1]"},
        {R"({"points": [[-1000, 0, 0], [1000, 0, 0], [-1000, 0, 0], [1000, 0, 0], [-1000, 0, 0],
                        [1000, 0, 0], [-1000, 0, 0]]})",
         "points", "units long"},
        {"{" + kTwoPoints + R"(, "thickness": 0})", "thickness", "out of range"},
        {"{" + kTwoPoints + R"(, "turnCurvePercent": 0.6})", "turnCurvePercent", "out of range"},
        {"{" + kTwoPoints + R"(, "speed": -1})", "speed", "out of range"},
        {"{" + kTwoPoints + R"(, "speed": "fast"})", "speed", "must be a number, not a string"},
        {"{" + kTwoPoints + R"(, "thicknes": 4})", "thicknes", "unknown key"},
        {"{" + kTwoPoints + R"(, "name": 4})", "name", "must be a string"},
        {"{" + kTwoPoints + R"(, "points": []})", "points", "appears twice"},
        {"{" + kTwoPoints + R"(, "elements": {}})", "elements", "must be an array"},
        {"{" + kTwoPoints + R"(, "elements": [{"kind": "coin", "position": 1}]})",
         "elements[0].kind", "\"coin\" is not a kind"},
        {"{" + kTwoPoints + R"(, "elements": [{"position": 1}]})", "elements[0].kind", "missing"},
        {"{" + kTwoPoints +
             R"(, "elements": [{"kind": "cash", "position": 1}, {"kind": "npc", "position": 2},
                {"kind": "ammo", "position": 3}, {"kind": "medkit"}]})",
         "elements[3].position", "missing"},
        {"{" + kTwoPoints + R"(, "elements": [{"kind": "cash", "position": 1e5}]})",
         "elements[0].position", "out of range"},
        {"{" + kTwoPoints + R"(, "elements": [{"kind": "cash", "position": 1, "offset": true}]})",
         "elements[0].offset", "not true or false"},
        {"{" + kTwoPoints + R"(, "elements": [{"kind": "cash", "position": 1, "ofset": 2}]})",
         "elements[0].ofset", "unknown key"},
        {"{" + kTwoPoints + R"(, "elements": [{"kind": "cash", "position": 1, "children": []}]})",
         "elements[0].children", "unknown key"},
        {"{" + kTwoPoints + R"(, "elements": [{"kind": "group", "position": 1}]})",
         "elements[0].children", "missing"},
        {"{" + kTwoPoints +
             R"(, "elements": [{"kind": "doors", "position": 1, "goodSide": "middle"}]})",
         "elements[0].goodSide", "\"left\" or \"right\""},
        {"{" + kTwoPoints + R"(, "elements": [{"kind": "group", "position": 1, "children": [
                {"kind": "cash", "position": 1}, {"kind": "cash", "position": "2"}]}]})",
         "elements[0].children[1].position", "not a string"},
        {"{" + kTwoPoints + R"(, "elements": [{"kind": "cash", "position": 1,}]})", "elements[0]",
         "not valid JSON"},
        {deep, "", "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        LayoutError error;
        EXPECT_FALSE(ParseRoadLayout(c.text, "bad.json", error)) << c.text;
        EXPECT_EQ(error.file, "bad.json");
        if (!c.field.empty()) {
            EXPECT_EQ(error.field, c.field) << c.text << "\n" << error.Message();
        }
        // Only a part of the reason is searched for, so the wording around it may change without
        // breaking the case.
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.Message();
        EXPECT_EQ(error.Message(), "bad.json: " + error.field + ": " + error.reason);
    }
}

TEST(RoadLayout, AnErrorIsOneShortLineWhateverTheFileHolds) {
    const std::string longKey(10000, 'k');
    // The length is passed because a string made from a plain char pointer would stop at the zero
    // byte and hold just "a".
    const std::string nul("a\0b", 3);
    // Many distinct keys: the repeated-key check must not grow with the square of the count.
    std::string manyKeys = "{" + kTwoPoints;
    for (int i = 0; i < 100000; ++i)
        manyKeys += ",\"k" + std::to_string(i) + "\": 0";
    manyKeys += "}";
    // In the second and third texts the line break is a JSON escape and appears only when the
    // string is decoded; the fourth has raw line breaks and a zero byte inside a literal. The long
    // key is tried as an unknown key, as a kind, in a text that breaks off, and as a repeated key,
    // so that it can reach the message by different routes.
    const std::string cases[] = {
        "{" + kTwoPoints + ", \"" + longKey + "\": 1}",
        "{" + kTwoPoints + ", \"line\\nbreak" + nul + "\": 1}",
        "{" + kTwoPoints + ", \"elements\": [{\"kind\": \"" + longKey + "\\n\", \"position\": 1}]}",
        "{" + kTwoPoints + ", \"x\": tru\n\ne" + nul + "}",
        "{\"" + longKey + "\": \"" + longKey + "\n",
        "{" + kTwoPoints + ", \"" + longKey + "\": 1, \"" + longKey + "\": 2}",
        manyKeys,
    };
    for (const std::string& text : cases) {
        LayoutError error;
        // The file name holds a line break too, so a message that tidied only the field and the
        // reason would still fail.
        EXPECT_FALSE(ParseRoadLayout(text, "bad\nname.json", error));
        const std::string line = error.Message();
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        // The char overload looks for the zero byte itself; searching for "\0" would look for an
        // empty string and match at once.
        EXPECT_EQ(line.find('\0'), std::string::npos) << line;
        // The limit is far below the 10000 characters of the long key, so a message can't quote
        // that key whole.
        EXPECT_LT(line.size(), 400u) << line;
    }
}

TEST(RoadLayout, TheGamesLayoutsAreValid) {
    int count = 0;
    // A missing folder makes directory_iterator throw, which fails the test as well.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(COINROAD_SOURCE_DIR) + "/data/levels")) {
        if (entry.path().extension() != ".json")
            continue;
        LayoutError error;
        // EXPECT lets the loop go on after a failure, so one run reports each broken level.
        EXPECT_TRUE(RoadCreator::LoadRoadLayout(entry.path(), error)) << error.Message();
        ++count;
    }
    // Without this, a folder holding no .json file would pass with nothing checked.
    EXPECT_GT(count, 0);
}

TEST(RoadLayout, FilesThatCannotBeReadAreNamed) {
    testsupport::TempDir dir;
    LayoutError error;
    EXPECT_FALSE(RoadCreator::LoadRoadLayout(dir.path() / "missing.json", error));
    EXPECT_EQ(error.field, "(file)");
    // Searched for and not compared whole, because the path of the temporary folder differs
    // between runs.
    EXPECT_NE(error.Message().find("missing.json: (file): cannot be read"), std::string::npos);
    // The folder itself exists but is no file. The same error object is passed again, so its
    // earlier reason has to be replaced.
    EXPECT_FALSE(RoadCreator::LoadRoadLayout(dir.path(), error));
    EXPECT_NE(error.reason.find("not a regular file"), std::string::npos);

    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(dir.path() / "ok.json") << "{" << kTwoPoints << "}";
    EXPECT_TRUE(RoadCreator::LoadRoadLayout(dir.path() / "ok.json", error));
}

}  // namespace
