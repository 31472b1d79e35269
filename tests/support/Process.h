#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int exitCode = -1;  // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// What the child may not exceed. A file-size limit stands in for a full disk: writes past it
// fail (SIGXFSZ is ignored in the child, so they fail instead of killing it).
struct ProcessLimits {
    long fileBytes = -1;  // -1: no limit
};

// Runs a program with arguments (no shell) and collects its exit code and output.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessLimits& limits = {});

// Runs `body` in a forked child whose files may not grow past `bytes` (a full disk, as a
// writer sees it; SIGXFSZ is ignored there) and returns the child's exit code (-1 when it did
// not exit normally).
int RunWithFileSizeLimit(long bytes, const std::function<int()>& body);

// The lines of `text` that contain `part`.
int CountLinesWith(const std::string& text, const std::string& part);

// The full path of a program found on PATH, or empty.
std::string FindOnPath(const std::string& name);

// The game's executable, built beside the tests.
std::string GameBinary();
ProcessResult RunGame(const std::vector<std::string>& args, const ProcessLimits& limits = {});

// A fresh directory removed again when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

}  // namespace testsupport
