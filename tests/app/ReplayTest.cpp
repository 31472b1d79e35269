#include "app/Replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/Process.h"

using app::Replay;

namespace {

Replay Sample() {
    Replay r;
    r.seed = 18446744073709551615ull;
    r.hasLevel = true;
    r.level = -4;
    r.frameTime = 1.0f / 60.0f;
    for (int i = 0; i < 5; ++i) {
        engine::InputFrame f;
        f.pointerHeld = i % 2 == 0;
        f.pointerPosition = {360.1f + static_cast<float>(i) / 3.f, 1e-7f * static_cast<float>(i)};
        f.buttons.set(static_cast<size_t>(i));
        f.keys.set(static_cast<size_t>(engine::kKeyCount - 1 - i));
        f.axes[static_cast<size_t>(i)] = -0.1f * static_cast<float>(i);
        r.frames.push_back(f);
    }
    return r;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Replay, RoundTripsEveryBit) {
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "run.replay").string();
    const Replay original = Sample();
    std::string error;
    ASSERT_TRUE(original.Save(path, &error)) << error;
    Replay loaded;
    ASSERT_TRUE(Replay::Load(path, loaded, &error)) << error;
    EXPECT_EQ(loaded.seed, original.seed);
    EXPECT_EQ(loaded.level, original.level);
    EXPECT_EQ(loaded.frameTime, original.frameTime);
    ASSERT_EQ(loaded.frames.size(), original.frames.size());
    for (size_t i = 0; i < loaded.frames.size(); ++i) {
        const auto& a = loaded.frames[i];
        const auto& b = original.frames[i];
        EXPECT_EQ(a.pointerHeld, b.pointerHeld);
        EXPECT_EQ(a.pointerPosition.x, b.pointerPosition.x);
        EXPECT_EQ(a.pointerPosition.y, b.pointerPosition.y);
        EXPECT_EQ(a.buttons, b.buttons);
        EXPECT_EQ(a.keys, b.keys);
        EXPECT_EQ(a.axes, b.axes);
    }
}

TEST(Replay, RefusesWhatIsNotACompleteReplayOfThisVersion) {
    testsupport::TempDir dir;
    const std::string good = (dir.path() / "good").string();
    std::string error;
    ASSERT_TRUE(Sample().Save(good, &error));
    const std::string text = ReadFile(good);

    struct Case {
        const char* name;
        std::string content;
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", "not a replay"},
        {"png", "\x89PNG\r\n\x1a\n....", "not a replay"},
        {"newer", "coinroad-replay 2\n" + text.substr(text.find('\n') + 1), "version 2"},
        {"cut in the frames", text.substr(0, text.size() / 2), "truncated"},
        {"no end line", text.substr(0, text.rfind("end")), "truncated"},
        {"bad number", "coinroad-replay 1\nseed x\n", "seed"},
        {"nan", "coinroad-replay 1\nseed 1\nframetime nan\nframes 0\nend\n", "frametime"},
        {"huge count", "coinroad-replay 1\nseed 1\nframetime 0.01\nframes 99999999999\n",
         "truncated"},
    };
    for (const Case& c : cases) {
        const std::string path = (dir.path() / c.name).string();
        std::ofstream(path, std::ios::binary) << c.content;
        Replay r;
        EXPECT_FALSE(Replay::Load(path, r, &error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
    }
    Replay r;
    EXPECT_FALSE(Replay::Load((dir.path() / "missing").string(), r, &error));
}

}  // namespace
