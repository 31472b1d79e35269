/*
 * Stores an image row by row as four bytes per pixel and converts to and from float colours on
 * access. Writes outside the image are dropped, while reads outside it follow the wrap mode.
 * Changes to pixels or wrap mode end in MarkChanged.
 */
#include "engine/draw/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

uint8_t ToByte(float v) {
    // NaN fails both comparisons of Clamp01 and would reach the cast; treat it as 0.
    if (std::isnan(v))
        return 0;
    // Rounds to the nearest step: 0.5 becomes 127.5 and is stored as 128.
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

int WrapIndex(int i, int size, Texture::Wrap wrap) {
    if (wrap == Texture::Wrap::Clamp)
        return std::clamp(i, 0, size - 1);
    // The remainder takes the sign of i: with size 4, -1 stays -1 and is moved to 3, while 5 gives
    // 1.
    const int r = i % size;
    return r < 0 ? r + size : r;
}

}  // namespace

Texture::Texture(int width, int height, Color fill, std::string name) : name_(std::move(name)) {
    Resize(width, height, fill);
}

void Texture::Resize(int width, int height, Color fill) {
    // Negative sizes become 0 before the cast to size_t, leaving an empty image that GetPixel
    // reads as clear.
    width_ = std::clamp(width, 0, kMaxSize);
    height_ = std::clamp(height, 0, kMaxSize);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    Fill(fill);
}

void Texture::SetWrap(Wrap wrap) {
    if (wrap_ == wrap)
        return;
    wrap_ = wrap;
    MarkChanged();
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    MarkChanged();
}

Color Texture::GetPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0)
        return Color::Clear();
    x = WrapIndex(x, width_, wrap_);
    y = WrapIndex(y, height_, wrap_);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Texture::Fill(Color c) {
    const uint8_t bytes[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4)
        std::copy(bytes, bytes + 4, &pixels_[i]);
    MarkChanged();
}

}  // namespace engine
