#include "engine/render/LaneTexture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// -1..1.
float Noise(uint32_t x, uint32_t y, uint32_t seed) {
    return static_cast<float>(Hash(x, y, seed) & 0xffffu) / 32767.5f - 1.0f;
}

// Value noise on a lattice that wraps after `cells` in each direction, so the texture still
// tiles with it.
float TilingNoise(float u, float v, int cells, uint32_t seed) {
    const float x = u * static_cast<float>(cells);
    const float y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const auto at = [&](int i, int j) {
        const auto wrap = [cells](int k) {
            return static_cast<uint32_t>(((k % cells) + cells) % cells);
        };
        return Noise(wrap(i), wrap(j), seed);
    };
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const float top = Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
    const float bottom = Lerp(at(x0, y0), at(x0 + 1, y0), sx);
    return Lerp(bottom, top, sy);
}

// How much of the pixel span [a, b] lies inside [lo, hi], as a fraction: the box filter that
// keeps thin lines from stair-stepping.
float Coverage(float a, float b, float lo, float hi) {
    const float overlap = std::min(b, hi) - std::max(a, lo);
    return overlap > 0.0f ? overlap / (b - a) : 0.0f;
}

// The same along v, where the dash repeats once per tile.
float DashCoverage(float a, float b, float dash) {
    const float lo = (1.0f - dash) * 0.5f;
    return Coverage(a, b, lo, lo + dash);
}

Color Mix(Color x, Color y, float t) {
    return Lerp(x, y, t);
}

// A style fraction within 0..hi; NaN counts as 0.
float Fraction(float v, float hi) {
    return std::isfinite(v) ? Clamp(v, 0.0f, hi) : 0.0f;
}

}  // namespace

LaneLayout LaneLayout::Of(const LaneTextureStyle& style) {
    LaneLayout l;
    l.lanes = std::clamp(style.lanes, 1, 8);
    l.edgeWidth = Fraction(style.edgeLineWidth, 0.2f);
    l.edgeInset = Fraction(style.edgeInset, 0.2f);
    l.laneWidth = Fraction(style.laneLineWidth, 0.1f);
    l.dash = Fraction(style.dashFraction, 1.0f);
    l.grain = Fraction(style.grain, 1.0f);
    return l;
}

std::shared_ptr<Texture> MakeLaneTexture(const LaneTextureStyle& style) {
    const int w = std::clamp(style.width, 4, 1024);
    const int h = std::clamp(style.height, 4, 1024);
    const LaneLayout layout = LaneLayout::Of(style);
    const int lanes = layout.lanes;
    const float edgeW = layout.edgeWidth;
    const float inset = layout.edgeInset;
    const float laneW = layout.laneWidth;
    const float dash = layout.dash;
    const float grain = layout.grain;

    auto texture = std::make_shared<Texture>(w, h, style.asphalt, "LaneTexture");
    texture->SetWrap(Texture::Wrap::Repeat);

    // The lines' coverage depends on the column alone and the dash's on the row alone, so each
    // is worked out once. Without grain a pixel depends on nothing else, and a row whose dash
    // covers as much as an earlier row's is that row again.
    const float innerLo = inset + edgeW;
    const float innerHi = 1.0f - inset - edgeW;
    std::vector<float> edges(static_cast<size_t>(w)), laneCover(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        const float u0 = static_cast<float>(x) / static_cast<float>(w);
        const float u1 = static_cast<float>(x + 1) / static_cast<float>(w);
        edges[static_cast<size_t>(x)] =
            Coverage(u0, u1, inset, innerLo) + Coverage(u0, u1, innerHi, 1.0f - inset);
        float lane = 0.0f;
        for (int i = 1; i < lanes; ++i) {
            const float centre =
                innerLo + (innerHi - innerLo) * static_cast<float>(i) / static_cast<float>(lanes);
            lane += Coverage(u0, u1, centre - laneW * 0.5f, centre + laneW * 0.5f);
        }
        laneCover[static_cast<size_t>(x)] = lane;
    }
    const bool grainy = grain != 0.0f;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // (dash coverage, row) of each row painted so far without grain.
    std::vector<std::pair<float, int>> painted;
    for (int y = 0; y < h; ++y) {
        const float v0 = static_cast<float>(y) / static_cast<float>(h);
        const float v1 = static_cast<float>(y + 1) / static_cast<float>(h);
        const float dashCover = DashCoverage(v0, v1, dash);
        if (!grainy) {
            const auto same =
                std::find_if(painted.begin(), painted.end(),
                             [dashCover](const auto& p) { return p.first == dashCover; });
            if (same != painted.end()) {
                uint8_t* pixels = texture->data();
                std::copy_n(pixels + static_cast<size_t>(same->second) * rowBytes, rowBytes,
                            pixels + static_cast<size_t>(y) * rowBytes);
                texture->MarkChanged();
                continue;
            }
            painted.emplace_back(dashCover, y);
        }
        for (int x = 0; x < w; ++x) {
            // Grain 0 scales the noise to nothing: shade and wear are exactly 1 without it.
            float fine = 0.0f, coarse = 0.0f;
            if (grainy) {
                const float u0 = static_cast<float>(x) / static_cast<float>(w);
                const float u1 = static_cast<float>(x + 1) / static_cast<float>(w);
                fine = Noise(static_cast<uint32_t>(x), static_cast<uint32_t>(y), style.seed);
                coarse = TilingNoise((u0 + u1) * 0.5f, (v0 + v1) * 0.5f, 8, style.seed + 1);
            }
            const float shade = 1.0f + grain * (0.6f * coarse + 0.4f * fine);
            const float edge = edges[static_cast<size_t>(x)];
            const float lane = laneCover[static_cast<size_t>(x)];
            Color c = style.asphalt * shade;
            // Paint wears less than the asphalt around it, but it is not spotless either.
            const float wear = 1.0f + grain * 0.5f * fine;
            c = Mix(c, style.edgeLine * wear, std::min(edge, 1.0f));
            c = Mix(c, style.laneLine * wear, std::min(lane, 1.0f) * dashCover);
            c.a = 1.0f;
            texture->SetPixel(x, y, c);
        }
    }
    return texture;
}

std::vector<UvRect> PaintedRects(const LaneTextureStyle& style, float margin) {
    const LaneLayout l = LaneLayout::Of(style);
    const float m = std::isfinite(margin) ? Clamp(margin, 0.0f, 0.25f) : 0.0f;
    std::vector<UvRect> rects;
    if (l.edgeWidth > 0.0f) {
        rects.push_back({l.edgeInset - m, l.innerLo() + m});
        rects.push_back({l.innerHi() - m, 1.0f - l.edgeInset + m});
    }
    if (l.laneWidth <= 0.0f || l.dash <= 0.0f)
        return rects;
    // A dash sits mid-tile; one that reaches a whole tile with its margins is a solid line.
    const float vLo = (1.0f - l.dash) * 0.5f - m, vHi = (1.0f + l.dash) * 0.5f + m;
    const bool solid = vHi - vLo >= 1.0f;
    for (int i = 1; i < l.lanes; ++i) {
        const float centre = l.innerLo() + (l.innerHi() - l.innerLo()) * static_cast<float>(i) /
                                               static_cast<float>(l.lanes);
        UvRect r{centre - l.laneWidth * 0.5f - m, centre + l.laneWidth * 0.5f + m};
        if (!solid) {
            r.vLo = vLo;
            r.vHi = vHi;
            r.repeatV = true;
        }
        rects.push_back(r);
    }
    return rects;
}

}  // namespace engine
