/*
 * Turns two font files into one single-channel atlas of distance fields, then measures and places
 * UTF-8 text with it. StartLoad bakes each face on its own worker into a separate result; Finish
 * collects both on the calling thread, packs them side by side into the shared pixels and flips
 * the whole atlas once. After that, BreakLines splits a text into byte ranges in lines_, Measure
 * sizes them, and LayOut walks the same ranges to emit quads. As lines_ is scratch space that each
 * measurement overwrites, measuring and laying out on one atlas must not overlap between threads.
 */
#include "engine/render/gl/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <future>
#include <iterator>

#include "engine/services/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wconversion"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

constexpr int kAtlasSize = 1024;
constexpr uint32_t kReplacement = 0xfffd;
constexpr int kKernFirst = 32;
// Codes 32 to 126, so 95 on each side of a pair.
constexpr int kKernCount = 127 - kKernFirst;

uint32_t BigEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// stb_truetype trusts the table directory; a truncated or damaged file must not make it read
// past the end, so every table has to lie inside the file.
bool TablesInside(const std::vector<uint8_t>& file) {
    // The header takes 12 bytes and each directory entry 16; both sizes are checked before
    // anything in them is read.
    if (file.size() < 12)
        return false;
    const uint32_t tables = BigEndian(&file[4], 2);
    if (file.size() < 12 + 16 * static_cast<size_t>(tables))
        return false;
    for (uint32_t i = 0; i < tables; ++i) {
        const uint8_t* entry = &file[12 + 16 * static_cast<size_t>(i)];
        // Held in 64 bits so that the sum of two 32-bit values cannot wrap round and pass the
        // check below.
        const uint64_t offset = BigEndian(entry + 8, 4);
        const uint64_t length = BigEndian(entry + 12, 4);
        if (offset + length > file.size())
            return false;
    }
    return true;
}

// An empty file counts as unreadable, just like one that does not open.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

// Needs i < text.size(), and moves i by at least one byte, so loops over a text always end. The
// lead byte gives the count of continuation bytes and the top bits; each continuation adds six
// more. For C3 A9, 0x03 shifted by six plus 0x29 gives 0xE9.
uint32_t NextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b0 = byte(i);
    int extra = 0;
    uint32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xe0) == 0xc0) {
        extra = 1;
        cp = b0 & 0x1fu;
    } else if ((b0 & 0xf0) == 0xe0) {
        extra = 2;
        cp = b0 & 0x0fu;
    } else if ((b0 & 0xf8) == 0xf0) {
        extra = 3;
        cp = b0 & 0x07u;
    } else {
        // A stray continuation byte or an impossible lead byte is consumed alone, so decoding
        // resumes at the next byte.
        ++i;
        return kReplacement;
    }
    size_t k = i + 1;
    for (int n = 0; n < extra; ++n, ++k) {
        if (k >= text.size() || (byte(k) & 0xc0) != 0x80) {
            // Stops on the byte that broke the sequence without consuming it: in C3 41 the first
            // byte reads as the replacement and the 'A' still comes out next.
            i = k;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(k) & 0x3fu);
    }
    i = k;
    return cp;
}

void FontAtlas::StartLoad(const std::string& regularPath, const std::string& boldPath) {
    // One worker per face: the distance fields are most of a windowed start's own work, and
    // they need nothing from the window or GL, so they run while those are set up.
    pending_[0] = std::async(std::launch::async, BakeFace, regularPath);
    pending_[1] = std::async(std::launch::async, BakeFace, boldPath);
    paths_ = {regularPath, boldPath};
}

bool FontAtlas::Load(const std::string& regularPath, const std::string& boldPath) {
    StartLoad(regularPath, boldPath);
    return Finish();
}

