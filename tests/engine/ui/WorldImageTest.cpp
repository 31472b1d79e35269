/*
 * Checks the corner geometry of a bar drawn in the world and when it is listed for drawing. The
 * two geometry tests call the static Corners on a bare Image, with no engine or scene, and read
 * opposite corners 0 and 2 of the quads it writes. The last test builds an Engine and counts its
 * listed images while the object is switched off, on and destroyed.
 */
#include "engine/ui/WorldImage.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/render/Drawables.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// A bar two units wide and half a unit high round (0, 2, 0), the camera's right along +x: the
// fill covers the stretch of x the table gives, from the chosen edge.
TEST(WorldImage, TheFillCoversItsShareOfTheBarFromItsEdge) {
    struct Case {
        Image::FillMethod method;
        Image::FillOrigin origin;
        float amount;
        bool filled;
        float fromX, toX;
    };
    using M = Image::FillMethod;
    using O = Image::FillOrigin;
    // The bar runs from x -1 to 1, so an amount of 0.25 covers 0.5 of it: from the left it ends at
    // -1 + 0.5 = -0.5, from the right it starts at 1 - 0.5 = 0.5.
    const Case cases[] = {
        {M::Horizontal, O::Left, 1.f, true, -1.f, 1.f},
        {M::Horizontal, O::Left, 0.25f, true, -1.f, -0.5f},
        {M::Horizontal, O::Right, 0.25f, true, 0.5f, 1.f},
        {M::Horizontal, O::Left, 0.f, false, 0.f, 0.f},
        // Not a horizontal fill: shown whole whatever the amount.
        {M::None, O::Left, 0.f, true, -1.f, 1.f},
    };
    for (const Case& c : cases) {
        Image image;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.SetFillAmount(c.amount);
        Vector3 back[4];
        Vector3 fill[4] = {};
        const bool filled =
            WorldImage::Corners(image, {0, 2, 0}, {1, 0, 0}, {0, 0.25f, 0}, back, fill);
        EXPECT_EQ(filled, c.filled) << c.amount;
        // The backing is checked before the empty fill is skipped, as it must stay whole at any
        // amount.
        EXPECT_EQ(back[0], Vector3(-1, 1.75f, 0));
        EXPECT_EQ(back[2], Vector3(1, 2.25f, 0));
        if (!c.filled)
            continue;
        EXPECT_FLOAT_EQ(fill[0].x, c.fromX) << c.amount;
        EXPECT_FLOAT_EQ(fill[2].x, c.toX) << c.amount;
        EXPECT_FLOAT_EQ(fill[0].y, 1.75f);
        EXPECT_FLOAT_EQ(fill[2].y, 2.25f);
    }
}

TEST(WorldImage, TheBorderWidensOnlyTheBacking) {
    Image image;
    image.fillMethod = Image::FillMethod::Horizontal;
    Vector3 back[4];
    Vector3 fill[4];
    // The border of 0.1 moves the backing's corners outward on both axes: -1 - 0.1 = -1.1 and 1.75
    // - 0.1 = 1.65.
    ASSERT_TRUE(WorldImage::Corners(image, {0, 2, 0}, {1, 0, 0}, {0, 0.25f, 0}, back, fill, 0.1f));
    EXPECT_EQ(back[0], Vector3(-1.1f, 1.65f, 0));
    EXPECT_EQ(back[2], Vector3(1.1f, 2.35f, 0));
    EXPECT_EQ(fill[0], Vector3(-1, 1.75f, 0));
}

TEST(WorldImage, IsDrawnOnlyWhileActive) {
    Engine e;
    SceneObject& gauge = e.scene().CreateObject("gauge");
    gauge.AddComponent<Image>();
    gauge.AddComponent<WorldImage>();
    EXPECT_EQ(e.drawables().images().size(), 1u);
    gauge.SetActive(false);
    EXPECT_TRUE(e.drawables().images().empty());
    gauge.SetActive(true);
    // Destroyed while active, so the list is emptied by the destruction and not by an earlier
    // switch-off.
    e.scene().Destroy(&gauge);
    EXPECT_TRUE(e.drawables().images().empty());
}

}  // namespace
