/*
 * Checks how anchors, pivot, position and size turn into a box, first in the 720x1280 reference
 * area and then on screen through the canvas's scale and letterbox offset. The fixture supplies a
 * scene with one canvas, and Widget hangs rectangles from layout tables under it. Later tests nest
 * boxes, change the tree between reads, and run the mapping backwards from screen to reference.
 */
#include "engine/ui/UiRect.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"

using namespace engine;

namespace {

// Compares with a tolerance because scaled and offset values pick up float rounding.
void ExpectRect(Rect actual, Rect expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.width, expected.width, tol);
    EXPECT_NEAR(actual.height, expected.height, tol);
}

// The size is added to the span between the anchors, and the position moves the pivot away from
// its place in that span. For "centred, pivot top left" the pivot lands at (360, 640 + 30), and
// the box hangs 100 below it, so y = 570.
struct Layout {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect reference;  // in the 720x1280 reference area
};

const Layout kLayouts[] = {
    {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 720, 1280}},
    {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 680, 1240}},
    {"lower left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
    {"upper right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {610, 1210, 100, 50}},
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {260, 590, 200, 100}},
    {"centred, pivot top left",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 1},
     {0, 30},
     {200, 100},
     {360, 570, 200, 100}},
    {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 1200, 720, 80}},
};

// The scale is the smaller of width / 720 and height / 1280, so the whole reference area fits, and
// the space left over is split evenly. For 1280x720 that is 720 / 1280 = 0.5625, and the offset is
// (1280 - 720 * 0.5625) / 2 = 437.5.
struct Screen {
    float width, height;
    float scale;
    Vector2 offset;  // where the reference area's lower-left corner lands
};

// Portrait at the reference size, landscape (bars left and right), and a taller phone (bars
// above and below).
const Screen kScreens[] = {
    {720, 1280, 1.0f, {0, 0}},
    {1280, 720, 0.5625f, {437.5f, 0}},
    {1080, 2400, 1.5f, {0, 240}},
};

class UiRectTest : public ::testing::Test {
  protected:
    UiRectTest() : canvasObject(scene.CreateObject("canvas")) {
        canvas = &canvasObject.AddComponent<Canvas>();
    }
    UiRect& Widget(const Layout& l, SceneObject* parent) {
        auto& r = scene.CreateObject(l.name, parent).AddComponent<UiRect>();
        r.anchorMin = l.anchorMin;
        r.anchorMax = l.anchorMax;
        r.pivot = l.pivot;
        r.anchoredPosition = l.position;
        r.sizeDelta = l.size;
        return r;
    }
    // The order of these members matters: scene is bound from engine, and the constructor creates
    // canvasObject through scene.
    Engine engine;
    Scene& scene = engine.scene();
    SceneObject& canvasObject;
    Canvas* canvas;
};

TEST_F(UiRectTest, AnchorsAndPivotPlaceWidgetsInTheLetterboxedReferenceArea) {
    for (const Screen& s : kScreens) {
        canvas->SetScreenSize(s.width, s.height);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), s.scale);
        for (const Layout& l : kLayouts) {
            SCOPED_TRACE(::testing::Message() << l.name << " at " << s.width << "x" << s.height);
            const UiRect& r = Widget(l, &canvasObject);
            ExpectRect(r.ReferenceRect(), l.reference);
            ExpectRect(r.ScreenRect(),
                       {s.offset.x + l.reference.x * s.scale, s.offset.y + l.reference.y * s.scale,
                        l.reference.width * s.scale, l.reference.height * s.scale});
        }
    }
}

