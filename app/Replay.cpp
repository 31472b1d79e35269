/*
 * Turns a run's input into text and back, and feeds it to the engine. Text writes the header, the
 * frames and the end line; Load and Parse each wrap their input in a LineReader and share Read,
 * which must accept exactly what Text writes. Read fills a Replay of its own and hands it over
 * only after the end line has been checked, so a refused file leaves the caller's `out` as it was.
 * RecordingSource and ReplaySource hold a reference to a Replay, which must outlive them, and
 * handle one frame per Sample call.
 */
#include "app/Replay.h"

#include "app/LineReader.h"
#include "app/WrittenFile.h"
#include "engine/services/Printable.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace app {

namespace {

constexpr const char* kMagic = "coinroad-replay";

// Enough digits that every float reads back as the same float.
std::string Float(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Takes the whole word or nothing, so "1.5x" is refused because `end` stops at the x. strtof sets
// errno but does not clear it, hence the reset first. It also accepts "inf" and "nan", which
// isfinite turns away. `out` changes only on success.
bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// from_chars skips no spaces and takes no plus sign, nor a minus for an unsigned type, so a seed
// of "-1" is refused. "12x" fails because ptr stops before the end, and a number too large for T
// fails through ec.
template <class T>
bool ParseInt(const std::string& s, T& out) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

// Splits on runs of white space, so the amount of space between fields does not matter; a blank
// line gives no words.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

}  // namespace

std::string Replay::Text() const {
    std::ostringstream out;
    out << kMagic << ' ' << kVersion << '\n';
    out << "seed " << seed << '\n';
    // Written only when there is one, so that a run without a level reads back differently from a
    // run of level 0.
    if (hasLevel)
        out << "level " << level << '\n';
    out << "frametime " << Float(frameTime) << '\n';
    out << "frames " << frames.size() << '\n';
    for (const engine::InputFrame& f : frames) {
        // The order of fields here is the order of indexes in ParseFrame: held, x, y, buttons,
        // keys, then the axes from word 5 on.
        out << (f.pointerHeld ? 1 : 0) << ' ' << Float(f.pointerPosition.x) << ' '
            << Float(f.pointerPosition.y) << ' ' << f.buttons.to_ulong() << ' '
            << f.keys.to_ullong();
        for (float a : f.axes)
            out << ' ' << Float(a);
        out << '\n';
    }
    out << "end\n";
    return out.str();
}

bool Replay::Save(const std::string& path, std::string* error) const {
    return WriteWholeFile(path, Text(), error);
}

namespace {

constexpr LineReader::Limits kReplayLines{1024, 3000};

// Whether a line has the shape of a frame, to tell a wrong frame count from other junk.
bool LooksLikeFrame(const std::vector<std::string>& words) {
    return words.size() == 5 + engine::kMaxAxes;
}

bool ParseFrame(const std::vector<std::string>& words, engine::InputFrame& f) {
    int held = 0;
    unsigned long buttons = 0;
    unsigned long long keys = 0;
    // The word count is tested first, which keeps every index below within range. The shifts find
    // bits beyond the last button or key, which the bitsets would drop silently: if there were 8
    // buttons, 255 would pass and 256 >> 8 = 1 would be refused. The test of kKeyCount against 64
    // is there because shifting a 64-bit value by 64 is undefined. On false `f` may be half
    // filled, so the caller must discard it.
    if (!LooksLikeFrame(words) || !ParseInt(words[0], held) || (held != 0 && held != 1) ||
        !ParseFloat(words[1], f.pointerPosition.x) || !ParseFloat(words[2], f.pointerPosition.y) ||
        !ParseInt(words[3], buttons) || !ParseInt(words[4], keys) ||
        buttons >> engine::kMaxButtons != 0 ||
        (engine::kKeyCount < 64 && keys >> engine::kKeyCount != 0)) {
        return false;
    }
    f.pointerHeld = held == 1;
    f.buttons = std::bitset<engine::kMaxButtons>(buttons);
    f.keys = std::bitset<engine::kKeyCount>(keys);
    for (size_t a = 0; a < static_cast<size_t>(engine::kMaxAxes); ++a) {
        if (!ParseFloat(words[5 + a], f.axes[a]))
            return false;
    }
    return true;
}

bool Read(LineReader& in, const std::string& name, Replay& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        *error = "replay " + engine::Printable(name, 1024) + " line " +
                 std::to_string(std::max(in.lineNumber(), 1)) + ": " + why;
        return false;
    };
    std::string line;
    // A read error (a line too long, a stalled pipe) is the whole story.
    auto next = [&]() {
        // On Error the message is already written, so callers just return false; calling fail
        // again would replace it.
        const LineReader::Got got = in.Next(line);
        if (got == LineReader::Got::Error) {
            fail(in.problem());
            return LineReader::Got::Error;
        }
        return got;
    };
    const auto shown = [&]() { return "\"" + engine::Printable(line) + "\""; };

