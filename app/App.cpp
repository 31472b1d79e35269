/*
 * Turns the command line into Options and then into one complete game session. ParseOptions either
 * fills the options or gives an exit code; Run takes the options and picks between the layout
 * tools, a headless simulation and a window. Both kinds of session share one setup: a progress
 * store, a Runtime with its engine, a GameTrace, and a chain of input sources in which a bot or
 * replay may be wrapped by scripted presses and then by a recorder. The store, trace and input
 * source are attached before scene 0 is loaded. In a window ShotTaker runs after rendering;
 * without one the loop here steps the engine and prints a JSON summary.
 */
#include "app/App.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/AutoplayBot.h"
#include "app/Firefight.h"
#include "app/GameTrace.h"
#include "app/InspectRoad.h"
#include "app/PlayControls.h"
#include "app/Replay.h"
#include "app/RunSummary.h"
#include "app/Runtime.h"
#include "app/ValidateLevels.h"
#include "app/VillageRun.h"
#include "app/WindowLoop.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/SdlAudioDevice.h"
#include "engine/platform/SdlLinkOpener.h"
#include "engine/services/AdService.h"
#include "engine/services/Log.h"
#include "engine/services/Printable.h"
#include "engine/store/DataDir.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Product.h"
#include "game/ui/SaveKeys.h"

namespace app {

namespace {

// A whole number in lo..hi, or a message that names the option and the range in plain words.
template <class T>
bool WholeNumber(const std::string& option, const std::string& text, T lo, T hi, T& out,
                 std::string* error) {
    T value{};
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts neither leading spaces nor a plus sign, and no minus sign for unsigned
    // types. A number too large for T comes back as an error in ec instead of wrapping round.
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // Parsing stops at the first character that does not fit, so "12x" yields 12 with ptr at the
    // x; requiring ptr == last turns that away.
    if (ec == std::errc() && ptr == last && !text.empty() && value >= lo && value <= hi) {
        // Written only on success, so a rejected text leaves the caller's value as it was. On
        // failure the message goes through error unchecked, so error must not be null.
        out = value;
        return true;
    }
    *error = option + " must be a whole number from " + std::to_string(lo) + " to " +
             std::to_string(hi) + ", not \"" + engine::Printable(text) + "\"";
    return false;
}

// "OP@FRAME": a button's operation name and a frame number.
bool ParsePress(const std::string& text, Options::Press& out, std::string* error) {
    // Splits at the last @: "ShopBtn@120" gives ShopBtn and 120. "A@B@5" gives the name "A@B",
    // which the character check then refuses. Without an @ the name stays empty and is refused as
    // well.
    const size_t at = text.rfind('@');
    const std::string op = at == std::string::npos ? std::string() : text.substr(0, at);
    // The cast matters: isalnum is undefined for a negative char, which a byte of non-ASCII text
    // can be.
    const bool named = !op.empty() && std::all_of(op.begin(), op.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
    if (!named) {
        *error =
            "--press takes OPERATION@FRAME (a button's operation, letters and digits, "
            "then @ and a frame), not \"" +
            engine::Printable(text) + "\"";
        return false;
    }
    // Set before the frame is checked, so out is half filled when the frame is bad; ParseOptions
    // keeps a press only when this returns true.
    out.operation = op;
    return WholeNumber<int64_t>("--press frame", text.substr(at + 1), 0, kMaxFrames, out.frame,
                                error);
}

}  // namespace

// CLI11 does the splitting, the exclusions and the --ads check; the numbers are then checked by
// hand in a fixed order. The first failure sets ok to false, which skips the later checks and so
// keeps its message as the single one printed.
std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options) {
    CLI::App cli{"coinroad: a runner game on a road built from control points"};
    // Numbers are taken as text and checked here, so a message can name the range in words.
    std::string frames, seed, level;
    cli.add_flag("--headless", options.headless, "Run the simulation without a window");
    cli.add_option("--frames", frames, "Run this many frames (1 to 1000000000), then exit");
    cli.add_option("--seed", seed, "Seed for random numbers; the same seed repeats a run");
    CLI::Option* dataDir =
        cli.add_option("--data-dir", options.dataDir,
                       "Directory of saved progress (default $XDG_DATA_HOME/coinroad)");
    cli.add_option("--level", level, "Store this level index before the run starts");
    cli.add_flag("--autoplay", options.autoplay, "Let a bot play the whole game");
    CLI::Option* village = cli.add_flag(
        "--village", options.village,
        "Walk the snow village instead of the run (with --autoplay: into house C and back)");
    std::string botTap;
    cli.add_option("--bot-tap", botTap,
                   "Marker position the bot taps the timing bar at (-0.5 to 0.5, default 0)");
    std::vector<std::string> presses;
    cli.add_option("--press", presses,
                   "Press the button bound to OPERATION at FRAME (OPERATION@FRAME, repeatable)");
    CLI::Option* trace = cli.add_option("--trace", options.tracePath,
                                        "Write every game event to FILE as JSON lines");
    CLI::Option* shots = cli.add_option("--shots", options.shotsDir,
                                        "Write DIR/<screen>.png the first time each screen shows");
    CLI::Option* record =
        cli.add_option("--record", options.recordPath, "Write the run's input to this replay file");
    // excludes by name looks the option up at once, so --autoplay has to be added before this
    // line.
    CLI::Option* replay = cli.add_option("--replay", options.replayPath, "Play back a recorded run")
                              ->excludes("--autoplay");
    // Recordings are of runs.
    village->excludes(record)->excludes(replay);
    cli.add_option("--ads", options.ads, "Simulated advertisements: sim or off")
        ->check(CLI::IsMember({"sim", "off"}));
    CLI::Option* screenshot = cli.add_option("--screenshot", options.screenshotPath,
                                             "Write a PNG of the last frame (window mode)");
    CLI::Option* inspect =
        cli.add_option("--inspect-road", options.inspectRoad,
                       "Build the road section of a layout file and print it as JSON, then exit");
    cli.add_option("--validate-levels", options.validateLevels,
                   "Check every level layout in DIR (default: the shipped ones), then exit")
        ->expected(0, 1);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler must stand first; the other way
        // round, --help would be reported on stderr with exit code 2.
        std::fputs(cli.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "coinroad: %s (see --help)\n", e.what());
        return 2;
    }

