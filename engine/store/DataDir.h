#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Where an application's saved progress lives: $XDG_DATA_HOME/<folder> when that is set,
// non-empty and absolute, else $HOME/.local/share/<folder> (the passwd entry's home when HOME is
// unset). Empty when no home can be found at all; PrepareDataDir then refuses it.
std::filesystem::path DefaultDataDir(std::string_view folder);

// Creates `dir` with its parents and checks that a file can be written there. On failure returns
// false with a one-line reason naming the directory in *error (which may be null).
bool PrepareDataDir(const std::filesystem::path& dir, std::string* error);

// The store file inside a data directory.
inline std::filesystem::path ProgressFile(const std::filesystem::path& dir) {
    return dir / "progress.db";
}

}  // namespace engine
