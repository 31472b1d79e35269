#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/draw/Color.h"

namespace engine {

// RGBA8 pixels made by code (a lane pattern, a gradient, a badge), uploaded by the renderer.
// Rows run bottom to top, so texture coordinate (0, 0) is the lower-left pixel, as GL reads it.
class Texture {
  public:
    enum class Wrap : uint8_t { Repeat, Clamp };

    // Larger requests are cut to this edge length: a bad size from generated content must not
    // turn into a multi-gigabyte allocation.
    static constexpr int kMaxSize = 8192;

    Texture() = default;
    Texture(int width, int height, Color fill = Color::White(), std::string name = {});

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    int width() const { return width_; }
    int height() const { return height_; }
    // Negative sizes count as 0; every pixel becomes `fill`.
    void Resize(int width, int height, Color fill = Color::White());

    Wrap wrap() const { return wrap_; }
    void SetWrap(Wrap wrap);

    // Pixels outside the texture are ignored.
    void SetPixel(int x, int y, Color c);
    // Coordinates outside are wrapped or clamped by the wrap mode; an empty texture reads clear.
    Color GetPixel(int x, int y) const;
    void Fill(Color c);

    // width * height * 4 bytes. Writing through data() must be followed by MarkChanged().
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    uint8_t* data() { return pixels_.data(); }

    // Bumped by every change made through the setters, so the renderer re-uploads only then.
    uint64_t version() const { return version_; }
    void MarkChanged() { ++version_; }

  private:
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    Wrap wrap_ = Wrap::Repeat;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 0;
};

}  // namespace engine
