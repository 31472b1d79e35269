/*
 * Builds small widget trees through the builder and checks the boxes and components that come out.
 * Placement is compared in reference pixels, so no screen size is set and no frame is run. The
 * button test follows one call through to its image, caption, box and click action.
 */
#include "engine/ui/UiBuilder.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {

// The component's object must carry a UiRect, since the lookup is used without a check.
Rect ReferenceOf(const Component& c) {
    return c.gameObject().GetComponent<UiRect>()->ReferenceRect();
}

// The pivot left to the builder sits between the anchors, so edge and corner widgets grow
// inward; an explicit one wins.
TEST(UiBuilder, PlacesWidgetsInTheirParentsBox) {
    struct Case {
        const char* name;
        UiPlace place;
        Rect expected;  // in the 720x1280 reference area
    };
    // With the pivot left out, the upper-left widget hangs from its own upper-left corner: y =
    // 1280 - 20 - 50 = 1210. A span adds its size to the stretch between the anchors, so a width
    // of 0 gives the full 720.
    const Case cases[] = {
        {"upper-left corner", UiPlace::At({0, 1}, {100, 50}, {10, -20}), {10, 1210, 100, 50}},
        {"centre", UiPlace::At({0.5f, 0.5f}, {200, 100}), {260, 590, 200, 100}},
        {"bottom strip", UiPlace::Span({0, 0}, {1, 0}, {0, 96}), {0, 0, 720, 96}},
        {"top strip", UiPlace::Span({0, 1}, {1, 1}, {0, 130}), {0, 1150, 720, 130}},
        {"filled, inset", UiPlace::Fill(20), {20, 20, 680, 1240}},
        {"centre, pivot lower left",
         UiPlace::At({0.5f, 0.5f}, {200, 100}).WithPivot({0, 0}),
         {360, 640, 200, 100}},
    };
    Scene scene;
    UiBuilder ui(scene);
    SceneObject& screen = ui.Screen("screen");
    ASSERT_NE(screen.GetComponent<Canvas>(), nullptr);
    for (const Case& c : cases) {
        const Rect r = ReferenceOf(ui.AddImage(screen, c.name, c.place, Color::Red()));
        EXPECT_EQ(r, c.expected) << c.name;
    }
}

TEST(UiBuilder, AButtonIsAnImageWithItsCaptionAndItsAction) {
    Scene scene;
    UiBuilder ui(scene);
    SceneObject& screen = ui.Screen("screen");
    // The panel's pivot follows its anchor at the bottom centre, so its box is (160, 40, 400,
    // 200). The button's inset of 10 on each side then gives (170, 50, 380, 180).
    SceneObject& panel = ui.Panel(screen, "panel", UiPlace::At({0.5f, 0}, {400, 200}, {0, 40}));
    int clicks = 0;
    Button& button = ui.AddButton(
        panel, "ok", UiPlace::Fill(10), Color::Blue(), "OK",
        UiTextStyle(44, Color::Yellow(), TextAnchor::MiddleLeft).Outlined(Color::Black()),
        [&] { ++clicks; });

    EXPECT_EQ(button.gameObject().name(), "ok");
    EXPECT_EQ(button.gameObject().transform().parent(), &panel.transform());
    EXPECT_EQ(button.gameObject().GetComponent<Image>()->color, Color::Blue());
    EXPECT_EQ(ReferenceOf(button), (Rect{170, 50, 380, 180}));
    const Text* caption = button.gameObject().GetComponentInChildren<Text>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "OK");
    EXPECT_EQ(caption->fontSize, 44);
    EXPECT_EQ(caption->color, Color::Yellow());
    EXPECT_EQ(caption->alignment, TextAnchor::MiddleLeft);
    EXPECT_EQ(caption->outlineColor, Color::Black());
    // The caption fills the button's box, so its alignment works against the button's edges.
    EXPECT_EQ(ReferenceOf(*caption), ReferenceOf(button));
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(clicks, 1);
}

}  // namespace