bool FontAtlas::Finish() {
    // A future is no longer valid once get() has been called, so a repeated call lands here and
    // returns the earlier outcome.
    if (!pending_[0].valid())
        return loaded_;
    width_ = kAtlasSize;
    height_ = kAtlasSize;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    // Packing starts at 1, which leaves an empty texel along the atlas border.
    penX_ = penY_ = 1;
    shelf_ = 0;
    faces_ = {};

    bool present[2] = {};
    for (size_t k = 0; k < 2; ++k) {
        // Waits for the worker. Taking the regular face first keeps the packing order the same
        // whichever bake ends sooner.
        BakedFace baked = pending_[k].get();
        if (!baked.error.empty())
            Log::Error(baked.error);
        present[k] = baked.face.present;
        if (present[k])
            Pack(baked, faces_[k], paths_[k]);
    }
    const bool regular = present[0], bold = present[1];
    if (!regular && !bold) {
        Log::Error("font: cannot read " + paths_[0] + " nor " + paths_[1] +
                   "; text will not be drawn");
        loaded_ = false;
        return false;
    }
    if (!regular || !bold) {
        Log::Error("font: no usable face in " + (regular ? paths_[1] : paths_[0]) +
                   "; using the other face for all text");
        // Copies metrics and atlas coordinates, so both faces point at the same pixels. It has to
        // come before the flip below, which then turns each copy exactly once.
        faces_[regular ? 1 : 0] = faces_[regular ? 0 : 1];
    }

    // Baked top-down like every bitmap; flipped once so rows run bottom to top as the
    // engine's textures do.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = &pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_)];
        uint8_t* b = &pixels_[static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_)];
        std::swap_ranges(a, a + width_, b);
    }
    for (FaceData& f : faces_) {
        for (Glyph& g : f.glyphs) {
            if (!g.visible)
                continue;
            // Follows the row swap: a glyph edge at row 1 of 1024 moves from v = 1/1024 to
            // 1023/1024. Glyphs without an image have no coordinates to turn.
            g.v0 = 1.0f - g.v0;
            g.v1 = 1.0f - g.v1;
        }
    }
    loaded_ = true;
    return true;
}

