#include "engine/render/LaneTexture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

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

    const auto column = [&](float u) { return static_cast<int>(u * 256.0f); };
    const float inner = style.edgeInset + style.edgeLineWidth;
    const int edge = column(style.edgeInset + style.edgeLineWidth * 0.5f);
    const int laneLine = column(inner + (1.0f - 2.0f * inner) / 3.0f);
    const int laneMiddle = column(0.5f);
    for (int y : {0, 64, 128, 255}) {
        EXPECT_LT(Gap(t->GetPixel(edge, y), style.edgeLine), 0.02f) << y;
        EXPECT_LT(Gap(t->GetPixel(255 - edge, y), style.edgeLine), 0.02f) << y;
        EXPECT_LT(Gap(t->GetPixel(laneMiddle, y), style.asphalt), 0.02f) << y;
        EXPECT_EQ(t->GetPixel(laneMiddle, y).a, 1.0f);
    }
    // The dash sits in the middle of the tile, so the gap straddles the seam where v wraps.
    EXPECT_LT(Gap(t->GetPixel(laneLine, 128), style.laneLine), 0.02f);
    EXPECT_LT(Gap(t->GetPixel(laneLine, 0), style.asphalt), 0.02f);
    EXPECT_LT(Gap(t->GetPixel(laneLine, 255), style.asphalt), 0.02f);
}

TEST(LaneTexture, IsRepeatableAndKeepsBadStylesInBounds) {
    const auto a = MakeLaneTexture();
    const auto b = MakeLaneTexture();
    EXPECT_EQ(a->pixels(), b->pixels());
    LaneTextureStyle other;
    other.seed = 8;
    EXPECT_NE(MakeLaneTexture(other)->pixels(), a->pixels());

    LaneTextureStyle bad;
    bad.width = -5;
    bad.height = 1 << 20;
    bad.lanes = 1000;
    bad.laneLineWidth = NAN;
    const auto t = MakeLaneTexture(bad);
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->height(), 1024);
}

}  // namespace
