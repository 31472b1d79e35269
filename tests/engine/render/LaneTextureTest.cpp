/*
 * Checks the generated road texture, made of asphalt with edge lines and dashed lane lines, and
 * the rectangles said to contain its paint. MakeLaneTexture turns a style into pixels and
 * PaintedRects turns the same style into uv rectangles, so the tests compare the two as well as
 * each with the style. Grain is switched off wherever colours are compared, since it would vary
 * the asphalt.
 */
#include "engine/render/LaneTexture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// The largest difference in red, green or blue, without alpha.
float Gap(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

TEST(LaneTexture, PaintsEdgesDashedLanesAndAsphalt) {
    LaneTextureStyle style;
    style.grain = 0.0f;
    const auto t = MakeLaneTexture(style);
    ASSERT_EQ(t->width(), 256);
    ASSERT_EQ(t->height(), 256);
    EXPECT_EQ(t->wrap(), Texture::Wrap::Repeat);
    EXPECT_EQ(t->pixels().size(), 256u * 256u * 4u);

    // Turns a position across the road into a texel column, rounding down: 0.5 becomes 128.
    const auto column = [&](float u) { return static_cast<int>(u * 256.0f); };
    const float inner = style.edgeInset + style.edgeLineWidth;
    const int edge = column(style.edgeInset + style.edgeLineWidth * 0.5f);
    // The default style has three lanes, so the first lane line lies a third of the way between
    // the inner sides of the two edge lines.
    const int laneLine = column(inner + (1.0f - 2.0f * inner) / 3.0f);
    const int laneMiddle = column(0.5f);
    for (int y : {0, 64, 128, 255}) {
        EXPECT_LT(Gap(t->GetPixel(edge, y), style.edgeLine), 0.02f) << y;
        // Column 255 - edge mirrors the left line, as the columns run from 0 to 255.
        EXPECT_LT(Gap(t->GetPixel(255 - edge, y), style.edgeLine), 0.02f) << y;
        EXPECT_LT(Gap(t->GetPixel(laneMiddle, y), style.asphalt), 0.02f) << y;
        EXPECT_EQ(t->GetPixel(laneMiddle, y).a, 1.0f);
    }
    // The dash sits in the middle of the tile, so the gap straddles the seam where v wraps.
    EXPECT_LT(Gap(t->GetPixel(laneLine, 128), style.laneLine), 0.02f);
    EXPECT_LT(Gap(t->GetPixel(laneLine, 0), style.asphalt), 0.02f);
    EXPECT_LT(Gap(t->GetPixel(laneLine, 255), style.asphalt), 0.02f);
}

// The painted rectangles hold every texel that is not plain asphalt, so a road drawn in the
// asphalt's colour with only those parts textured looks the same as the whole texture.
TEST(LaneTexture, PaintedRectsHoldAllThePaint) {
    struct Case {
        const char* what;
        LaneTextureStyle style;
    };
    LaneTextureStyle solid;
    // Lane lines without gaps, which run the full length of the tile.
    solid.dashFraction = 1.0f;
    LaneTextureStyle one;
    one.lanes = 1;
    LaneTextureStyle five;
    five.lanes = 5;
    five.width = 128;
    for (Case c : {Case{"default", {}}, Case{"solid lane lines", solid}, Case{"one lane", one},
                   Case{"five lanes", five}}) {
        c.style.grain = 0.0f;
        const auto t = MakeLaneTexture(c.style);
        // The margin handed to PaintedRects is one texel wide, so it doubles for the style that is
        // 128 texels wide.
        const float texel = 1.0f / static_cast<float>(t->width());
        const std::vector<UvRect> rects = PaintedRects(c.style, texel);
        const auto inside = [&](float u, float v) {
            for (const UvRect& r : rects) {
                if (u >= r.uLo && u <= r.uHi && v >= r.vLo && v <= r.vHi)
                    return true;
            }
            return false;
        };
        int painted = 0;
        for (int y = 0; y < t->height(); ++y) {
            for (int x = 0; x < t->width(); ++x) {
                // Samples the texel's centre, hence the half: column 0 of 256 lies at 0.5 / 256.
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(t->width());
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(t->height());
                if (inside(u, v)) {
                    ++painted;
                    continue;
                }
                ASSERT_EQ(t->GetPixel(x, y), c.style.asphalt) << c.what << " at " << x << ", " << y;
            }
        }
        // The rectangles are the lines and a margin, not the whole road.
        EXPECT_LT(painted, t->width() * t->height() / 3) << c.what;
        EXPECT_GT(painted, 0) << c.what;
    }
    // One lane has no lane lines: just the two edges.
    EXPECT_EQ(PaintedRects(one, 0.0f).size(), 2u);
    // Five lanes have four lines between them, plus the two edges.
    EXPECT_EQ(PaintedRects(five, 0.0f).size(), 6u);
    // The last rectangle is a lane line. Its flag is off for a solid line and on for the dashes of
    // the default style.
    EXPECT_FALSE(PaintedRects(solid, 0.0f).back().repeatV);
    EXPECT_TRUE(PaintedRects({}, 0.0f).back().repeatV);
}

TEST(LaneTexture, IsRepeatableAndKeepsBadStylesInBounds) {
    const auto a = MakeLaneTexture();
    const auto b = MakeLaneTexture();
    // Grain is left at its default here, so equal pixels mean it depends on the seed and not on
    // outside state.
    EXPECT_EQ(a->pixels(), b->pixels());
    LaneTextureStyle other;
    other.seed = 8;
    EXPECT_NE(MakeLaneTexture(other)->pixels(), a->pixels());

    LaneTextureStyle bad;
    // Sizes are brought into range, so -5 becomes 4 and 1 << 20, which is 1048576, becomes 1024.
    // The lane count and the NaN width only have to get through without upsetting that.
    bad.width = -5;
    bad.height = 1 << 20;
    bad.lanes = 1000;
    bad.laneLineWidth = NAN;
    const auto t = MakeLaneTexture(bad);
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->height(), 1024);
}

}  // namespace
