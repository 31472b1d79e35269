/*
 * Checks that a replay survives being written as text and read back, and that damaged or endless
 * input is refused with a message saying why. Sample() builds the five-frame replay used for the
 * round trip, and its text is also what other tests cut, edit or extend before handing it to Load
 * or Parse. Refusals are mostly judged by a phrase in the error string, so rewording a message can
 * fail a test here. The last tests read from a device and from named pipes, where the order of
 * opening and closing the two ends decides whether a test finishes.
 */
#include "app/Replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "app/LineReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/Process.h"

using app::Replay;

namespace {

// Uses values that text easily loses: the largest 64-bit unsigned seed, a negative level, and
// floats such as 1/60 that have no short decimal form. Each frame sets a different button, key and
// axis, so a shifted field shows up: frame 2 has button 2, key kKeyCount - 3 and axis 2 at about
// -0.2.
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

// A file that cannot be opened gives an empty string, not a failure.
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
    // Compared exactly, not nearly: the text must carry enough digits to give back the same float.
    EXPECT_EQ(loaded.frameTime, original.frameTime);
    // Must stop on a mismatch, because the loop indexes both vectors by the loaded size.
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
    // "newer" swaps only the first line and keeps the rest of a good file, so the version alone
    // can be the reason for refusal. The huge count promises 99999999999 frames and supplies none,
    // which must come out as an ordinary truncation error.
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
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load opens it.
        std::ofstream(path, std::ios::binary) << c.content;
        Replay r;
        EXPECT_FALSE(Replay::Load(path, r, &error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
    }
    Replay r;
    EXPECT_FALSE(Replay::Load((dir.path() / "missing").string(), r, &error));
}

TEST(Replay, SaysWhatIsWrongWithTheLines) {
    const std::string text = Sample().Text();
    // The line searched for is nine characters long with its line break, so framesAt + 9 below is
    // where the first frame line starts.
    const size_t framesAt = text.find("frames 5\n");
    const size_t endAt = text.rfind("end\n");
    const std::string header = text.substr(0, framesAt);
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string nulLine = header + "frames 0\n";
    // The length 6 is needed: without it the string would end at the NUL, after the x. The new
    // line goes in just before the seed line.
    nulLine.insert(nulLine.find("seed"), std::string("x\0y z\n", 6));
    struct Case {
        const char* name;
        std::string content;
        const char* says;  // empty: accepted
    };
    // The two wrong counts bracket the real one: 7 runs into the end line after 5 frames, 3 leaves
    // frame lines over. Cutting at endAt + 2 leaves "en" as the last line.
    const Case cases[] = {
        {"CRLF line ends", crlf, ""},
        {"fewer frame lines than said",
         text.substr(0, framesAt) + "frames 7\n" + text.substr(framesAt + 9),
         "the header says 7 frames, but the end line comes after 5"},
        {"more frame lines than said",
         text.substr(0, framesAt) + "frames 3\n" + text.substr(framesAt + 9),
         "the header says 3 frames, but more frame lines follow"},
        {"junk after end", text + "extra\n", "junk after the end line"},
        {"an empty line after end", text + "\n", "junk after the end line"},
        {"a repeated header line", header + "seed 5\nframes 0\nend\n", "gives seed twice"},
        {"a line of 300 KB", header + std::string(300000, '7') + "\n", "is longer than"},
        {"a NUL in a line", nulLine, "x\\0y"},
        {"cut inside end", text.substr(0, endAt + 2), "expected the end line"},
    };
    for (const Case& c : cases) {
        Replay r;
        std::string error;
        const bool ok = Replay::Parse(c.content, "run.replay", r, &error);
        if (*c.says == '\0') {
            EXPECT_TRUE(ok) << c.name << ": " << error;
            EXPECT_EQ(r.frames.size(), 5u) << c.name;
            continue;
        }
        EXPECT_FALSE(ok) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        // A message may quote the bad line, but it has to stay a single short line itself: the
        // 300000 sevens must be shortened, and the NUL must appear as a backslash and a zero.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
        EXPECT_EQ(error.find('\0'), std::string::npos) << c.name;
        EXPECT_LT(error.size(), 300u) << c.name << ": " << error;
    }
}

TEST(Replay, DevicesAndPipesThatNeverEndAreRefused) {
    testsupport::TempDir dir;
    // Without this, the write that follows the reader's hang-up would kill the whole test process.
    // Ignored, the signal turns into a failed write, which ends the writer's loop.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string fifo = (dir.path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A writer that would go on for ever: it stops once the reader has hung up.
    std::thread writer([&] {
        // Blocks until Load opens the other end, which is why the writer needs its own thread.
        const int fd = open(fifo.c_str(), O_WRONLY);
        const std::string zeros(4096, '\0');
        while (fd >= 0 && write(fd, zeros.data(), zeros.size()) > 0) {
        }
        if (fd >= 0)
            close(fd);
    });
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {"/dev/zero", "line 1 is longer than"},
        {fifo, "line 1 is longer than"},
        {dir.str(), "directory"},
    };
    for (const Case& c : cases) {
        Replay r;
        std::string error;
        EXPECT_FALSE(Replay::Load(c.path, r, &error)) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
    }
    // Returns only once Load has opened and closed the pipe. It has to come before fifo goes out
    // of scope, since the thread uses it by reference.
    writer.join();
}

TEST(LineReader, APipeThatStallsIsAnErrorNotAHang) {
    testsupport::TempDir dir;
    const std::string fifo = (dir.path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader comes first because opening a pipe for writing blocks until something has it open
    // for reading, and both ends are in one thread here.
    app::LineReader in(fifo, {64, 100});
    // The writer opens, says one line and then nothing more while it stays open.
    const int fd = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "one\r\n", 5), 5);
    std::string line;
    EXPECT_EQ(in.Next(line), app::LineReader::Got::Line);
    EXPECT_EQ(line, "one");
    // The writer's end is still open, so there is no end of file to see; the reader has to give up
    // waiting by itself. Closing fd any earlier would test something else.
    EXPECT_EQ(in.Next(line), app::LineReader::Got::Error);
    EXPECT_NE(in.problem().find("no data came"), std::string::npos) << in.problem();
    close(fd);
}

}  // namespace
