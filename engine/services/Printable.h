#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Outside text (a key from a file, a line of a replay, a value from the store) made safe to
// echo inside one log line: control bytes become escapes such as \n, \0 or \x1b, and anything
// past `maxBytes` is cut, with "..." to show it was. A cut never splits a UTF-8 sequence.
std::string Printable(std::string_view text, size_t maxBytes = 40);

}  // namespace engine
