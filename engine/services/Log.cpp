/*
 * Sends log lines through one process-wide sink pointer, which starts at the stderr sink and is
 * swapped by SetSink.
 */
#include "engine/services/Log.h"

#include <cstdio>

namespace engine {

void StderrSink::Write(LogLevel level, std::string_view text) {
    const char* prefix = level == LogLevel::Error ? "error: " : "info: ";
    // A string_view need not end in a null byte, so the length is passed explicitly.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

void CaptureSink::Write(LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
}

int CaptureSink::Count(std::string_view text) const {
    int n = 0;
    for (const auto& line : lines_)
        n += line.text == text ? 1 : 0;
    return n;
}

// Counts lines, not occurrences, at either level; an empty part matches every line.
int CaptureSink::CountContaining(std::string_view part) const {
    int n = 0;
    for (const auto& line : lines_)
        n += line.text.find(part) != std::string::npos ? 1 : 0;
    return n;
}

namespace {
StderrSink g_stderr;
LogSink* g_sink = &g_stderr;
}  // namespace

namespace Log {
void Info(std::string_view text) {
    g_sink->Write(LogLevel::Info, text);
}
void Error(std::string_view text) {
    g_sink->Write(LogLevel::Error, text);
}
LogSink* SetSink(LogSink* sink) {
    // The default sink is reported as null, so handing the result back to SetSink restores stderr.
    LogSink* previous = g_sink == &g_stderr ? nullptr : g_sink;
    g_sink = sink ? sink : &g_stderr;
    return previous;
}
}  // namespace Log

}  // namespace engine
