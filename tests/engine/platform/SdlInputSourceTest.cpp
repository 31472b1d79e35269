/*
 * Checks how key, mouse and touch events turn into the InputFrame that a game reads. The fixture
 * feeds events into an SdlInputSource, then Sample() copies the state built up so far into a fresh
 * frame, which is read through button and axis names looked up in the shared Input. State carries
 * over from one event to the next, so a test that wants a clean start calls ReleaseAll first. The
 * pointer tests also cover which device owns the single pointer when several are down.
 */
#include "engine/platform/SdlInputSource.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace engine;

namespace {

class SdlInputSourceTest : public ::testing::Test {
  protected:
    SdlInputSourceTest() : source_(input_) {
        // A high-DPI window: twice as many pixels as screen units.
        source_.SetScreen(720, 1280, 1440, 2560);
    }
    InputFrame Sample() {
        InputFrame f;
        source_.Sample(f);
        return f;
    }
    bool Button(const InputFrame& f, const char* name) { return f.button(input_.FindButton(name)); }
    float Axis(const InputFrame& f, const char* name) { return f.axis(input_.FindAxis(name)); }

    // Declared before source_ because members are built in declaration order and source_ is given
    // input_ in its constructor.
    Input input_;
    SdlInputSource source_;
};

TEST_F(SdlInputSourceTest, KeysHoldTheNamedButtonsAndAxes) {
    using M = SdlInputSource::Modifier;
    struct Case {
        std::initializer_list<Key> keys;
        std::initializer_list<M> modifiers;
        const char* button;
        float horizontal, vertical;
    } cases[] = {
        {{Key::Space}, {}, "Jump", 0, 0},    {{Key::Enter}, {}, "Submit", 0, 0},
        {{Key::Escape}, {}, "Cancel", 0, 0}, {{}, {M::Ctrl}, "Fire1", 0, 0},
        {{}, {M::Alt}, "Fire2", 0, 0},       {{}, {M::RightMouse}, "Fire2", 0, 0},
        {{}, {M::Shift}, "Fire3", 0, 0},     {{Key::Left}, {}, "Horizontal", -1, 0},
        {{Key::D}, {}, "Horizontal", 1, 0},  {{Key::A, Key::Right}, {}, "Horizontal", 0, 0},
        {{Key::W}, {}, "Vertical", 0, 1},    {{Key::Down}, {}, "Vertical", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Without this, keys and modifiers from the row before would still be held and would press
        // a second button.
        source_.ReleaseAll();
        for (Key k : c.keys)
            source_.SetKey(k, true);
        for (M m : c.modifiers)
            source_.SetModifier(m, true);
        const InputFrame f = Sample();
        for (const char* name :
             {"Jump", "Submit", "Cancel", "Fire1", "Fire2", "Fire3", "Horizontal", "Vertical"}) {
            // Exactly one of the eight names may be held in each row. An axis name counts as a
            // button too: with A and Right down, "Horizontal" is held although its value is -1 + 1
            // = 0.
            EXPECT_EQ(Button(f, name), std::string(name) == c.button) << name;
        }
        EXPECT_EQ(Axis(f, "Horizontal"), c.horizontal);
        EXPECT_EQ(Axis(f, "Vertical"), c.vertical);
        for (Key k : c.keys)
            EXPECT_TRUE(f.key(k));
    }
    source_.ReleaseAll();
    const InputFrame none = Sample();
    EXPECT_FALSE(none.keys.any());
    EXPECT_FALSE(none.buttons.any());
}

TEST_F(SdlInputSourceTest, PointerIsInDrawablePixelsFromTheLowerLeft) {
    source_.MouseButton(true, 360, 0);
    InputFrame f = Sample();
    EXPECT_TRUE(f.pointerHeld);
    // x is 360 * 2 = 720; y is flipped before scaling, (1280 - 0) * 2 = 2560.
    EXPECT_EQ(f.pointerPosition, (Vector2{720, 2560}));
    source_.MouseMove(0, 1280);
    EXPECT_EQ(Sample().pointerPosition, (Vector2{0, 0}));
    source_.MouseButton(false, 180, 320);
    f = Sample();
    EXPECT_FALSE(f.pointerHeld);
    EXPECT_EQ(f.pointerPosition, (Vector2{360, 1920}));
}

TEST_F(SdlInputSourceTest, FirstFingerDownIsThePointerUntilItLifts) {
    source_.Finger(7, true, 0.25f, 0.75f);
    // Finger positions are fractions of the screen from the top left: 0.25 * 1440 = 360 and (1 -
    // 0.75) * 2560 = 640.
    EXPECT_EQ(Sample().pointerPosition, (Vector2{360, 640}));
    // A second finger and the mouse wait until the first finger lets go.
    source_.Finger(8, true, 0.9f, 0.9f);
    source_.FingerMove(8, 0.8f, 0.8f);
    source_.MouseButton(true, 10, 10);
    source_.FingerMove(7, 0.5f, 0.5f);
    InputFrame f = Sample();
    EXPECT_TRUE(f.pointerHeld);
    EXPECT_EQ(f.pointerPosition, (Vector2{720, 1280}));
    source_.Finger(8, false, 0.8f, 0.8f);
    EXPECT_TRUE(Sample().pointerHeld);
    // The mouse button pressed above was never let go, yet it does not take over the pointer when
    // the finger lifts; a new press is needed.
    source_.Finger(7, false, 0.5f, 0.5f);
    EXPECT_FALSE(Sample().pointerHeld);

    // Focus loss lets go of a held pointer too.
    source_.MouseButton(true, 10, 10);
    source_.ReleaseAll();
    EXPECT_FALSE(Sample().pointerHeld);
}

}  // namespace
