#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

// Where log lines go. The default sink writes to stderr; tests install a capture sink.
class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

class StderrSink final : public LogSink {
  public:
    void Write(LogLevel level, std::string_view text) override;
};

// Keeps every line so a test can ask what was said, and how often.
class CaptureSink final : public LogSink {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void Write(LogLevel level, std::string_view text) override;
    int Count(std::string_view text) const;
    int CountContaining(std::string_view part) const;
    const std::vector<Line>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

  private:
    std::vector<Line> lines_;
};

// The process-wide log. Single-threaded by design, like the rest of the main loop.
namespace Log {
void Info(std::string_view text);
void Error(std::string_view text);
// Installs a sink (not owned); null restores stderr. Returns the previous sink.
LogSink* SetSink(LogSink* sink);
}  // namespace Log

// Installs a capture sink for the lifetime of a scope.
class ScopedLogCapture {
  public:
    ScopedLogCapture() : previous_(Log::SetSink(&sink_)) {}
    ~ScopedLogCapture() { Log::SetSink(previous_); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureSink& sink() { return sink_; }
    const CaptureSink* operator->() const { return &sink_; }

  private:
    CaptureSink sink_;
    LogSink* previous_;
};

}  // namespace engine
