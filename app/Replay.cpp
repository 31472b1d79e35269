#include "app/Replay.h"

#include "app/WrittenFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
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

bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

template <class T>
bool ParseInt(const std::string& s, T& out) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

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
    if (hasLevel)
        out << "level " << level << '\n';
    out << "frametime " << Float(frameTime) << '\n';
    out << "frames " << frames.size() << '\n';
    for (const engine::InputFrame& f : frames) {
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

bool Replay::Load(const std::string& path, Replay& out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read replay " + path + ": " + std::strerror(errno);
        return false;
    }
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        *error = "replay " + path + " line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    std::string line;
    auto next = [&]() {
        ++lineNo;
        return static_cast<bool>(std::getline(in, line));
    };

    Replay r;
    if (!next())
        return fail("empty file, not a replay");
    auto words = Words(line);
    if (words.size() != 2 || words[0] != kMagic)
        return fail("not a replay file");
    int version = 0;
    if (!ParseInt(words[1], version))
        return fail("not a replay file");
    if (version != kVersion) {
        return fail("made by replay version " + words[1] + "; this build reads version " +
                    std::to_string(kVersion));
    }

    size_t count = 0;
    bool haveSeed = false, haveFrameTime = false, haveFrames = false;
    while (!haveFrames) {
        if (!next())
            return fail("truncated: the header ends early");
        words = Words(line);
        if (words.size() != 2)
            return fail("expected a header field, found \"" + line + "\"");
        const std::string& key = words[0];
        if (key == "seed") {
            if (!ParseInt(words[1], r.seed))
                return fail("seed is not a whole number");
            haveSeed = true;
        } else if (key == "level") {
            if (!ParseInt(words[1], r.level))
                return fail("level is not a whole number");
            r.hasLevel = true;
        } else if (key == "frametime") {
            if (!ParseFloat(words[1], r.frameTime) || r.frameTime <= 0.f || r.frameTime > 1.f) {
                return fail("frametime must be a number of seconds in (0, 1]");
            }
            haveFrameTime = true;
        } else if (key == "frames") {
            if (!ParseInt(words[1], count))
                return fail("frames is not a whole number");
            haveFrames = true;
        } else {
            return fail("unknown header field \"" + key + "\"");
        }
    }
    if (!haveSeed)
        return fail("the header has no seed");
    if (!haveFrameTime)
        return fail("the header has no frametime");

    // Grow as lines arrive, so a lying frame count cannot ask for a huge block up front.
    for (size_t i = 0; i < count; ++i) {
        if (!next())
            return fail("truncated: " + std::to_string(i) + " of " + std::to_string(count) +
                        " frames");
        // A last line with no newline is what a cut-off file looks like.
        const char* malformed =
            in.eof() ? "truncated: the last frame is cut off" : "malformed frame";
        words = Words(line);
        if (words.size() != 5 + engine::kMaxAxes)
            return fail(malformed);
        engine::InputFrame f;
        int held = 0;
        unsigned long buttons = 0;
        unsigned long long keys = 0;
        if (!ParseInt(words[0], held) || (held != 0 && held != 1) ||
            !ParseFloat(words[1], f.pointerPosition.x) ||
            !ParseFloat(words[2], f.pointerPosition.y) || !ParseInt(words[3], buttons) ||
            !ParseInt(words[4], keys) || buttons >> engine::kMaxButtons != 0 ||
            (engine::kKeyCount < 64 && keys >> engine::kKeyCount != 0)) {
            return fail(malformed);
        }
        f.pointerHeld = held == 1;
        f.buttons = std::bitset<engine::kMaxButtons>(buttons);
        f.keys = std::bitset<engine::kKeyCount>(keys);
        for (int a = 0; a < engine::kMaxAxes; ++a) {
            if (!ParseFloat(words[5 + static_cast<size_t>(a)], f.axes[static_cast<size_t>(a)])) {
                return fail(malformed);
            }
        }
        r.frames.push_back(f);
    }
    if (!next() || line != "end")
        return fail("truncated: no end line");
    out = std::move(r);
    return true;
}

void RecordingSource::Sample(engine::InputFrame& frame) {
    if (inner_ != nullptr)
        inner_->Sample(frame);
    replay_.frames.push_back(frame);
}

void ReplaySource::Sample(engine::InputFrame& frame) {
    if (next_ < replay_.frames.size())
        frame = replay_.frames[next_++];
}

}  // namespace app
