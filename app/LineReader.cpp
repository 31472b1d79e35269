/*
 * Cuts a byte stream into lines. Next looks for a newline in buffer_ from start_, the first byte
 * not yet handed out, and calls Fill for more bytes when there is none; Fill takes them from text_
 * or from fd_. Errors stick: once problem_ is set, Next returns Error on every later call. The
 * file constructor reports through problem_ too, so a caller can check problem() before the first
 * Next.
 */
#include "app/LineReader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

namespace {
constexpr size_t kChunk = 64 * 1024;
}

LineReader::LineReader(const std::string& path, Limits limits) : limits_(limits) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        problem_ = std::strerror(errno);
        return;
    }
    struct stat st {};
    // A directory opens for reading without complaint and would fail only at the first read, so it
    // is refused here with a plain reason.
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        problem_ = "it is a directory";
        ::close(fd_);
        fd_ = -1;
        return;
    }
    // Anything but a regular file counts as a pipe, devices included. Those stay non-blocking, so
    // Fill can wait in poll with a time limit.
    pipe_ = !S_ISREG(st.st_mode);
    if (!pipe_)
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

LineReader::LineReader(std::string_view text, Limits limits)
    : limits_(limits), text_(text), fromText_(true) {}

LineReader::~LineReader() {
    if (fd_ >= 0)
        ::close(fd_);
}

LineReader::Got LineReader::Fail(std::string why) {
    problem_ = std::move(why);
    eof_ = true;
    if (fd_ >= 0)
        ::close(fd_);
    // Marks the descriptor as closed, so the destructor does not close it again.
    fd_ = -1;
    return Got::Error;
}

std::string LineReader::Stalled() const {
    return "no data came for " + std::to_string(limits_.stallMs) + " ms (a pipe nobody writes to?)";
}

int LineReader::Fill() {
    if (fromText_) {
        // text_ is only a view, so the caller's text must outlive the reader. Once it is used up n
        // is 0, which Next takes as the end.
        const size_t n = std::min(text_.size(), kChunk);
        buffer_.append(text_.substr(0, n));
        text_.remove_prefix(n);
        return static_cast<int>(n);
    }
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            received_ = true;
            buffer_.append(chunk, static_cast<size_t>(n));
            return static_cast<int>(n);
        }
        // A FIFO reads as ended until its writer comes: wait for that writer once, as long
        // as for any data, before taking the end as the end.
        if (n == 0 && pipe_ && !waited_ && !received_) {
            waited_ = true;
            pollfd p{fd_, POLLIN, 0};
            const int ready = ::poll(&p, 1, limits_.stallMs);
            if (ready == 0) {
                Fail(Stalled());
                return -1;
            }
            // Whatever poll reported, the next read decides. waited_ is set now, so a second empty
            // read counts as the end.
            continue;
        }
        if (n == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            Fail(std::string("read error: ") + std::strerror(errno));
            return -1;
        }
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, limits_.stallMs);
        if (ready == 0) {
            Fail(Stalled());
            return -1;
        }
        // A poll cut short by a signal goes back to read, and a new wait then starts with the full
        // stallMs.
        if (ready < 0 && errno != EINTR) {
            Fail(std::string("read error: ") + std::strerror(errno));
            return -1;
        }
    }
}

LineReader::Got LineReader::Next(std::string& line) {
    if (!problem_.empty())
        return Got::Error;
    // Where the search resumes after a Fill, so a line arriving in pieces is not searched from its
    // start each time.
    size_t scanned = start_;
    for (;;) {
        const size_t nl = buffer_.find('\n', scanned);
        if (nl != std::string::npos) {
            size_t end = nl;
            // The test against start_ keeps an empty line from looking at a byte before its own
            // start. For "a\r\n" nl is 2, end becomes 1, the line is "a" and start_ moves to 3.
            if (end > start_ && buffer_[end - 1] == '\r')
                --end;
            line.assign(buffer_, start_, end - start_);
            start_ = nl + 1;
            lineEnded_ = true;
            ++lineNumber_;
            if (line.size() > limits_.lineBytes)
                return Fail("line " + std::to_string(lineNumber_) + " is longer than " +
                            std::to_string(limits_.lineBytes) + " bytes");
            return Got::Line;
        }
        scanned = buffer_.size();
        // The one byte extra leaves room for a '\r' whose '\n' has not come yet: with a limit of
        // 4096, 4097 unfinished bytes may wait for more and 4098 fail.
        if (buffer_.size() - start_ > limits_.lineBytes + 1) {
            return Fail("line " + std::to_string(lineNumber_ + 1) + " is longer than " +
                        std::to_string(limits_.lineBytes) + " bytes");
        }
        if (eof_ || Fill() <= 0) {
            if (!problem_.empty())
                return Got::Error;
            eof_ = true;
            if (start_ >= buffer_.size())
                return Got::End;
            // What is left after the last newline is a line of its own. start_ then equals the
            // buffer's size, so the next call returns End.
            line.assign(buffer_, start_, std::string::npos);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            start_ = buffer_.size();
            lineEnded_ = false;
            ++lineNumber_;
            return Got::Line;
        }
        // Drop what was handed out already, so the buffer holds at most one line and a chunk.
        if (start_ > kChunk) {
            // Both positions move back by the same amount: start_ 70000 and scanned 70100 become 0
            // and 100. Waiting for more than kChunk used bytes spares a move of the buffer for
            // every line.
            buffer_.erase(0, start_);
            scanned -= start_;
            start_ = 0;
        }
    }
}

}  // namespace app
