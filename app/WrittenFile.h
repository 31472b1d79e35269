#pragma once

#include <string>
#include <string_view>

namespace app {

// Files the game writes for the player (pictures, replays, traces) are never left half
// written under the name asked for: a full disk, a missing directory or a device that refuses
// the bytes gives one error line and a non-zero exit, not a truncated file that looks whole.

// Writes `bytes` to `path` whole or not at all: into a temporary file in the same directory,
// synced, then renamed over the name. An existing file keeps its bytes until the rename, and a
// failure leaves nothing new behind. A path that names a device or a FIFO (which cannot be
// renamed over) is written straight, and any short write there is still an error. False with
// a one-line reason naming the path in *error.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error);

// A file written a line at a time and readable under its name while the program runs (a trace
// that a killed process leaves behind up to its last whole line). Each line goes out in its
// own write, so nothing waits in a buffer. On the first failed write the file is removed (a
// cut-off trace must not pass for a whole one), one line goes to stderr, the file stops
// taking lines, and AnyWriteFailed() turns true so that the process exits non-zero.
class LineFile {
  public:
    LineFile() = default;
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Creates or empties `path`. False with a one-line reason in *error.
    bool Open(const std::string& path, std::string* error);
    // Writes `line` and a newline. False once the file has failed (or was never open).
    bool WriteLine(std::string_view line);
    bool ok() const { return fd_ >= 0; }
    bool failed() const { return failed_; }
    const std::string& path() const { return path_; }

  private:
    void Fail(int err);

    int fd_ = -1;
    bool regular_ = false;
    bool failed_ = false;
    std::string path_;
};

// Whether any LineFile of this process has failed; main() turns that into exit code 2.
bool AnyWriteFailed();

}  // namespace app