// The inset box is the panel shrunk by 5 on each side. The badge is centred on the panel's
// lower-right corner at (110, 20). The dot hangs from the inset's upper-left corner at (15, 65),
// moved by (1, -1), so its top is at 64 and its bottom at 62.
TEST_F(UiRectTest, ChildrenAreLaidOutInTheNearestUiRectAbove) {
    const UiRect& panel = Widget(kLayouts[2], &canvasObject);  // (10, 20, 100, 50)
    // A grouping object without a box of its own is passed over.
    SceneObject& group = scene.CreateObject("group", &panel.gameObject());
    const UiRect& inset =
        Widget({"inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10}, {}}, &group);
    const UiRect& badge =
        Widget({"badge", {1, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {8, 8}, {}}, &group);
    const UiRect& dot =
        Widget({"dot", {0, 1}, {0, 1}, {0, 1}, {1, -1}, {2, 2}, {}}, &inset.gameObject());
    ExpectRect(inset.ReferenceRect(), {15, 25, 90, 40});
    ExpectRect(badge.ReferenceRect(), {106, 16, 8, 8});
    ExpectRect(dot.ReferenceRect(), {16, 62, 2, 2});
}

TEST_F(UiRectTest, TheBoxAndCanvasAboveAreFoundAgainAfterEachChangeOfTheTree) {
    canvas->SetScreenSize(1280, 720);
    const UiRect& panel = Widget(kLayouts[2], &canvasObject);  // (10, 20, 100, 50)
    SceneObject& group = scene.CreateObject("group", &panel.gameObject());
    // One reference pixel in from each side of whatever box it is laid out in.
    const UiRect& dot = Widget({"dot", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2, -2}, {}}, &group);
    // Filled in by the second step and destroyed by the third, so the steps only work in the order
    // listed.
    UiRect* groupBox = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        Rect reference;
        bool underCanvas;
    };
    const Step steps[] = {
        {"as built", [] {}, {11, 21, 98, 48}, true},
        {"a box added between",
         [&] {
             groupBox = &group.AddComponent<UiRect>();
             groupBox->sizeDelta = {-10, -10};
             groupBox->anchorMin = {0, 0};
             groupBox->anchorMax = {1, 1};
         },
         {16, 26, 88, 38},
         true},
        {"that box destroyed", [&] { scene.Destroy(groupBox); }, {11, 21, 98, 48}, true},
        {"moved onto the canvas",
         [&] { dot.gameObject().transform().SetParent(&canvasObject.transform()); },
         {1, 1, 718, 1278},
         true},
        {"the canvas destroyed", [&] { scene.Destroy(canvas); }, {1, 1, 718, 1278}, false},
    };
    // Reading ScreenRect before each change gives any remembered parent box or canvas a chance to
    // go stale, which the checks after the change would then catch. No frame runs in between, so
    // the new tree must count at once.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        (void)dot.ScreenRect();
        step.change();
        const Rect r = step.reference;
        ExpectRect(dot.ReferenceRect(), r);
        EXPECT_EQ(dot.canvas() != nullptr, step.underCanvas);
        // Without a canvas there is no scale or offset to apply, and the screen box equals the
        // reference box.
        ExpectRect(dot.ScreenRect(), step.underCanvas ? Rect{437.5f + r.x * 0.5625f, r.y * 0.5625f,
                                                             r.width * 0.5625f, r.height * 0.5625f}
                                                      : r);
    }
}

TEST_F(UiRectTest, SetScreenPositionPutsThePivotOnThePoint) {
    canvas->SetScreenSize(1280, 720);
    const UiRect& panel = Widget(kLayouts[3], &canvasObject);
    UiRect& label =
        Widget({"label", {0, 0}, {1, 0}, {0.25f, 0}, {0, 0}, {-20, 30}, {}}, &panel.gameObject());
    // The reference area covers only x from 437.5 to 842.5 on this screen, so the second and third
    // points lie in the side bars: positions are not clamped to the area.
    for (const Vector2 p : {Vector2{640, 360}, Vector2{0, 0}, Vector2{1200.5f, 700}}) {
        label.SetScreenPosition(p);
        // The pivot is a quarter of the way along the bottom edge, so that spot is compared with
        // the point rather than the box's corner.
        const Rect r = label.ScreenRect();
        EXPECT_NEAR(r.x + r.width * 0.25f, p.x, 1e-3f);
        EXPECT_NEAR(r.y, p.y, 1e-3f);
        EXPECT_NEAR(r.height, 30 * 0.5625f, 1e-3f);  // the size is kept
    }
}

TEST_F(UiRectTest, CanvasMapsScreenPointsBackToReferencePoints) {
    for (const Screen& s : kScreens) {
        canvas->SetScreenSize(s.width, s.height);
        for (const Vector2 ref : {Vector2{0, 0}, Vector2{360, 640}, Vector2{720, 1280}}) {
            const Vector2 screen = canvas->ReferenceToScreen(ref);
            EXPECT_NEAR(screen.x, s.offset.x + ref.x * s.scale, 1e-3f);
            const Vector2 back = canvas->ScreenToReference(screen);
            EXPECT_NEAR(back.x, ref.x, 1e-3f);
            EXPECT_NEAR(back.y, ref.y, 1e-3f);
        }
    }
    // A screen without area gives scale 0, and the way back to reference points must then yield
    // zero instead of dividing by it.
    canvas->SetScreenSize(0, -1);
    EXPECT_EQ(canvas->scaleFactor(), 0.f);
    EXPECT_EQ(canvas->ScreenToReference({5, 5}), Vector2{});
    EXPECT_EQ(canvas->letterboxRect(), Rect{});
}

}  // namespace
