/*
 * Runs the game as a separate process and judges it from outside, by its exit code, the JSON
 * summary on standard output and the messages on standard error. Runs that play get a temporary
 * data directory, so progress stored by one test cannot reach another. Bad input, whether a junk
 * replay or a faulty layout, is expected to end with exit code 2.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/store/KeyValueStore.h"
#include "support/Process.h"

using testsupport::RunGame;
using testsupport::TempDir;

namespace {

// Parsing with exceptions off gives a discarded value for bad JSON, so the failure can show both
// output streams. Standard output must hold the summary and nothing else.
nlohmann::json Summary(const testsupport::ProcessResult& r) {
    auto j = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out << r.err;
    return j;
}

// Every layout is won by the bot as a decent player would play it, without leaving the road:
// it presses play, collects and dodges its way to the finish and hits the timing bar.
TEST(HeadlessRun, TheBotWinsEveryLayoutOnTheRoad) {
    TempDir dir;
    for (int level = 0; level < 29; ++level) {
        auto r = RunGame({"--headless", "--autoplay", "--level", std::to_string(level), "--frames",
                          "6000", "--seed", "5", "--data-dir", dir.str()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto s = Summary(r);
        const int wins = s["wins"].get<int>();
        EXPECT_GE(wins, 1) << level;
        // Each win went on to the next layout (the last one perhaps not yet).
        const int now = s["currentLevel"].get<int>();
        // The modulo covers the wrap after the last layout: starting at 28 with one win, the run
        // may end on 0, or still on 28.
        EXPECT_TRUE(now == (level + wins) % 29 || now == (level + wins - 1) % 29) << level;
        EXPECT_EQ(s["losses"].get<int>(), 0) << level;
        EXPECT_LE(s["maxOffset"].get<double>(), 2.0) << level;
    }
}

TEST(HeadlessRun, AReplayRepeatsTheRunExactly) {
    TempDir dir;
    const std::string replay = (dir.path() / "run.replay").string();
    auto recorded = RunGame({"--headless", "--autoplay", "--level", "9", "--frames", "900",
                             "--seed", "77", "--data-dir", dir.str(), "--record", replay});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    // Neither the level, the seed nor the frame count is given again.
    TempDir other;
    auto replayed = RunGame({"--headless", "--data-dir", other.str(), "--replay", replay});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.out);
    EXPECT_EQ(Summary(replayed)["layout"], 9);
    // Guards against two runs that agree only because nothing moved.
    EXPECT_GT(Summary(replayed)["distance"].get<double>(), 10.0);

    std::ofstream(dir.path() / "junk.replay") << "not a replay\n";
    auto refused = RunGame(
        {"--headless", "--replay", (dir.path() / "junk.replay").string(), "--data-dir", dir.str()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("not a replay"), std::string::npos) << refused.err;
}

TEST(HeadlessRun, AStrayStoredLevelStillGivesARun) {
    struct Case {
        int32_t level;
        bool byHand;
    };
    // Each bad level arrives in two ways, through --level and written straight into the store,
    // with a new directory per case so that one stored level cannot affect the next.
    for (const Case c : {Case{999, false}, Case{-4, false}, Case{999, true}, Case{-4, true}}) {
        TempDir dir;
        std::vector<std::string> args = {"--headless", "--frames", "30", "--data-dir", dir.str()};
        if (c.byHand) {
            std::string error;
            // The store goes out of scope at the end of this block, before the game starts on the
            // same file.
            auto store = engine::KeyValueStore::Open(dir.path() / "progress.db", &error);
            ASSERT_TRUE(store) << error;
            store->SetInt("CurrentLevel", c.level);
        } else {
            args.insert(args.end(), {"--level", std::to_string(c.level)});
        }
        auto r = RunGame(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const int layout = Summary(r)["layout"];
        EXPECT_GE(layout, 0);
        EXPECT_LE(layout, 28);
        // The level is not replaced silently: the message has to name the stored key, even when
        // the number came from --level.
        EXPECT_NE(r.err.find("\"CurrentLevel\""), std::string::npos) << r.err;
    }
}

TEST(LevelLayouts, TheShippedLayoutsAllValidate) {
    auto r = RunGame({"--validate-levels"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    TempDir dir;
    // The directory holds one layout with a single point and lacks the others. Finding both
    // level-00 and level-28 in the output shows that checking goes on after the first problem.
    std::ofstream(dir.path() / "level-00.json") << R"({"points": [[0, 0, 0]]})";
    auto bad = RunGame({"--validate-levels", dir.str()});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("level-00.json: points"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("level-28.json"), std::string::npos) << bad.err;
}

}  // namespace
