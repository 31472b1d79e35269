/*
 * Runs the game as a separate process and judges it from outside, by exit code, standard output,
 * standard error and the files left in the data directory. The first tests cover option handling;
 * the rest play short headless runs, some with a store that was damaged or blocked beforehand.
 * Order matters within those: the directory is prepared, the game runs, and the directory is
 * looked at after that.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/store/KeyValueStore.h"

#include "support/Process.h"

using testsupport::RunGame;
using testsupport::TempDir;

namespace {

// Binary mode keeps the bytes as they are, so two reads can be compared exactly. A file that is
// empty or cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts line ends, not pieces of text: a message without its final newline gives 0.
int CountLines(const std::string& s) {
    int n = 0;
    for (char c : s)
        n += c == '\n' ? 1 : 0;
    return n;
}

TEST(CommandLine, BadOptionsStopWithOneLineAndExitCode2) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const Case cases[] = {
        {{"--frames", "-3"}, "--frames"},
        {{"--bogus"}, "--bogus"},
        {{"--frames", "many"}, "--frames"},
        {{"--seed", "x"}, "--seed"},
        {{"--frames"}, "--frames"},
        // Out of range: the message names the range in words, so it stays short.
        {{"--frames", "99999999999999999999"}, "--frames must be a whole number from 1 to"},
        {{"--frames", "0"}, "--frames must be a whole number from 1 to"},
        {{"--seed", "-1"}, "--seed must be a whole number from 0 to"},
        {{"--level", "2147483648"}, "--level must be a whole number from -2147483648 to"},
        {{"--data-dir", ""}, "--data-dir needs a path"},
        {{"--record", ""}, "--record needs a path"},
        // Recordings are of runs.
        {{"--village", "--record", "v.replay"}, "--village excludes --record"},
        // A replay that never ends is refused as soon as its first line is too long.
        {{"--headless", "--replay", "/dev/zero"}, "line 1 is longer than"},
    };
    for (const Case& c : cases) {
        auto r = RunGame(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.named;
        EXPECT_EQ(CountLines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_LT(r.err.size(), 200u) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(CommandLine, HelpListsTheOptions) {
    auto r = RunGame({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option : {"--headless", "--frames", "--seed", "--data-dir"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

TEST(HeadlessRun, RunsTheFramesAndLeavesTheStore) {
    TempDir dir;
    // D is not there yet, so the run itself has to create it before progress.db can exist inside.
    const std::string data = (dir.path() / "D").string();
    auto r = RunGame({"--headless", "--frames", "600", "--seed", "7", "--data-dir", data});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // With exceptions turned off, text that is not JSON comes back as a discarded value. That is
    // not an object, so the next assertion stops the test and prints the output.
    const auto summary = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << r.out;
    EXPECT_EQ(summary["frames"], 600);
    // 600 frames of 1/60 s as a float come to a hair over 10 s.
    EXPECT_NEAR(summary["seconds"].get<double>(), 10.0, 1e-5);
    EXPECT_EQ(summary["scene"], 1);
    EXPECT_EQ(summary["seed"], 7);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "D" / "progress.db"));
}

TEST(HeadlessRun, CorruptStoreIsMovedAsideAndPlayGoesOn) {
    TempDir dir;
    {
        // The inner scope closes the stream, and so flushes it, before the game starts. The bytes
        // begin 0, 138, 25, which is not how an SQLite database starts.
        std::ofstream junk(dir.path() / "progress.db", std::ios::binary);
        for (int i = 0; i < 4096; ++i)
            junk.put(static_cast<char>((i * 7919) % 251));
    }
    auto r = RunGame({"--headless", "--frames", "10", "--data-dir", dir.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("error:"), std::string::npos) << r.err;
    int asides = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        asides += e.path().filename().string().find("progress.db.corrupt-") == 0 ? 1 : 0;
    }
    EXPECT_EQ(asides, 1);
}

TEST(HeadlessRun, UnwritableDataDirectoryIsAClearWarningAndPlayGoesOn) {
    TempDir dir;
    // The temporary stream is closed at the end of this statement. Since "file" is a regular file,
    // no directory "sub" can be made beneath it, even by root.
    std::ofstream(dir.path() / "file") << "x";
    auto r = RunGame(
        {"--headless", "--frames", "1", "--data-dir", (dir.path() / "file" / "sub").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(testsupport::CountLinesWith(r.err, "progress will not be saved"), 1) << r.err;
    EXPECT_NE(r.err.find("file/sub"), std::string::npos) << r.err;
}

TEST(HeadlessRun, AStoreThatCannotBeWrittenIsLeftAsItWasAndPlayGoesOn) {
    enum class Make { Locked, Directory, FullDisk, ReadOnlyFile, ReadOnlyDirectory };
    std::vector<Make> makes = {Make::Locked, Make::Directory, Make::FullDisk};
    // Permissions do not hold root back.
    if (geteuid() != 0)
        makes.insert(makes.end(), {Make::ReadOnlyFile, Make::ReadOnlyDirectory});
    for (const Make make : makes) {
        SCOPED_TRACE(static_cast<int>(make));
        TempDir dir;
        const auto file = dir.path() / "progress.db";
        if (make == Make::Directory) {
            std::filesystem::create_directory(file);
        } else {
            auto store = engine::KeyValueStore::Open(file, nullptr);
            ASSERT_NE(store, nullptr);
            store->SetFloat("Coins", 5.f);
        }
        // Sorted, because a directory iterator promises no order and the two lists are compared
        // element by element.
        const auto names = [&] {
            std::vector<std::string> n;
            for (const auto& e : std::filesystem::directory_iterator(dir.path()))
                n.push_back(e.path().filename().string());
            std::sort(n.begin(), n.end());
            return n;
        };
        // Read before the lock is taken: closing any descriptor of the file would drop the
        // locks this process holds on it.
        const std::string before = make == Make::Directory ? "" : ReadFile(file);
        sqlite3* other = nullptr;
        if (make == Make::Locked) {
            ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
            // BEGIN IMMEDIATE takes SQLite's write lock at once rather than at the first write, so
            // the game meets a store that another connection holds until the ROLLBACK below.
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        if (make == Make::ReadOnlyFile)
            std::filesystem::permissions(file, std::filesystem::perms::owner_read);
        // Without write permission on the directory, the file in it can still be read, but nothing
        // can be created beside it, such as SQLite's journal.
        if (make == Make::ReadOnlyDirectory)
            std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec);

        // Taken after the set-up, so that files the lock may have brought along are in both lists.
        const auto namesBefore = names();
        testsupport::ProcessLimits limits;
        // The limit equals the store's present size, which leaves it no room to grow.
        if (make == Make::FullDisk)
            limits.fileBytes = static_cast<long>(before.size());
        auto r = RunGame({"--headless", "--frames", "30", "--data-dir", dir.str()}, limits);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(testsupport::CountLinesWith(r.err, "progress will not be saved"), 1) << r.err;
        EXPECT_TRUE(nlohmann::json::parse(r.out, nullptr, false).is_object()) << r.out;
        EXPECT_EQ(names(), namesBefore) << r.err;
        // The game has ended by now, so closing the file here, which may drop the lock, no longer
        // affects the result. A directory has no bytes to compare; the list of names covers it.
        if (make != Make::Directory) {
            EXPECT_EQ(ReadFile(file), before);
        }

        if (other != nullptr) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        // Gives the owner write permission back after ReadOnlyDirectory; without it the entries in
        // the directory could not be deleted.
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    }
}

}  // namespace
