/*
 * Checks the triangles that AppendRadialFill makes for a rectangle filled by a sweep around its
 * centre. Each case compares the total area with the expected share, probes one point inside the
 * sweep and one outside, and keeps the corners within the rectangle. Area and Covers read the
 * output as a flat list, three points to a triangle. A second test expects no triangles for an
 * empty fill or rectangle.
 */
#include "engine/render/gl/RadialFill.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

float Area(const std::vector<Vector2>& t) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector2 a = t[i], b = t[i + 1], c = t[i + 2];
        // Overlapping triangles count twice, so a fill that covers the right region with doubled
        // pieces still fails the area check.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// A point is inside when it lies on the same side of all three edges. Both signs are accepted, so
// winding does not matter, and a point on an edge counts as covered.
bool Covers(const std::vector<Vector2>& t, Vector2 p) {
    const auto side = [](Vector2 a, Vector2 b, Vector2 q) {
        return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
    };
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const float s0 = side(t[i], t[i + 1], p);
        const float s1 = side(t[i + 1], t[i + 2], p);
        const float s2 = side(t[i + 2], t[i], p);
        if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))
            return true;
    }
    return false;
}

TEST(RadialFill, CoversTheSweptShareOfTheRect) {
    using O = Image::FillOrigin;
    const Rect square{0, 0, 100, 100};
    // With y up, a quarter clockwise from the top sweeps the upper right quadrant: (75, 75) is in
    // and (25, 75) is out. The last case has its centre at (110, 70), so a quarter
    // counterclockwise from the right is again the upper right, 5000 of 20000 units.
    struct Case {
        Rect rect;
        float amount;
        O origin;
        bool clockwise;
        float share;
        Vector2 inside, outside;
    } cases[] = {
        {square, 1.0f, O::Bottom, true, 1.0f, {5, 5}, {-1, 50}},
        {square, 0.25f, O::Top, true, 0.25f, {75, 75}, {25, 75}},
        {square, 0.25f, O::Top, false, 0.25f, {25, 75}, {75, 75}},
        {square, 0.125f, O::Bottom, true, 0.125f, {40, 10}, {60, 10}},
        {square, 0.5f, O::Left, true, 0.5f, {50, 90}, {50, 10}},
        {square, 0.75f, O::Right, false, 0.75f, {10, 10}, {90, 10}},
        {{10, 20, 200, 100}, 0.25f, O::Right, false, 0.25f, {200, 110}, {200, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "amount " << c.amount << " origin "
                                        << static_cast<int>(c.origin) << " cw " << c.clockwise);
        std::vector<Vector2> t;
        AppendRadialFill(c.rect, c.amount, c.origin, c.clockwise, t);
        ASSERT_EQ(t.size() % 3, 0u);
        EXPECT_NEAR(Area(t), c.share * c.rect.width * c.rect.height, 0.5f);
        EXPECT_TRUE(Covers(t, c.inside));
        EXPECT_FALSE(Covers(t, c.outside));
        for (Vector2 p : t) {
            EXPECT_GE(p.x, c.rect.xMin() - 1e-3f);
            EXPECT_LE(p.x, c.rect.xMax() + 1e-3f);
            EXPECT_GE(p.y, c.rect.yMin() - 1e-3f);
            EXPECT_LE(p.y, c.rect.yMax() + 1e-3f);
        }
    }
}

TEST(RadialFill, NothingForAnEmptyFillOrRect) {
    // The three calls share one list, so a triangle from any of them fails the single check at the
    // end.
    std::vector<Vector2> t;
    AppendRadialFill({0, 0, 100, 100}, 0.0f, Image::FillOrigin::Top, true, t);
    AppendRadialFill({0, 0, 100, 100}, NAN, Image::FillOrigin::Top, true, t);
    AppendRadialFill({0, 0, 0, 100}, 0.5f, Image::FillOrigin::Top, true, t);
    EXPECT_TRUE(t.empty());
}

}  // namespace
