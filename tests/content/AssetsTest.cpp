/*
 * Checks that the shared asset store caches materials by name and colour together: the same pair
 * gives back the same object, while a new colour under a known name gives a second material and
 * leaves the first unchanged.
 */
#include "content/Assets.h"

#include <gtest/gtest.h>

namespace {

TEST(Assets, AMaterialIsSharedByNameAndColourAndNeverHandsOutAnotherColour) {
    content::Assets& a = content::SharedAssets();
    const engine::Color red = engine::Color::FromBytes(200, 30, 30);
    const engine::Color blue = engine::Color::FromBytes(30, 30, 200);
    auto first = a.Material("assets test look", red);
    EXPECT_EQ(a.Material("assets test look", red), first);

    auto other = a.Material("assets test look", blue);
    ASSERT_NE(other, first);
    EXPECT_EQ(other->color, blue);
    EXPECT_EQ(other->name, "assets test look");
    EXPECT_EQ(first->color, red);
    EXPECT_EQ(a.Material("assets test look", blue), other);
}

}  // namespace