    std::string error;
    // Asks whether the option appeared, not whether its text is nonempty, so an empty value is
    // still checked and refused instead of passing for a missing option.
    const auto given = [&](const char* name) { return cli.get_option(name)->count() > 0; };
    bool ok = true;
    if (ok && given("--frames")) {
        int64_t n = 0;
        ok = WholeNumber<int64_t>("--frames", frames, 1, kMaxFrames, n, &error);
        options.frames = n;
    }
    if (ok && given("--seed")) {
        uint64_t n = 0;
        // The range is all of uint64_t, so what gets refused is text that is not a plain number or
        // is too large to hold.
        ok = WholeNumber<uint64_t>("--seed", seed, 0, UINT64_MAX, n, &error);
        options.seed = n;
    }
    if (ok && given("--level")) {
        int32_t n = 0;
        // Negative indices pass too: the limits are those of the type, not the number of levels.
        ok = WholeNumber<int32_t>("--level", level, INT32_MIN, INT32_MAX, n, &error);
        options.level = n;
    }
    if (ok && given("--bot-tap")) {
        char* end = nullptr;
        const float x = std::strtof(botTap.c_str(), &end);
        // strtof stops at what it cannot read, so end must reach the end of the text. Empty text
        // would meet that test too, hence the separate check, and isfinite refuses "nan" and
        // "inf", which strtof does read.
        ok = !botTap.empty() && end == botTap.c_str() + botTap.size() && std::isfinite(x) &&
             x >= -0.5f && x <= 0.5f;
        if (ok)
            options.botTap = x;
        else
            error = "--bot-tap must be a number from -0.5 to 0.5, not \"" +
                    engine::Printable(botTap) + "\"";
    }
    for (const std::string& p : presses) {
        Options::Press press;
        if (ok && (ok = ParsePress(p, press, &error)))
            options.presses.push_back(press);
    }
    // An empty path would quietly mean "none" or "the default": say so instead.
    for (const CLI::Option* path : {dataDir, record, replay, screenshot, inspect, trace, shots}) {
        if (ok && path->count() > 0 && path->as<std::string>().empty()) {
            error = path->get_name() + " needs a path, not an empty text";
            ok = false;
        }
    }
    if (!ok) {
        std::fprintf(stderr, "coinroad: %s (see --help)\n", error.c_str());
        return 2;
    }
    return std::nullopt;
}

