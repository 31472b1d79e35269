#include "engine/store/DataDir.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

bool Fail(std::string* error, std::string message) {
    if (error != nullptr)
        *error = std::move(message);
    return false;
}

fs::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return {};
}

}  // namespace

fs::path DefaultDataDir(std::string_view folder) {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        if (fs::path xdg_dir(xdg); xdg_dir.is_absolute())
            return xdg_dir / folder;
    }
    fs::path home = HomeDir();
    if (home.empty())
        return {};
    return home / ".local" / "share" / folder;
}

bool PrepareDataDir(const fs::path& dir, std::string* error) {
    if (dir.empty())
        return Fail(error, "data directory path is empty");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        return Fail(error, "cannot create data directory " + dir.string() + ": " + ec.message());
    if (!fs::is_directory(dir, ec)) {
        return Fail(error, "data directory " + dir.string() + " is not a directory");
    }
    // Only a real write tells: permission bits mean nothing to root, and a read-only mount shows
    // only when something is written.
    std::string probe = (dir / ".write-test-XXXXXX").string();
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        return Fail(error,
                    "data directory " + dir.string() + " is not writable: " + std::strerror(errno));
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

}  // namespace engine
