#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw/Rect.h"
#include "engine/draw/TextAnchor.h"
#include "engine/math/Vector2.h"

namespace engine {

// The glyphs of the interface's two faces as signed distance fields in one single-channel
// atlas: one bake serves every text size, and an outline is only a lower threshold in the
// shader. Covers Latin-1 (U+0020..U+00FF); other code points show as '?'. CPU only: the
// renderer uploads pixels() once.
class FontAtlas {
  public:
    enum class Face : uint8_t { Regular, Bold };

    // Glyphs are baked with this line height, in atlas pixels.
    static constexpr float kBaseLineHeight = 40.0f;
    // Distance-field spread: a texel value of kOnEdge / 255 lies on the outline, and each
    // atlas pixel outward lowers it by kDistanceScale / 255, down to 0 at kPadding pixels.
    static constexpr int kPadding = 5;
    static constexpr float kOnEdge = 128.0f;
    static constexpr float kDistanceScale = kOnEdge / kPadding;

    struct Glyph {
        // Relative to the pen on the baseline, y up, in atlas pixels at kBaseLineHeight.
        float advance = 0;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Atlas texture coordinates, v up like every texture of the engine.
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        bool visible = false;
    };

    // One positioned glyph: a box in the caller's units (pixels or world units) and its
    // atlas coordinates.
    struct Quad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };

    struct Layout {
        Face face = Face::Regular;
        // Height of one line in the caller's units.
        float lineHeight = 36.0f;
        TextAnchor anchor = TextAnchor::MiddleCenter;
        // The box the block is placed in by its anchor; a zero-sized box places it around a
        // point. Lines wrap at the box's width when wrap is set.
        Rect box;
        bool wrap = false;
    };

    // Reads and bakes both faces. A file that is missing or not a font is logged once and
    // that face falls back to the other; with neither, loaded() stays false and text draws
    // as nothing.
    bool Load(const std::string& regularPath, const std::string& boldPath);
    // Load in two halves: the faces bake on worker threads from StartLoad on, and Finish
    // waits for them and lays the atlas out (what Load returns; later calls only repeat it).
    // Nothing else may be asked of the atlas between the two.
    void StartLoad(const std::string& regularPath, const std::string& boldPath);
    bool Finish();
    bool loaded() const { return loaded_; }

    int width() const { return width_; }
    int height() const { return height_; }
    // width * height bytes, rows bottom to top.
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    const Glyph& glyph(Face face, uint32_t codepoint) const;
    // Extra advance between a pair, in atlas pixels; for Latin-1 pairs only.
    float Kerning(Face face, uint32_t left, uint32_t right) const;

    // Appends the glyph boxes of `text` (UTF-8, '\n' breaks lines) to `out`. Returns the size
    // of the laid-out block. Allocates only while its scratch space grows.
    Vector2 LayOut(std::string_view text, const Layout& layout, std::vector<Quad>& out);
    // The size LayOut would give, without producing quads.
    Vector2 Measure(std::string_view text, const Layout& layout);

  private:
    static constexpr int kFirst = 32;
    static constexpr int kCount = 256 - kFirst;

    struct FaceData {
        std::array<Glyph, kCount> glyphs{};
        // Kerning of printable ASCII pairs, which is all the game's texts use often.
        std::vector<float> kerning;
        float ascent = 0;
        bool present = false;
    };
    struct Line {
        size_t begin, end;
        float width;
    };

    // One glyph's distance field as baked, before it has a place in the atlas.
    struct GlyphImage {
        int index = 0;
        int width = 0, height = 0, xoff = 0, yoff = 0;
        std::vector<uint8_t> pixels;
    };
    struct BakedFace {
        FaceData face;
        std::vector<GlyphImage> images;
        // Logged by Finish, on the caller's thread.
        std::string error;
    };
    static BakedFace BakeFace(const std::string& path);
    void Pack(const BakedFace& baked, FaceData& face, const std::string& path);
    float LineWidth(std::string_view text, size_t begin, size_t end, Face face, float scale) const;
    void BreakLines(std::string_view text, const Layout& layout, float scale);
    const FaceData& data(Face face) const;

    std::array<FaceData, 2> faces_{};
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    // Shelf packing state while baking.
    int penX_ = 1, penY_ = 1, shelf_ = 0;
    bool loaded_ = false;
    std::vector<Line> lines_;
    std::array<std::future<BakedFace>, 2> pending_;
    std::array<std::string, 2> paths_;
};

// Decodes one UTF-8 sequence at text[i] and moves i past it; malformed bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace engine