namespace {

// The clock's tick count, which differs from launch to launch. It is used when neither a replay
// nor --seed fixes the seed.
uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// A store that cannot be written never stops play: one line says why progress will not be
// saved, and the launch goes on with a copy in memory of what the file held.
std::unique_ptr<engine::KeyValueStore> OpenStore(const Options& options) {
    const std::filesystem::path dataDir = options.dataDir.empty()
                                              ? engine::DefaultDataDir(game::kProductName)
                                              : std::filesystem::path(options.dataDir);
    const std::filesystem::path file = engine::ProgressFile(dataDir);
    std::string error;
    // Both steps report through the same error, so the message below carries the reason of
    // whichever one failed.
    if (engine::PrepareDataDir(dataDir, &error)) {
        if (auto store = engine::KeyValueStore::Open(file, &error))
            return store;
    }
    std::fprintf(stderr, "coinroad: progress will not be saved this time: %s\n",
                 engine::Printable(error, 1024).c_str());
    return engine::KeyValueStore::OpenCopyInMemory(file);
}

// --shots: the first showing of each screen, once it has settled and no ad covers it (the
// run's a few seconds in, so the picture shows play). The shop shows when the shop button is
// pressed (--press ShopBtn@FRAME). The first firefight is pictured by what it shows, not by
// the clock: see FirefightWatch.
class ShotTaker {
  public:
    ShotTaker(engine::Engine& engine, GameTrace& trace, std::string dir)
        : engine_(engine), trace_(trace), dir_(std::move(dir)) {}

    bool operator()(int width, int height) {
        // Runs on every call, ahead of the screen pictures, so a firefight can be caught while the
        // run's own picture is still counting down. A false result is handed straight back to the
        // caller.
        if (!Firefight(width, height))
            return false;
        // One showing is handled at a time: the next is not asked for until the current one has
        // been saved.
        if (pending_.empty()) {
            pending_ = trace_.TakeFirstShowing();
            // The shop's model settles into its sway first.
            wait_ = pending_ == "run" ? 150 : pending_ == "shop" ? 30 : 1;
        }
        if (pending_.empty())
            return true;
        const auto* ads = engine_.Find<engine::AdService>();
        // The overlay's widgets hide a frame after the ad closes: two frames clear of it.
        if (ads != nullptr && ads->IsShowingOverlay()) {
            // With wait_ at 3 when the ad goes, the next two calls count down to 2 and 1 and
            // return; the third reaches 0 and saves. A longer wait still pending is kept, not
            // shortened.
            wait_ = std::max(wait_, 3);
            return true;
        }
        // The call that picks up a showing counts as well: a wait of 1 saves in that same call,
        // and the run's 150 saves on the 150th.
        if (--wait_ > 0)
            return true;
        // The name is copied out and pending_ cleared before saving, so a failed save is not tried
        // again and the next call can take a new showing.
        const std::string name = pending_;
        pending_.clear();
        return SaveShot(dir_, name, width, height);
    }

  private:
    // A better moment of the firefight overwrites the picture of the one before.
    bool Firefight(int width, int height) {
        // Once the watch is done, this costs nothing more and no longer touches the picture.
        if (firefight_.done())
            return true;
        const auto* ads = engine_.Find<engine::AdService>();
        if (ads != nullptr && ads->IsShowingOverlay())
            return true;
        if (firefight_.Look(LookAtFirefight(engine_)) == FirefightWatch::Verdict::Wait)
            return true;
        return SaveShot(dir_, "firefight", width, height);
    }

