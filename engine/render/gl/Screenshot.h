#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The frame just drawn into the default framebuffer (read before the swap), as RGB bytes
// with rows top to bottom, the way image files store them.
std::vector<uint8_t> ReadFrame(int width, int height);

// Writes top-to-bottom RGB rows as a PNG. False, with the reason in `error`, when the file
// cannot be written or the pixels do not match the size.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string* error);

}  // namespace engine
