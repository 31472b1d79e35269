#pragma once

#include <cstdio>
#include <string>

namespace app {

// The level tool: builds the road section of one layout file standing at the origin,
// unrotated, as a level would, and prints what came of it as one JSON object on `out`:
// length, pointCount, endPoint, outDirection, subPaths, mesh and elements. A layout that is not
// valid prints "file: field: reason" on `err` and gives exit code 2.
int InspectRoad(const std::string& file, std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace app
