#pragma once

#include <cstdio>
#include <filesystem>

namespace app {

// Checks the level layouts level-00.json .. level-28.json in `dir`: each must load, and the road
// it builds must be long enough to start a run on and hold its objects. Prints one line per
// failure ("file: field: reason") on `err` and a one-line verdict on `out`; exit code 0 when all
// pass, 2 otherwise.
int ValidateLevels(const std::filesystem::path& dir, std::FILE* out = stdout,
                   std::FILE* err = stderr);

}  // namespace app
