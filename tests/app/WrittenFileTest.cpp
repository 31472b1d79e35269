/*
 * Exercises two ways of writing a file: WriteWholeFile, which puts the complete content in place
 * or leaves the old bytes, and LineFile, which makes a line readable as soon as it is written.
 * Failures are provoked with bad paths, with /dev/full, where a write reports a full disk, and
 * with a cap on file size. Directory listings afterwards show up any leftover temporary file. The
 * last test drives such failures through the whole game with --record.
 */
#include "app/WrittenFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/Process.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted to be comparable with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WrittenFile, AWholeFileReplacesTheOldOneOrLeavesItAlone) {
    testsupport::TempDir dir;
    const fs::path file = dir.path() / "shot.png";
    std::string error;
    ASSERT_TRUE(app::WriteWholeFile(file.string(), "first", &error)) << error;
    ASSERT_TRUE(app::WriteWholeFile(file.string(), "second", &error)) << error;
    EXPECT_EQ(ReadFile(file), "second");

    // A disk that fills up halfway: the old bytes stay, no temporary file is left.
    const std::string big(64 * 1024, 'x');
    // 64 KiB against a cap of 4096 bytes, so the write has to break off. The callback returns 3
    // for a refused write, which comes back as the result here.
    EXPECT_EQ(testsupport::RunWithFileSizeLimit(
                  4096,
                  [&] {
                      std::string e;
                      return app::WriteWholeFile(file.string(), big, &e) ? 0 : 3;
                  }),
              3);
    EXPECT_EQ(ReadFile(file), "second");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"shot.png"});
}

TEST(WrittenFile, WhatCannotBeWrittenWholeIsAOneLineError) {
    testsupport::TempDir dir;
    fs::create_directory(dir.path() / "sub");
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {(dir.path() / "no" / "such" / "x.png").string(), "No such file"},
        {"/dev/full", "No space"},
        {(dir.path() / "sub").string(), "directory"},
        {"", "empty"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(app::WriteWholeFile(c.path, "bytes", &error)) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // The failed writes left no temporary file, neither beside sub nor inside it, and the missing
    // folders were not created.
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"sub"});
    EXPECT_TRUE(fs::is_empty(dir.path() / "sub"));
}

TEST(WrittenFile, LinesAreReadableAsTheyAreWrittenAndAFailedFileIsRemoved) {
    testsupport::TempDir dir;
    const fs::path file = dir.path() / "trace.jsonl";
    {
        app::LineFile trace;
        std::string error;
        ASSERT_TRUE(trace.Open(file.string(), &error)) << error;
        ASSERT_TRUE(trace.WriteLine("{\"frame\":1}"));
        // Still open: what a killed process would leave behind.
        EXPECT_EQ(ReadFile(file), "{\"frame\":1}\n");
    }

    // Full half way through the run: the cut-off trace goes, and the process is told to fail.
    EXPECT_EQ(testsupport::RunWithFileSizeLimit(
                  100,
                  [&] {
                      app::LineFile trace;
                      if (!trace.Open(file.string(), nullptr))
                          return 1;
                      // A line with a one-digit frame takes 12 bytes with its newline, so eight
                      // fill 96 of the 100 bytes and the ninth at the latest hits the cap. The 100
                      // rounds are just an upper bound.
                      for (int i = 0; i < 100; ++i) {
                          if (!trace.WriteLine("{\"frame\":" + std::to_string(i) + "}"))
                              break;
                      }
                      // 3 needs both the file's own flag and the app-wide one; 1 would mean the
                      // file did not open, 0 that a failure was not reported.
                      return trace.failed() && app::AnyWriteFailed() ? 3 : 0;
                  }),
              3);
    EXPECT_FALSE(fs::exists(file));

    // Here opening works and the write fails. The file then stays failed for later lines, and the
    // cleanup that removes a cut-off trace must leave a device node alone.
    app::LineFile device;
    ASSERT_TRUE(device.Open("/dev/full", nullptr));
    EXPECT_FALSE(device.WriteLine("x"));
    EXPECT_TRUE(device.failed());
    EXPECT_FALSE(device.WriteLine("y"));
    EXPECT_TRUE(fs::exists("/dev/full"));
}

TEST(WrittenFile, TheGameFailsWithOneLineWhenARecordingCannotBeWritten) {
    testsupport::TempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // game runs.
    std::ofstream(dir.path() / "old.replay") << "kept";
    struct Case {
        std::string path;
        long fileBytes;
    };
    const Case cases[] = {
        {"/dev/full", -1},
        {(dir.path() / "missing" / "run.replay").string(), -1},
        // Big enough for the store, too small for the frames.
        {(dir.path() / "old.replay").string(), 40 * 1024},
    };
    for (const Case& c : cases) {
        const auto r = testsupport::RunGame({"--headless", "--frames", "2000", "--data-dir",
                                             (dir.path() / "data").string(), "--record", c.path},
                                            {c.fileBytes});
        EXPECT_EQ(r.exitCode, 2) << c.path << ": " << r.err;
        EXPECT_EQ(testsupport::CountLinesWith(r.err, "cannot write"), 1) << r.err;
    }
    // Hitting the cap in the middle of a recording must not cost the earlier one at the same path.
    EXPECT_EQ(ReadFile(dir.path() / "old.replay"), "kept");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"data", "old.replay"}));
}

}  // namespace