    engine::Engine& engine_;
    GameTrace& trace_;
    std::string dir_;
    // The screen waiting to be pictured; empty when there is none.
    std::string pending_;
    // Calls left until the picture of pending_ is taken; it means nothing while pending_ is empty.
    int wait_ = 0;
    FirefightWatch firefight_;
};

}  // namespace

// The order of the setup matters. The layout tools leave before sounds or the store are touched,
// the display check comes before anything that depends on headless, and scene 0 is loaded last,
// once the engine has its store, events and input.
int Run(const Options& options) {
    if (options.inspectRoad)
        return InspectRoad(*options.inspectRoad);
    if (options.validateLevels) {
        return ValidateLevels(options.validateLevels->empty()
                                  ? content::DefaultLevelsDir()
                                  : std::filesystem::path(*options.validateLevels));
    }

    // Made while the rest of the launch goes on: the first scene plays them.
    content::StartMakingSounds();

    // A replay brings the options that shaped the recorded run.
    Replay replay;
    const bool replaying = !options.replayPath.empty();
    if (replaying) {
        std::string error;
        if (!Replay::Load(options.replayPath, replay, &error)) {
            std::fprintf(stderr, "coinroad: %s\n", error.c_str());
            return 2;
        }
    }

    // Declared before runtime and so destroyed after it: the engine is given only a raw pointer to
    // the store.
    std::unique_ptr<engine::KeyValueStore> store = OpenStore(options);
    if (!store)
        return 2;

    bool headless = options.headless;
    bool autoplay = options.autoplay;
    if (!headless && !DisplayAvailable()) {
        // Someone ran the game where nothing can be shown: show them the game playing itself.
        std::fprintf(stderr, "coinroad: no display found; running the headless autoplay instead\n");
        // Changed before the fonts and the frame count are worked out, so this fallback skips the
        // font bake and gets an end: 600 frames unless --frames or a replay sets another. A replay
        // keeps its recorded input instead of the bot.
        headless = true;
        autoplay = !replaying;
    }
    const std::shared_ptr<engine::FontAtlas> fonts = headless ? nullptr : StartFontBake();

    engine::EngineConfig config;
    // The replay's seed wins over --seed, since the recorded input only fits the random numbers it
    // was made with. Its frame time and any recorded level win for the same reason.
    config.seed = replaying ? replay.seed : options.seed.value_or(ClockSeed());
    const float frameTime = replaying ? replay.frameTime : kHeadlessFrameTime;
    std::optional<int32_t> level = options.level;
    if (replaying && replay.hasLevel)
        level = replay.level;
    if (level)
        game::save::WriteInt(*store, game::save::CurrentLevel, *level);
    // --frames comes first, so a replay of 900 frames can be cut to 300 with --frames 300.
    // Otherwise a replay runs its own length even in a window, and 0 leaves a window open until it
    // is closed.
    const int64_t frames = options.frames > 0 ? options.frames
                           : replaying        ? static_cast<int64_t>(replay.frames.size())
                           : headless         ? kDefaultHeadlessFrames
                                              : 0;

    Runtime runtime(config, options.ads == "off" ? engine::AdMode::Off : engine::AdMode::Simulated);
    engine::Engine& engine = runtime.engine();
    engine.SetStore(store.get());

    auto gameContent = std::make_shared<content::GameContent>();
    {
        // Problems in the layouts are logged and the launch goes on.
        std::vector<std::string> problems;
        gameContent->layouts =
            content::LoadLevelLayouts(content::DefaultLevelsDir(), content::kLevelCount, problems);
        for (const std::string& p : problems)
            engine::Log::Error(p);
    }
    content::UseBuildList(engine.scenes(),
                          options.village ? content::LaunchMode::Village : content::LaunchMode::Run,
                          gameContent);

    GameTrace trace(engine);
    if (!options.tracePath.empty()) {
        std::string error;
        if (!trace.Open(options.tracePath, &error)) {
            std::fprintf(stderr, "coinroad: %s\n", error.c_str());
            return 2;
        }
    }
    // Provided even without --trace, because ShotTaker takes the first showings from it and the
    // run summary is given it too.
    engine.Provide<game::GameEvents>(&trace);

    AutoplayBot bot(engine, options.botTap);
    VillageBot walker(engine);
    ReplaySource playback(replay);
    engine::InputSource* source = nullptr;
    if (replaying) {
        source = &playback;
    } else if (autoplay) {
        // The two bots are unrelated types, so one branch is cast to the shared base to give the
        // conditional a common type.
        source = options.village ? static_cast<engine::InputSource*>(&walker) : &bot;
    }
    std::vector<PressScript::Press> presses;
    for (const Options::Press& p : options.presses)
        presses.push_back({p.operation, p.frame});
    PressScript pressScript(engine, source, presses);
    // The script was given the source chosen so far and now takes its place. Without presses it is
    // left out, so source stays null when a person plays, which the choice of frame time below
    // relies on.
    if (!presses.empty())
        source = &pressScript;
    Replay recording;
    recording.seed = config.seed;
    recording.hasLevel = level.has_value();
    recording.level = level.value_or(0);
    recording.frameTime = frameTime;
    RecordingSource recorder(source, recording);
    // The recorder goes outermost, so scripted presses pass through it as well as the bot's input.
    // It also makes source non-null when a person plays, so a recorded window run steps at the
    // fixed frameTime stored in the recording.
    if (!options.recordPath.empty())
        source = &recorder;
    engine.input().SetSource(source);

    RunSummary summary;
    if (!headless) {
        runtime.UseAudioDevice(std::make_unique<engine::SdlAudioDevice>(runtime.mixer()));
        runtime.UseLinkOpener(engine::SdlLinkOpener());
        DesktopKeys keys(engine);
        // The engine gets the address of a local, so the system has to be removed again before
        // this block ends.
        engine.AddSystem(&keys);
        WindowOptions window;
        window.frames = frames;
        if (!options.shotsDir.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(options.shotsDir, ec);
            if (options.village)
                window.afterRender = VillageShots(engine, options.shotsDir);
            else
                window.afterRender = ShotTaker(engine, trace, options.shotsDir);
        }
        window.screenshotPath = options.screenshotPath;
        window.fonts = fonts;
        window.input = source;
        // Scene loading is handed to the window loop as a callback; the headless path calls
        // LoadNow(0) itself.
        window.buildFirstScene = [&engine] { engine.LoadNow(0); };
        // Scripted runs (a bot, a replay, a frame budget) step like headless ones, so they
        // look the same however fast this machine draws.
        if (source != nullptr || frames > 0)
            window.fixedFrameTime = frameTime;
        const int code = RunWindowed(engine, window);
        engine.RemoveSystem(&keys);
        // A windowed run that failed writes no recording and keeps its own exit code; a recording
        // that cannot be saved turns a good run into exit code 2.
        if (code == 0 && !options.recordPath.empty()) {
            std::string error;
            if (!recording.Save(options.recordPath, &error)) {
                std::fprintf(stderr, "coinroad: %s\n", error.c_str());
                return 2;
            }
        }
        return code;
    }
    if (!options.screenshotPath.empty()) {
        std::fprintf(stderr, "coinroad: --screenshot needs a window; ignored with --headless\n");
    }
    engine.LoadNow(0);
    // Nothing draws here: particles keep only their clocks.
    engine.Find<engine::ParticleSystem>()->SetDrawn(false);
    // A quit request ends the run before the frame budget is used up. The summary observes after
    // each step, so it sees the state that step left.
    for (int64_t i = 0; i < frames && !engine.quitRequested(); ++i) {
        engine.Frame(frameTime);
        summary.Observe(engine);
    }

    if (!options.recordPath.empty()) {
        std::string error;
        // Saved before the summary is printed, so a failed save ends with exit code 2 and no
        // summary line.
        if (!recording.Save(options.recordPath, &error)) {
            std::fprintf(stderr, "coinroad: %s\n", error.c_str());
            return 2;
        }
    }
    const std::string line = options.village ? VillageSummaryJson(engine, frames, config.seed)
                                             : summary.Json(engine, frames, config.seed, trace);
    // The messages printed in Run go to stderr, which keeps them apart from this JSON line on
    // stdout.
    std::printf("%s\n", line.c_str());
    return 0;
}

}  // namespace app
