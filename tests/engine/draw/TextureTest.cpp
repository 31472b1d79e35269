/*
 * Checks how a texture stores and clamps pixels, maps outside coordinates by its wrap mode, counts
 * changes and limits its size.
 */
#include "engine/draw/Texture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

TEST(Texture, PixelsReadBackThroughTheWrapMode) {
    Texture t(2, 2, Color::Black());
    t.SetPixel(1, 0, Color::Red());
    t.SetPixel(0, 1, {0.5f, 2.f, NAN, -1.f});  // out-of-range channels are clamped
    t.SetPixel(5, 5, Color::White());          // outside: ignored
    // Half of 255 is 127.5, which rounds up to 128; 2 becomes 255, and both NaN and -1 become 0.
    EXPECT_EQ(t.GetPixel(0, 1), Color::FromBytes(128, 255, 0, 0));

    // Repeat must also wrap below zero: in a 2 by 2 texture x = -1 reads column 1. Clamp takes the
    // nearest edge, so (9, -4) reads (1, 0).
    struct Case {
        int x, y;
        Texture::Wrap wrap;
        Color expected;
    } cases[] = {
        {1, 0, Texture::Wrap::Repeat, Color::Red()},
        {3, 2, Texture::Wrap::Repeat, Color::Red()},
        {-1, 0, Texture::Wrap::Repeat, Color::Red()},
        {-2, -2, Texture::Wrap::Repeat, Color::Black()},
        {9, -4, Texture::Wrap::Clamp, Color::Red()},
        {-9, 0, Texture::Wrap::Clamp, Color::Black()},
    };
    for (const Case& c : cases) {
        t.SetWrap(c.wrap);
        EXPECT_EQ(t.GetPixel(c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
}

TEST(Texture, ChangesBumpTheVersionAndBadSizesStaySmall) {
    Texture t(4, 4);
    const uint64_t v = t.version();
    t.SetPixel(0, 0, Color::Blue());
    t.SetWrap(Texture::Wrap::Clamp);
    EXPECT_EQ(t.version(), v + 2);
    // Setting the mode it already has is no change, so the version stays.
    t.SetWrap(Texture::Wrap::Clamp);
    EXPECT_EQ(t.version(), v + 2);

    t.Resize(-5, 3);
    EXPECT_EQ(t.width(), 0);
    EXPECT_TRUE(t.pixels().empty());
    EXPECT_EQ(t.GetPixel(0, 0), Color::Clear());
    t.Resize(1 << 20, 1);
    EXPECT_EQ(t.width(), Texture::kMaxSize);
    // One row of the largest width, with four values to a pixel.
    EXPECT_EQ(t.pixels().size(), size_t{Texture::kMaxSize} * 4);
}

}  // namespace
