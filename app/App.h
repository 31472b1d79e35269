#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    // Frames to run; 0 means until the window closes. Headless runs need an end, so there
    // 0 becomes kDefaultHeadlessFrames (or the length of the replay).
    int64_t frames = 0;
    std::optional<uint64_t> seed;
    std::string dataDir;
    // Stored as "CurrentLevel" before the run scene loads, exactly as given.
    std::optional<int32_t> level;
    // A bot plays: it starts the run and steers along the centre line.
    bool autoplay = false;
    std::string recordPath;
    std::string replayPath;
    // "sim" or "off".
    std::string ads = "sim";
    std::string screenshotPath;
    // Where the bot taps the timing bar: the marker position it waits for (0 is the middle).
    float botTap = 0.f;
    // Buttons to press through the interface: the operation a button is bound to, and the
    // frame (counted from 0) to press it on.
    struct Press {
        std::string operation;
        int64_t frame = 0;
    };
    std::vector<Press> presses;
    // One JSON object per line for every game event.
    std::string tracePath;
    // In a window: DIR/<screen>.png the first time each screen shows.
    std::string shotsDir;
    // A road-section layout to build and describe instead of playing (the level tool).
    std::optional<std::string> inspectRoad;
    // Checks every level layout in a directory (empty: the shipped ones) instead of playing.
    std::optional<std::string> validateLevels;
    // The snow village instead of the run.
    bool village = false;
};

inline constexpr int64_t kDefaultHeadlessFrames = 600;
// --frames goes up to this (about six months at 60 frames a second).
inline constexpr int64_t kMaxFrames = 1000000000;
// Headless runs step at a fixed 60 frames a second so they repeat exactly.
inline constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

// Parses the command line. Returns an exit code to stop with (0 after --help, 2 after a bad
// option, with its one-line message already printed), or nothing to go on.
std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options);

// Runs the game as the options say; returns the process exit code.
int Run(const Options& options);

}  // namespace app
