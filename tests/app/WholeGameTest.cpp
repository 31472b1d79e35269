#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "support/Process.h"

namespace {

using testsupport::RunGame;
using testsupport::TempDir;

std::vector<nlohmann::json> Trace(const std::string& path) {
    std::vector<nlohmann::json> events;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        events.push_back(nlohmann::json::parse(line, nullptr, false));
        EXPECT_FALSE(events.back().is_discarded()) << line;
    }
    return events;
}

std::vector<std::string> Screens(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> names;
    for (const auto& e : events) {
        if (e["event"] == "screen")
            names.push_back(e["name"]);
    }
    return names;
}

// From the start screen through a whole level to the next start screen, as the bot plays it:
// a tap in the middle of the timing bar wins and goes on, one well off it loses and retries.
// The balance the store ends with is what the trace's credits add up to.
TEST(WholeGame, FromTheStartScreenToTheNextLevelOrARetry) {
    struct Case {
        const char* botTap;
        const char* ending;
        int levelNumber;
    };
    for (const Case c : {Case{"0", "won", 1}, Case{"0.35", "lost", 0}}) {
        TempDir dir;
        const std::string trace = (dir.path() / "trace.jsonl").string();
        // Layout 0 takes about 1300 frames from play to the finale.
        auto r =
            RunGame({"--headless", "--autoplay", "--bot-tap", c.botTap, "--level", "0", "--frames",
                     "1900", "--seed", "11", "--data-dir", dir.str(), "--trace", trace});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto summary = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(summary.is_discarded()) << r.out;
        const auto events = Trace(trace);
        const std::vector<std::string> want = {"start", "run", "finale", c.ending, "start"};
        std::vector<std::string> shown = Screens(events);
        ASSERT_GE(shown.size(), want.size()) << c.botTap;
        shown.resize(want.size());
        EXPECT_EQ(shown, want) << c.botTap;
        EXPECT_EQ(summary["levelNumber"], c.levelNumber) << c.botTap;
        EXPECT_EQ(summary["currentLevel"], c.levelNumber) << c.botTap;

        double credited = 0;
        int frame = -1;
        std::vector<std::string> kinds;
        // The level's firefight, told as who fired, who was hit by whom, who died of what.
        std::vector<std::string> fight;
        for (const auto& e : events) {
            EXPECT_GE(e["frame"].get<int>(), frame);
            frame = e["frame"];
            if (e["event"] == "credit")
                credited += e["amount"].get<double>();
            if (e["event"] == "shot")
                fight.push_back("shot " + e["by"].get<std::string>());
            if (e["event"] == "hit")
                fight.push_back("hit by " + e["by"].get<std::string>());
            if (e["event"] == "death")
                fight.push_back(e["who"].get<std::string>() + " " + e["cause"].get<std::string>());
            kinds.push_back(e["event"]);
        }
        for (const char* line : {"shot runner", "shot enemy", "hit by runner", "enemy bullets"})
            EXPECT_NE(std::find(fight.begin(), fight.end(), line), fight.end()) << line;
        EXPECT_GT(summary["objects"].get<int>(), 0);
        EXPECT_GT(credited, 0.0);
        EXPECT_EQ(summary["coins"].get<double>(), credited);
        std::string error;
        auto store = engine::KeyValueStore::Open(dir.path() / "progress.db", &error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(store->GetFloat("Coins", -1.f), static_cast<float>(credited));
        for (const char* kind : {"contact", "label", "credit", "health", "ammo", "ad", "anim"})
            EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
        EXPECT_NE(r.err.find("BanerAdShow"), std::string::npos);
        EXPECT_NE(r.err.find("GmaeCount1"), std::string::npos);
    }
}

// --press clicks a button by its operation through the interface, and leaves alone one that
// is not on screen.
TEST(WholeGame, PressClicksOnlyAButtonThatIsShown) {
    struct Case {
        std::vector<std::string> presses;
        const char* screen;
    };
    const Case cases[] = {
        {{"--press", "startPlay@20"}, "run"},
        {{"--press", "next@20", "--press", "retry@25"}, "start"},
        {{"--press", "nosuchthing@20"}, "start"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::vector<std::string> args = {"--headless", "--frames", "60", "--data-dir", dir.str()};
        args.insert(args.end(), c.presses.begin(), c.presses.end());
        auto r = RunGame(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto summary = nlohmann::json::parse(r.out, nullptr, false);
        EXPECT_EQ(summary["screen"], c.screen) << c.presses[1];
    }
    for (const char* bad : {"startPlay", "@5", "startPlay@", "startPlay@-1", "st art@4"}) {
        auto r = RunGame({"--headless", "--press", bad});
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_NE(r.err.find("--press"), std::string::npos) << r.err;
    }
    auto r = RunGame({"--headless", "--bot-tap", "0.8"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--bot-tap"), std::string::npos) << r.err;
}

}  // namespace
