/*
 * Drives a UiSystem through a real Engine with scripted pointer input and checks which button gets
 * the click, what a hit test finds and what goes into the draw list. Each test starts from two
 * buttons on one canvas, whose listeners append their names to a shared string, so that string
 * records both which buttons were clicked and in what order. Pointer steps run one engine frame
 * each. Hit tests and draw lists are asked for directly, often with no frame since the last
 * change, so they have to reflect the scene as it stands.
 */
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {

// A landscape screen, so every position goes through the letterbox. Positions in the tests
// are reference pixels; the fixture turns them into screen pixels.
class UiSystemTest : public ::testing::Test {
  protected:
    UiSystemTest() {
        engine.input().SetSource(&source);
        engine.AddSystem(&ui);
        engine.Provide(&ui);
        // Set before the canvas exists, so the canvas has to pick the size up from the UI system
        // when it is added. At() depends on that scale.
        ui.SetScreenSize(1280, 720);
        canvasObject = &engine.scene().CreateObject("canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
        a = &MakeButton("a", {100, 100, 200, 100}, canvasObject);
        b = &MakeButton("b", {100, 300, 200, 100}, canvasObject);
    }

    // Anchors and pivot all sit at the parent's lower-left corner, so r is simply the box's corner
    // and size in reference pixels relative to the parent, with y going up.
    SceneObject& Box(const char* name, Rect r, SceneObject* parent) {
        SceneObject& o = engine.scene().CreateObject(name, parent);
        auto& rect = o.AddComponent<UiRect>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        rect.anchoredPosition = {r.x, r.y};
        rect.sizeDelta = {r.width, r.height};
        return o;
    }
    Button& MakeButton(const char* name, Rect r, SceneObject* parent) {
        SceneObject& o = Box(name, r, parent);
        o.AddComponent<Image>();
        auto& button = o.AddComponent<Button>();
        // The lambda keeps the pointer, not the text, so name must outlive the button; the string
        // literals passed here do.
        button.AddListener([this, name] { clicks += name; });
        return button;
    }

    Vector2 At(Vector2 reference) const { return canvas->ReferenceToScreen(reference); }
    // The event is queued for the source's current frame and the engine then runs one frame, so
    // the UI has already handled the press when this returns.
    void Down(Vector2 ref) {
        source.PointerDown(source.frame(), At(ref));
        engine.Frame(1.f / 60.f);
    }
    void Move(Vector2 ref) {
        source.PointerMove(source.frame(), At(ref));
        engine.Frame(1.f / 60.f);
    }
    // No position is passed: the release happens wherever the last Down or Move left the pointer.
    void Up() {
        source.PointerUp(source.frame());
        engine.Frame(1.f / 60.f);
    }

    Engine engine;
    ScriptedInputSource source;
    // Built from engine, so it has to be declared after it; members are constructed in declaration
    // order.
    UiSystem ui{engine};
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    Button* a = nullptr;
    Button* b = nullptr;
    std::string clicks;
};

// a spans x 100 to 300 and y 100 to 200, b the same x and y 300 to 400. kNowhere misses both but
// still lies inside the 720 by 1280 reference area, not in a letterbox bar.
const Vector2 kOnA{150, 150}, kOnB{150, 350}, kNowhere{600, 1000};

// The press belongs to the button it began on. Leaving that button does not end it, so "off a and
// back" still clicks, while releasing over another button clicks neither.
TEST_F(UiSystemTest, AClickNeedsPressAndReleaseOverTheSameButton) {
    struct Case {
        const char* name;
        std::vector<Vector2> path;  // down at the first point, moved through the rest, then up
        std::string clicks;
    } cases[] = {
        {"on a", {kOnA}, "a"},
        {"moved within a", {kOnA, {290, 190}}, "a"},
        {"from a to b", {kOnA, kOnB}, ""},
        {"from b to a", {kOnB, kOnA}, ""},
        {"off a and back", {kOnA, kNowhere, kOnA}, "a"},
        {"from nowhere onto a", {kNowhere, kOnA}, ""},
        {"from a to nowhere", {kOnA, kNowhere}, ""},
    };
    for (const Case& c : cases) {
        clicks.clear();
        Down(c.path[0]);
        for (size_t i = 1; i < c.path.size(); ++i)
            Move(c.path[i]);
        EXPECT_EQ(clicks, "") << c.name << ": nothing before the release";
        Up();
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

TEST_F(UiSystemTest, PressedLookWhileHeldOverTheButton) {
    Down(kOnA);
    EXPECT_EQ(a->state(), Button::State::Pressed);
    std::vector<UiSystem::DrawItem> items;
    ui.CollectDrawList(items);
    // One item per button image, in creation order: a first, then b, which keeps a white tint
    // because only a is held.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].color, a->pressedColor);
    EXPECT_EQ(items[1].color, Color::White());
    Move(kNowhere);
    EXPECT_EQ(a->state(), Button::State::Normal);
    Move(kOnA);
    EXPECT_EQ(a->state(), Button::State::Pressed);
    Up();
    EXPECT_EQ(a->state(), Button::State::Normal);
}

TEST_F(UiSystemTest, ANonInteractableButtonIgnoresPresses) {
    a->SetInteractable(false);
    EXPECT_EQ(a->state(), Button::State::Disabled);
    EXPECT_EQ(a->tint(), a->disabledColor);
    // Drawn in its disabled tint and greyed: a red button is no longer red.
    a->GetComponent<Image>()->color = Color::Red();
    std::vector<UiSystem::DrawItem> items;
    ui.CollectDrawList(items);
    ASSERT_FALSE(items.empty());
    const Color drawn = items[0].color;
    EXPECT_FLOAT_EQ(drawn.a, a->disabledColor.a);
    // Multiplying pure red by the tint alone would leave green at 0 and a red-green gap of the
    // full disabledColor.r. A gap under half of that, with green above 0, shows the colour itself
    // was greyed.
    EXPECT_LT(drawn.r - drawn.g, 0.5f * a->disabledColor.r);
    EXPECT_GT(drawn.g, 0.0f);
    Down(kOnA);
    EXPECT_EQ(a->state(), Button::State::Disabled);
    a->SetInteractable(true);  // made interactable while held: the press never started
    Up();
    EXPECT_EQ(clicks, "");

    // Switched off in the middle of a press, and on again before the release: still no click.
    Down(kOnA);
    // No frame runs between these two calls, so checking the button only once per frame would miss
    // the change; switching it off has to cancel the press by itself.
    a->SetInteractable(false);
    a->SetInteractable(true);
    Up();
    EXPECT_EQ(clicks, "");
    a->SetInteractable(false);
    EXPECT_FALSE(a->Click());
}

TEST_F(UiSystemTest, AHiddenPanelsButtonsTakeNoInput) {
    SceneObject& panel = Box("panel", {0, 600, 720, 400}, canvasObject);
    Button& inner = MakeButton("inner", {50, 50, 100, 100}, &panel);  // at (50, 650) on screen
    const Vector2 onInner{100, 700};
    panel.SetActive(false);
    Down(onInner);
    Up();
    EXPECT_EQ(clicks, "");
    EXPECT_EQ(ui.HitTest(At(onInner)).object, nullptr);
    std::vector<UiSystem::DrawItem> items;
    ui.CollectDrawList(items);
    EXPECT_EQ(items.size(), 2u);  // a and b only

    panel.SetActive(true);
    Down(onInner);
    Up();
    EXPECT_EQ(clicks, "inner");

    // Hidden while held: the press is dropped, even if shown again before the release.
    clicks.clear();
    Down(onInner);
    panel.SetActive(false);
    // The pointer is still down while this frame runs with the panel hidden.
    engine.Frame(1.f / 60.f);
    panel.SetActive(true);
    Up();
    EXPECT_EQ(clicks, "");
    EXPECT_EQ(inner.state(), Button::State::Normal);
}

TEST_F(UiSystemTest, PointerOverInteractableAsksTheTopmostWidget) {
    // A backdrop behind a and b, a label over b, and a cover on top of the lower half of a.
    SceneObject& backdrop = Box("backdrop", {0, 0, 720, 600}, canvasObject);
    backdrop.AddComponent<Image>();
    // New children go last, which means on top; moved to the front of the list, the backdrop lies
    // behind a and b instead of covering them.
    backdrop.transform().SetAsFirstSibling();
    SceneObject& label = Box("label", {100, 300, 200, 100}, canvasObject);
    label.AddComponent<Text>().SetText("over b");
    SceneObject& cover = Box("cover", {100, 100, 200, 40}, canvasObject);
    Image& coverImage = cover.AddComponent<Image>();
    SceneObject& clickThrough = Box("click-through", {400, 100, 100, 100}, canvasObject);
    // The backdrop also spans this spot, so the pointer still counts as over the UI there, though
    // not because of this image.
    clickThrough.AddComponent<Image>().raycastTarget = false;

    struct Case {
        const char* name;
        Vector2 at;
        bool overUi, overInteractable;
    } cases[] = {
        {"a", {150, 180}, true, true},
        {"b under a label that lets the pointer through", kOnB, true, true},
        {"a under the cover", {150, 110}, true, false},
        {"backdrop", {600, 50}, true, false},
        {"an image that lets the pointer through", {450, 150}, true, false},
        {"nothing", kNowhere, false, false},
        {"the letterbox bar", canvas->ScreenToReference({10, 360}), false, false},
    };
    for (const Case& c : cases) {
        Move(c.at);
        EXPECT_EQ(ui.IsPointerOverUi(), c.overUi) << c.name;
        EXPECT_EQ(ui.IsPointerOverInteractable(), c.overInteractable) << c.name;
    }

    Move({150, 180});
    // The pointer does not move and no frame runs, so the answer must follow the button's current
    // state, not one stored at the last Move.
    a->SetInteractable(false);
    EXPECT_FALSE(ui.IsPointerOverInteractable());
    a->SetInteractable(true);
    a->SetEnabled(false);
    EXPECT_FALSE(ui.IsPointerOverInteractable());
    a->SetEnabled(true);

    // The cover swallows presses on the part of a it hides, until it stops catching them.
    Down({150, 110});
    Up();
    EXPECT_EQ(clicks, "");
    coverImage.raycastTarget = false;
    Down({150, 110});
    Up();
    EXPECT_EQ(clicks, "a");
}

TEST_F(UiSystemTest, LaterSiblingsDrawOnTopAndTakeThePointerFirst) {
    // c overlaps the upper half of a and comes after it.
    Button& c = MakeButton("c", {100, 150, 200, 100}, canvasObject);
    Text& caption = c.gameObject().AddComponent<Text>();
    EXPECT_EQ(ui.HitTest(At({150, 175})).button, &c);
    EXPECT_EQ(ui.HitTest(At({150, 125})).button, a);
    Down({150, 175});
    Up();
    EXPECT_EQ(clicks, "c");

    std::vector<UiSystem::DrawItem> items;
    ui.CollectDrawList(items);
    // Four items from three buttons: c's object yields its image and then its caption, so the text
    // is drawn over the image.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].image, a->GetComponent<Image>());
    EXPECT_EQ(items[1].image, b->GetComponent<Image>());
    EXPECT_EQ(items[2].image, c.GetComponent<Image>());
    EXPECT_EQ(items[3].text, &caption);
    EXPECT_FLOAT_EQ(items[3].scale, 0.5625f);
    const Rect r = items[2].screenRect;
    // The scale is 720 / 1280 = 0.5625, making the canvas 720 * 0.5625 = 405 pixels wide and each
    // side bar (1280 - 405) / 2 = 437.5. So c starts at 437.5 + 56.25 = 493.75 and is 112.5 wide.
    EXPECT_FLOAT_EQ(r.x, 437.5f + 100 * 0.5625f);
    EXPECT_FLOAT_EQ(r.width, 200 * 0.5625f);
}

// The icon covers 110 to 130 on both axes, inside a. The hit reports the icon as its object but a,
// found on its parent, as the button to press.
TEST_F(UiSystemTest, AnImageUnderAButtonPressesTheButton) {
    SceneObject& icon = Box("icon", {10, 10, 20, 20}, &a->gameObject());
    icon.AddComponent<Image>();
    EXPECT_EQ(ui.HitTest(At({115, 115})).object, &icon);
    EXPECT_EQ(ui.HitTest(At({115, 115})).button, a);
    Down({115, 115});
    Up();
    EXPECT_EQ(clicks, "a");
}

TEST_F(UiSystemTest, ActionsMayChangeTheButtonTheyRunFrom) {
    // Changes the listener list and destroys the button while that button's click is still
    // running. The click must finish without touching what is gone, and the listener added here
    // must not run in it, or clicks would read "a+". The field a is not cleared, so it must not be
    // dereferenced afterwards.
    a->AddListener([this] {
        a->AddListener([this] { clicks += "+"; });
        engine.scene().Destroy(&a->gameObject());
    });
    Down(kOnA);
    Up();
    EXPECT_EQ(clicks, "a");
    Down(kOnA);  // a is gone
    Up();
    EXPECT_EQ(clicks, "a");
}

// Each active canvas on a root is an interface, and a later root's lies over an earlier one's,
// whatever else the roots hold and however their canvases come and go.
TEST_F(UiSystemTest, EveryActiveRootCanvasTakesThePointerTheLaterOnTop) {
    // Roots with a UiRect but no canvas, placed between the two interfaces; they must not disturb
    // which canvas is found.
    for (int i = 0; i < 5; ++i)
        engine.scene().CreateObject("scenery").AddComponent<UiRect>();
    SceneObject& overlay = engine.scene().CreateObject("overlay");
    overlay.AddComponent<Image>();
    auto* over = &overlay.AddComponent<Canvas>();
    // Same rectangle as a, so one point tells which canvas won. At kOnB the overlay has no button,
    // and the pointer reaches b on the canvas below.
    Button& o = MakeButton("o", {100, 100, 200, 100}, &overlay);
    EXPECT_EQ(ui.HitTest(At(kOnA)).button, &o);
    EXPECT_EQ(ui.HitTest(At(kOnB)).button, b);

    over->SetEnabled(false);
    EXPECT_EQ(ui.HitTest(At(kOnA)).button, a);
    over->SetEnabled(true);
    overlay.SetActive(false);
    EXPECT_EQ(ui.HitTest(At(kOnA)).button, a);
    overlay.SetActive(true);
    EXPECT_EQ(ui.HitTest(At(kOnA)).button, &o);

    // Another canvas on the same root stands in when the first goes.
    auto& spare = overlay.AddComponent<Canvas>();
    // Disabled first, so that destroying the other canvas leaves the overlay with no active one
    // and the pointer falls through to a.
    spare.SetEnabled(false);
    engine.scene().Destroy(over);
    EXPECT_EQ(ui.HitTest(At(kOnA)).button, a);
    spare.SetEnabled(true);
    EXPECT_EQ(ui.HitTest(At(kOnA)).button, &o);
    // Only the component goes. The overlay and its button remain in the scene, but without a
    // canvas they no longer take the pointer.
    engine.scene().Destroy(&spare);
    EXPECT_EQ(ui.HitTest(At(kOnA)).button, a);
}

TEST_F(UiSystemTest, CanvasesMadeLaterTakeTheScreenSize) {
    SceneObject& second = engine.scene().CreateObject("second canvas");
    EXPECT_FLOAT_EQ(second.AddComponent<Canvas>().scaleFactor(), 0.5625f);
    // A canvas that already exists must follow a resize too: at exactly the reference size its
    // scale becomes 1.
    ui.SetScreenSize(720, 1280);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.f);
}

}  // namespace
