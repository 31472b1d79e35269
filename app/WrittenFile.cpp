/*
 * Writes files through plain POSIX calls so that each failure is caught with its errno. Whole
 * files go to a temporary neighbour and take the real name in the last step; devices and pipes are
 * written directly. Line files stay open under their own name and, on a failed write, close
 * themselves and raise a flag for the whole process. Both ways share the same write loop, and
 * refusals to open or to write a whole file share one wording.
 */
#include "app/WrittenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/services/Printable.h"

namespace app {

namespace {

// Set by any LineFile that fails and not cleared again, even if that file is reopened. Atomic, so
// that files on different threads may set it.
std::atomic<bool> anyFailed{false};

std::string Shown(const std::string& path) {
    return engine::Printable(path, 1024);
}

// The result is always false, so a caller can report and return in one statement.
bool Refuse(std::string* error, const std::string& path, const std::string& why) {
    if (error != nullptr)
        *error = "cannot write " + Shown(path) + ": " + why;
    return false;
}

// Every byte or the errno of the write that stopped short.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            // A signal came before any byte was taken; the same bytes are tried again.
            if (errno == EINTR)
                continue;
            return errno;
        }
        // No progress and no errno: taken as an I/O error, since trying again could loop for ever.
        if (n == 0)
            return EIO;
        // A write may take only part: if 4 of 10 bytes went out, the next turn offers the other 6.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

// FIFOs are opened without waiting for a reader (no reader is an error, not a hang), then
// written to blocking like any file.
int OpenForWriting(const std::string& path, int flags, mode_t mode) {
    const int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

mode_t NewFileMode() {
    // The mask can be read only by setting it, so it is put back at once. With a mask of 022 new
    // files get 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteStraight(const std::string& path, std::string_view bytes, std::string* error) {
    const int fd = OpenForWriting(path, 0, 0);
    if (fd < 0)
        return Refuse(error, path, std::strerror(errno));
    int err = WriteAll(fd, bytes);
    // Closing can report a late write error, but it must not hide an earlier one.
    if (::close(fd) != 0 && err == 0)
        err = errno;
    return err == 0 || Refuse(error, path, std::strerror(err));
}

}  // namespace

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error) {
    namespace fs = std::filesystem;
    if (path.empty())
        return Refuse(error, path, "the path is empty");
    std::error_code ec;
    // Through a link, the file it points at is what gets replaced.
    fs::path target = path;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        // If the link cannot be resolved, `target` stays the link's own path.
        const fs::path real = fs::canonical(target, ec);
        if (!ec)
            target = real;
    }
    struct stat st {};
    mode_t mode = NewFileMode();
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Refuse(error, path, "it is a directory");
        if (!S_ISREG(st.st_mode))
            return WriteStraight(target.string(), bytes, error);
        // The replacement is a new file, so the old one's permission bits are kept for it here.
        mode = st.st_mode & 07777;
    }

    // The temporary file must share the target's directory, since a rename cannot cross file
    // systems.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temp = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    // mkstemp fills in the X's inside `temp` itself, so from here on `temp` holds the real name.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return Refuse(error, path, std::strerror(errno));
    int err = WriteAll(fd, bytes);
    // A full disk often shows only when the data reaches it.
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    // mkstemp creates the file for its owner only; the wanted mode is set before the name changes
    // hands.
    if (err == 0 && ::fchmod(fd, mode) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    // Each step runs only if those before it succeeded, except the close, which must happen
    // regardless. The rename is last, so the name only ever gets complete, synced bytes.
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return Refuse(error, path, std::strerror(err));
    }
    return true;
}

LineFile::~LineFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool LineFile::Open(const std::string& path, std::string* error) {
    // An object may be opened again: the former file is closed and its failure forgotten.
    if (fd_ >= 0)
        ::close(fd_);
    path_ = path;
    failed_ = false;
    fd_ = path.empty() ? -1 : OpenForWriting(path, O_CREAT | O_TRUNC, NewFileMode());
    if (fd_ < 0)
        return Refuse(error, path, path.empty() ? "the path is empty" : std::strerror(errno));
    struct stat st {};
    // Remembered for Fail, which may delete only a regular file.
    regular_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    return true;
}

bool LineFile::WriteLine(std::string_view line) {
    if (fd_ < 0)
        return false;
    // Line and newline are joined first so that they go out in one call, not two.
    std::string whole;
    whole.reserve(line.size() + 1);
    whole.append(line);
    whole += '\n';
    if (const int err = WriteAll(fd_, whole); err != 0) {
        Fail(err);
        return false;
    }
    return true;
}

// Takes the errno as an argument because the close and the unlink here may overwrite it. With
// `fd_` at -1, later lines are refused and the destructor does not close the descriptor twice.
void LineFile::Fail(int err) {
    ::close(fd_);
    fd_ = -1;
    failed_ = true;
    anyFailed = true;
    // Only a file of our own is removed; a device or a pipe is not ours to delete.
    const bool removed = regular_ && ::unlink(path_.c_str()) == 0;
    std::fprintf(stderr, "coinroad: cannot write %s: %s%s\n", Shown(path_).c_str(),
                 std::strerror(err), removed ? "; removed it, since it would be cut off" : "");
}

bool AnyWriteFailed() {
    return anyFailed;
}

}  // namespace app