FontAtlas::BakedFace FontAtlas::BakeFace(const std::string& path) {
    BakedFace out;
    std::vector<uint8_t> file;
    // Returns with no error text; Finish reports the missing face from its present flag instead.
    if (!ReadFile(path, file))
        return out;
    stbtt_fontinfo info;
    const int offset = TablesInside(file) ? stbtt_GetFontOffsetForIndex(file.data(), 0) : -1;
    // Only offset 0 is accepted, because TablesInside checked the directory at the start of the
    // file and no other.
    if (offset != 0 || !stbtt_InitFont(&info, file.data(), offset)) {
        out.error = "font: " + path + " is not a font file stb_truetype can read";
        return out;
    }
    FaceData& f = out.face;
    const float scale = stbtt_ScaleForPixelHeight(&info, kBaseLineHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    f.ascent = static_cast<float>(ascent) * scale;

    for (int i = 0; i < kCount; ++i) {
        const int cp = kFirst + i;
        Glyph& g = f.glyphs[static_cast<size_t>(i)];
        // Index 0 means the font lacks the character. Its entry stays at zero advance and
        // invisible, which glyph() takes as the sign to show '?'. The space is exempt so that it
        // gets an advance.
        if (stbtt_FindGlyphIndex(&info, cp) == 0 && cp != ' ')
            continue;
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
        g.advance = static_cast<float>(advance) * scale;
        GlyphImage image;
        image.index = i;
        unsigned char* sdf = stbtt_GetCodepointSDF(
            &info, scale, cp, kPadding, static_cast<unsigned char>(kOnEdge), kDistanceScale,
            &image.width, &image.height, &image.xoff, &image.yoff);
        // A character with no outline, such as the space, keeps the advance set above but gets no
        // image.
        if (sdf == nullptr)
            continue;
        image.pixels.assign(sdf, sdf + static_cast<size_t>(image.width) * image.height);
        stbtt_FreeSDF(sdf, nullptr);
        out.images.push_back(std::move(image));
    }

    // One row per left character and one column per right one; it stays all zero when the font has
    // no kerning tables.
    f.kerning.assign(static_cast<size_t>(kKernCount * kKernCount), 0.0f);
    if (info.kern != 0 || info.gpos != 0) {
        for (int a = 0; a < kKernCount; ++a) {
            for (int b = 0; b < kKernCount; ++b) {
                f.kerning[static_cast<size_t>(a * kKernCount + b)] =
                    static_cast<float>(
                        stbtt_GetCodepointKernAdvance(&info, a + kKernFirst, b + kKernFirst)) *
                    scale;
            }
        }
    }
    f.present = true;
    return out;
}

// Fills shelves from left to right, each as tall as its tallest glyph, with one empty texel
// between neighbours so filtering does not mix them. With the pen at 1000, a glyph 30 wide needs
// 1031 of 1024 and opens a new shelf. The pen carries over from one face to the next.
void FontAtlas::Pack(const BakedFace& baked, FaceData& f, const std::string& path) {
    // Must come before the loop, which writes the boxes into this copy.
    f = baked.face;
    bool full = false;
    for (const GlyphImage& image : baked.images) {
        const int w = image.width, h = image.height;
        Glyph& g = f.glyphs[static_cast<size_t>(image.index)];
        if (penX_ + w + 1 > width_) {
            penX_ = 1;
            penY_ += shelf_ + 1;
            shelf_ = 0;
        }
        if (penY_ + h + 1 > height_) {
            // Goes on with the rest, since a lower glyph may still fit. The skipped one keeps its
            // advance, so it leaves a gap in the text and not a '?'.
            full = true;
            continue;
        }
        for (int y = 0; y < h; ++y) {
            std::copy_n(image.pixels.data() + static_cast<size_t>(y) * w, w,
                        &pixels_[static_cast<size_t>(penY_ + y) * static_cast<size_t>(width_) +
                                 static_cast<size_t>(penX_)]);
        }
        g.x0 = static_cast<float>(image.xoff);
        g.x1 = static_cast<float>(image.xoff + w);
        // The baked offsets run downward from the baseline, the quads upward: yoff -30 with height
        // 40 gives y1 = 30 and y0 = -10. The padding is part of the box.
        g.y1 = static_cast<float>(-image.yoff);
        g.y0 = static_cast<float>(-image.yoff - h);
        // Top-down for now; Finish flips v with the pixels.
        g.u0 = static_cast<float>(penX_) / static_cast<float>(width_);
        g.u1 = static_cast<float>(penX_ + w) / static_cast<float>(width_);
        g.v1 = static_cast<float>(penY_) / static_cast<float>(height_);
        g.v0 = static_cast<float>(penY_ + h) / static_cast<float>(height_);
        g.visible = true;
        penX_ += w + 1;
        shelf_ = std::max(shelf_, h);
    }
    if (full)
        Log::Error("font: the glyph atlas is full; some characters of " + path + " are missing");
}

const FontAtlas::FaceData& FontAtlas::data(Face face) const {
    return faces_[static_cast<size_t>(face)];
}

const FontAtlas::Glyph& FontAtlas::glyph(Face face, uint32_t codepoint) const {
    const FaceData& f = data(face);
    if (codepoint < static_cast<uint32_t>(kFirst) || codepoint >= 256 ||
        (f.glyphs[codepoint - kFirst].advance == 0.0f && !f.glyphs[codepoint - kFirst].visible)) {
        // If the face has no '?' either, its empty entry is returned and nothing is drawn.
        codepoint = '?';
    }
    return f.glyphs[codepoint - kFirst];
}

float FontAtlas::Kerning(Face face, uint32_t left, uint32_t right) const {
    const FaceData& f = data(face);
    const auto in = [](uint32_t c) { return c >= kKernFirst && c < kKernFirst + kKernCount; };
    if (f.kerning.empty() || !in(left) || !in(right))
        return 0.0f;
    // For 'A' then 'V' this is (65 - 32) * 95 + (86 - 32) = 3189.
    return f.kerning[(left - kKernFirst) * kKernCount + (right - kKernFirst)];
}

float FontAtlas::LineWidth(std::string_view text, size_t begin, size_t end, Face which,
                           float scale) const {
    float width = 0.0f;
    // Zero stands for no left neighbour, so the first character of a range gets no kerning.
    uint32_t previous = 0;
    for (size_t i = begin; i < end;) {
        const uint32_t cp = NextCodepoint(text, i);
        if (previous != 0)
            width += Kerning(which, previous, cp) * scale;
        width += glyph(which, cp).advance * scale;
        previous = cp;
    }
    return width;
}

void FontAtlas::BreakLines(std::string_view text, const Layout& layout, float scale) {
    lines_.clear();
    const Face face = layout.face;
    const bool wrap = layout.wrap && layout.box.width > 0.0f;
    size_t start = 0;
    // The comparison includes the end, so a text that ends in a newline gets an empty last line:
    // "a\n" makes two.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (!wrap) {
            lines_.push_back({start, end, LineWidth(text, start, end, face, scale)});
        } else {
            // Greedy: as many whole words as fit; a word wider than the box gets a line of
            // its own and overflows it.
            size_t lineStart = start;
            size_t lastFit = start;
            size_t i = start;
            while (i <= end) {
                const size_t space = std::min(text.find(' ', i), end);
                const float w = LineWidth(text, lineStart, space, face, scale);
                // With room for "aa bb" in "aa bb cc", the range up to 8 is too wide while lastFit
                // is 5, so [0, 5) becomes a line and the scan restarts at 6, dropping the space.
                // The second condition lets a single too-wide word through; without it the loop
                // would push empty lines.
                if (w > layout.box.width && lastFit > lineStart) {
                    lines_.push_back(
                        {lineStart, lastFit, LineWidth(text, lineStart, lastFit, face, scale)});
                    lineStart = lastFit + 1;
                    lastFit = lineStart;
                    i = lineStart;
                    continue;
                }
                lastFit = space;
                i = space + 1;
            }
            lines_.push_back({lineStart, end, LineWidth(text, lineStart, end, face, scale)});
        }
        start = end + 1;
    }
}