    Replay r;
    LineReader::Got got = next();
    if (got == LineReader::Got::Error)
        return false;
    if (got == LineReader::Got::End)
        return fail("empty file, not a replay");
    auto words = Words(line);
    int version = 0;
    if (words.size() != 2 || words[0] != kMagic || !ParseInt(words[1], version))
        return fail("not a replay file");
    // Checked before any other field, so a file of another version is told so instead of being
    // blamed for a field this one does not know.
    if (version != Replay::kVersion) {
        return fail("made by replay version " + words[1] + "; this build reads version " +
                    std::to_string(Replay::kVersion));
    }

    size_t count = 0;
    bool haveSeed = false, haveLevel = false, haveFrameTime = false, haveFrames = false;
    // The frames field ends the header, so it must come last; the others may come in any order
    // before it.
    while (!haveFrames) {
        if ((got = next()) == LineReader::Got::Error)
            return false;
        if (got == LineReader::Got::End)
            return fail("truncated: the header ends early");
        words = Words(line);
        if (words.size() != 2)
            return fail("expected a header field, found " + shown());
        const std::string& key = words[0];
        // One lookup serves two checks: a null pointer means an unknown field, and a flag already
        // set means a repeated one.
        bool* seen = key == "seed"        ? &haveSeed
                     : key == "level"     ? &haveLevel
                     : key == "frametime" ? &haveFrameTime
                     : key == "frames"    ? &haveFrames
                                          : nullptr;
        if (seen == nullptr)
            return fail("unknown header field \"" + engine::Printable(key) + "\"");
        if (*seen)
            return fail("the header gives " + key + " twice");
        *seen = true;
        if (key == "seed") {
            if (!ParseInt(words[1], r.seed))
                return fail("seed is not a whole number");
        } else if (key == "level") {
            if (!ParseInt(words[1], r.level))
                return fail("level is not a whole number");
            r.hasLevel = true;
        } else if (key == "frametime") {
            if (!ParseFloat(words[1], r.frameTime) || r.frameTime <= 0.f || r.frameTime > 1.f)
                return fail("frametime must be a number of seconds in (0, 1]");
        } else if (!ParseInt(words[1], count)) {
            return fail("frames is not a whole number");
        }
    }
    // level is the one optional field, so there is no such check for it.
    if (!haveSeed)
        return fail("the header has no seed");
    if (!haveFrameTime)
        return fail("the header has no frametime");

    // Grow as lines arrive, so a lying frame count cannot ask for a huge block up front.
    for (size_t i = 0; i < count; ++i) {
        if ((got = next()) == LineReader::Got::Error)
            return false;
        if (got == LineReader::Got::End) {
            return fail("truncated: " + std::to_string(i) + " of " + std::to_string(count) +
                        " frames");
        }
        // Tested before parsing, so a count that is too high gets a message of its own instead of
        // "malformed frame".
        if (line == "end") {
            return fail("the header says " + std::to_string(count) + " frames, but the end line " +
                        "comes after " + std::to_string(i));
        }
        // i frames are stored at this point, so exactly kMaxFrames pass and the next one is
        // refused.
        if (i >= Replay::kMaxFrames) {
            return fail("more than " + std::to_string(Replay::kMaxFrames) +
                        " frames; a replay holds at most that many");
        }
        engine::InputFrame f;
        if (!ParseFrame(Words(line), f)) {
            // A last line with no newline is what a cut-off file looks like.
            return fail(in.lineEnded() ? "malformed frame " + shown()
                                       : "truncated: the last frame is cut off");
        }
        r.frames.push_back(f);
    }
    if ((got = next()) == LineReader::Got::Error)
        return false;
    // Catches a cut that the frame parser cannot see: if the last line loses its final digit, 0.25
    // becomes 0.2 and still parses, but the end line is missing.
    if (got == LineReader::Got::End)
        return fail("truncated: no end line");
    if (line != "end") {
        if (LooksLikeFrame(Words(line))) {
            return fail("the header says " + std::to_string(count) +
                        " frames, but more frame lines follow");
        }
        return fail("expected the end line, found " + shown());
    }
    // One more read proves that nothing follows; even a blank line after the end line is refused.
    if ((got = next()) == LineReader::Got::Error)
        return false;
    if (got != LineReader::Got::End)
        return fail("junk after the end line: " + shown());
    // The only place that touches `out`, reached after every check has passed.
    out = std::move(r);
    return true;
}

}  // namespace

bool Replay::Load(const std::string& path, Replay& out, std::string* error) {
    LineReader in(path, kReplayLines);
    // Opening failed before a line was read, so this message carries no line number.
    if (!in.problem().empty()) {
        *error = "cannot read replay " + engine::Printable(path, 1024) + ": " + in.problem();
        return false;
    }
    return Read(in, path, out, error);
}

bool Replay::Parse(std::string_view text, const std::string& name, Replay& out,
                   std::string* error) {
    LineReader in(text, kReplayLines);
    return Read(in, name, out, error);
}

void RecordingSource::Sample(engine::InputFrame& frame) {
    if (inner_ != nullptr)
        inner_->Sample(frame);
    // The copy is taken after the inner source has filled the frame. Without an inner source the
    // frame is recorded as the caller passed it.
    replay_.frames.push_back(frame);
}

void ReplaySource::Sample(engine::InputFrame& frame) {
    // Past the last recorded frame the caller's frame is left as it came in.
    if (next_ < replay_.frames.size())
        frame = replay_.frames[next_++];
}

}  // namespace app
