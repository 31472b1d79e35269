// A short fuzz run over the two kinds of file the game reads from outside: road layouts and
// replays. Mutants come from a fixed seed, so a failure repeats; each must be accepted or
// refused with one short line, and never crash (the sanitizer build watches for the rest).

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "engine/scene/Scene.h"
#include "game/road/GroupPath.h"
#include "game/road/RoadLayout.h"
#include "game/road/RoadSectionBuilder.h"

namespace {

constexpr int kMutantsPerKind = 300;

// Bytes and words that make parsers take their rarer paths.
const std::string kPieces[] = {
    std::string(1, '\0'),
    "\n",
    "\r\n",
    "\"",
    "\\",
    "{",
    "}",
    "[",
    "]",
    ",",
    ":",
    "-",
    "0",
    "1e999",
    "-0",
    "99999999999999999999",
    "NaN",
    "null",
    "true",
    "\"kind\"",
    "\"group\"",
    "\"children\": [",
    "end\n",
    "frames 3\n",
    "seed 1\n",
    "\xff\xfe",
    std::string(300, '9'),
};

// The same sequence on every machine: only the engine's raw output is used, no distribution.
class Mutator {
  public:
    explicit Mutator(uint32_t seed) : rng_(seed) {}

    std::string operator()(std::string text) {
        const int edits = 1 + Below(4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = text.empty() ? 0 : Below(text.size() + 1);
            switch (Below(9)) {
                case 0:  // flip a byte
                    if (at < text.size())
                        text[at] = static_cast<char>(text[at] ^ (1 << Below(8)));
                    break;
                case 1:  // drop a run
                    text.erase(at, Below(16) + 1);
                    break;
                case 2:  // insert a piece
                    text.insert(at, kPieces[Below(std::size(kPieces))]);
                    break;
                case 3: {  // repeat a run
                    const std::string run = text.substr(at, Below(64) + 1);
                    text.insert(at, run);
                    break;
                }
                case 4:  // cut the end off
                    text.resize(at);
                    break;
                case 5:  // a random byte
                    text.insert(at, 1, static_cast<char>(rng_()));
                    break;
                default:  // another number where one stands, so the text stays well formed
                    ReplaceNumber(text, at);
                    break;
            }
        }
        return text;
    }

  private:
    size_t Below(size_t n) { return n == 0 ? 0 : rng_() % n; }

    void ReplaceNumber(std::string& text, size_t from) {
        static const char* const kNumbers[] = {"0",     "-0",   "1e-30", "0.5",
                                               "-1",    "7",    "1000",  "-1000",
                                               "999.9", "1e30", "28",    "2147483648"};
        const auto digit = [&](size_t i) {
            return i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.' ||
                                       text[i] == '-' || text[i] == 'e');
        };
        size_t start = from;
        while (start < text.size() && !(text[start] >= '0' && text[start] <= '9'))
            ++start;
        if (start >= text.size())
            return;
        while (start > 0 && digit(start - 1))
            --start;
        size_t end = start;
        while (digit(end))
            ++end;
        text.replace(start, end - start, kNumbers[Below(std::size(kNumbers))]);
    }
    std::mt19937 rng_;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void ExpectOneShortLine(const std::string& line, const std::string& mutant) {
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find('\0'), std::string::npos) << line;
    EXPECT_FALSE(line.empty()) << mutant;
    EXPECT_LT(line.size(), 600u) << line;
}

TEST(Fuzz, LayoutMutantsAreBuiltOrRefusedWithOneLine) {
    const std::string dir = std::string(COINROAD_SOURCE_DIR) + "/data/levels/";
    const std::string seeds[] = {ReadFile(dir + "level-00.json"), ReadFile(dir + "level-05.json"),
                                 ReadFile(dir + "level-17.json")};
    Mutator mutate(20261223);
    int accepted = 0;
    for (int i = 0; i < kMutantsPerKind; ++i) {
        const std::string mutant = mutate(seeds[static_cast<size_t>(i) % std::size(seeds)]);
        RoadCreator::LayoutError error;
        const auto layout = RoadCreator::ParseRoadLayout(mutant, "mutant.json", error);
        if (!layout) {
            ExpectOneShortLine(error.Message(), mutant);
            continue;
        }
        // What passes the check must also build.
        engine::Scene scene;
        RoadCreator::BuildRoadSection(scene, *layout).Init();
        ++accepted;
    }
    // Both sides were reached, or the mutations are too weak or too strong to mean much.
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, kMutantsPerKind);
}

TEST(Fuzz, ReplayMutantsAreReadOrRefusedWithOneLine) {
    app::Replay replay;
    replay.seed = 5;
    replay.hasLevel = true;
    replay.level = 3;
    for (int i = 0; i < 40; ++i) {
        engine::InputFrame f;
        f.pointerHeld = i % 3 == 0;
        f.pointerPosition = {360.5f + static_cast<float>(i), 640.25f};
        f.buttons.set(static_cast<size_t>(i % 4), i % 2 == 0);
        f.axes[0] = 0.5f;
        replay.frames.push_back(f);
    }
    const std::string seed = replay.Text();
    Mutator mutate(12232026);
    int accepted = 0;
    for (int i = 0; i < kMutantsPerKind; ++i) {
        const std::string mutant = mutate(seed);
        app::Replay out;
        std::string error;
        if (app::Replay::Parse(mutant, "mutant.replay", out, &error)) {
            ++accepted;
            continue;
        }
        ExpectOneShortLine(error, mutant);
    }
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, kMutantsPerKind);
}

}  // namespace
