/*
 * Checks that an image's fill amount is kept within 0 to 1, and that a horizontal fill trims the
 * drawn rectangle and its texture coordinates by the same share.
 */
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Engine.h"

using namespace engine;

namespace {

TEST(Image, FillAmountStaysWithinZeroAndOne) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float set, expected;
    } cases[] = {{-1, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {2, 1}, {NAN, 0}, {inf, 1}, {-inf, 0}};
    Engine engine;
    auto& image = engine.scene().CreateObject("bar").AddComponent<Image>();
    for (const Case& c : cases) {
        // Each case starts from 0.5, so a set that was ignored cannot pass on the value left by
        // the case before.
        image.SetFillAmount(0.5f);
        image.SetFillAmount(c.set);
        EXPECT_EQ(image.fillAmount(), c.expected) << "set " << c.set;
    }
}

TEST(Image, HorizontalFillCutsFromItsOrigin) {
    Engine engine;
    auto& image = engine.scene().CreateObject("bar").AddComponent<Image>();
    const Rect full{100, 50, 200, 20};
    image.SetFillAmount(0.25f);
    EXPECT_EQ(image.FilledRect(full), full);  // no fill method: drawn whole

    image.fillMethod = Image::FillMethod::Horizontal;
    EXPECT_EQ(image.FilledRect(full), (Rect{100, 50, 50, 20}));
    EXPECT_EQ(image.FilledUv(), (Rect{0, 0, 0.25f, 1}));
    // Filling from the right moves the left edge past the missing 75%: 100 + 200 * 0.75 = 250, and
    // u starts at 0.75.
    image.fillOrigin = Image::FillOrigin::Right;
    EXPECT_EQ(image.FilledRect(full), (Rect{250, 50, 50, 20}));
    EXPECT_EQ(image.FilledUv(), (Rect{0.75f, 0, 0.25f, 1}));
}

}  // namespace