Vector2 FontAtlas::Measure(std::string_view text, const Layout& layout) {
    if (!loaded_ || text.empty())
        return {};
    BreakLines(text, layout, layout.lineHeight / kBaseLineHeight);
    float width = 0.0f;
    for (const Line& l : lines_)
        width = std::max(width, l.width);
    return {width, layout.lineHeight * static_cast<float>(lines_.size())};
}

Vector2 FontAtlas::LayOut(std::string_view text, const Layout& layout, std::vector<Quad>& out) {
    const Vector2 size = Measure(text, layout);
    // Measure returns early for an empty text or an unloaded atlas and leaves lines_ from an
    // earlier call, which must not be drawn here.
    if (size.x <= 0.0f && size.y <= 0.0f)
        return size;
    const float scale = layout.lineHeight / kBaseLineHeight;
    const Vector2 f = AnchorFraction(layout.anchor);
    const Rect& box = layout.box;
    // The y axis points up. A fraction of 1 puts the block's top at the box's top, 0 its bottom at
    // the box's bottom; with 0.5, a box from 0 to 100 and a block 40 high, top is 70 and the block
    // spans 30 to 70.
    const float top = box.y + f.y * box.height + (1.0f - f.y) * size.y;
    const FaceData& face = data(layout.face);
    for (size_t k = 0; k < lines_.size(); ++k) {
        const Line& line = lines_[k];
        const float baseline =
            top - static_cast<float>(k) * layout.lineHeight - face.ascent * scale;
        // Each line is aligned by its own width, so the lines of a centred block are centred one
        // by one.
        float x = box.x + f.x * (box.width - line.width);
        uint32_t previous = 0;
        for (size_t i = line.begin; i < line.end;) {
            const uint32_t cp = NextCodepoint(text, i);
            // Pen steps must match LineWidth, or the text would drift from the width it was
            // aligned by.
            if (previous != 0)
                x += Kerning(layout.face, previous, cp) * scale;
            const Glyph& g = glyph(layout.face, cp);
            if (g.visible) {
                out.push_back({x + g.x0 * scale, baseline + g.y0 * scale, x + g.x1 * scale,
                               baseline + g.y1 * scale, g.u0, g.v0, g.u1, g.v1});
            }
            x += g.advance * scale;
            previous = cp;
        }
    }
    return size;
}

}  // namespace engine
