#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace app {

// Reads a text file a line at a time in bounded memory and time, whatever the path names: a
// file, a device that never ends (/dev/zero), or a FIFO whose writer stalls or never stops.
// A line longer than the limit, or a wait for data longer than the limit, is an error, not a
// hang. CRLF line ends read like LF ones.
class LineReader {
  public:
    struct Limits {
        size_t lineBytes = 4096;
        // How long a pipe or device may keep us waiting for its next bytes.
        int stallMs = 3000;
    };
    enum class Got { Line, End, Error };

    // Reads from a file.
    LineReader(const std::string& path, Limits limits);
    // Reads from text held in memory (the same rules, for tests and fuzzing).
    LineReader(std::string_view text, Limits limits);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line without its line end. After Error, problem() says what went wrong.
    Got Next(std::string& line);
    // Whether the last line handed out ended with a newline (a cut-off file's last one does not).
    bool lineEnded() const { return lineEnded_; }
    int lineNumber() const { return lineNumber_; }
    const std::string& problem() const { return problem_; }

  private:
    Got Fail(std::string why);
    // Appends more bytes to buffer_; 0 at the end, -1 on an error (problem_ set).
    int Fill();
    std::string Stalled() const;

    Limits limits_;
    int fd_ = -1;
    bool pipe_ = false;
    bool received_ = false;
    bool waited_ = false;
    std::string_view text_;
    bool fromText_ = false;
    std::string buffer_;
    size_t start_ = 0;
    bool eof_ = false;
    bool lineEnded_ = true;
    int lineNumber_ = 0;
    std::string problem_;
};

}  // namespace app
