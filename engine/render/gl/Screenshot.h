#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The frame just drawn into the default framebuffer (read before the swap), as RGB bytes
// with rows top to bottom, the way image files store them.
std::vector<uint8_t> ReadFrame(int width, int height);

// Top-to-bottom RGB rows as the bytes of a PNG file; empty when the pixels do not match the
// size. Writing them out is the caller's part, so it can be done whole or not at all.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace engine
