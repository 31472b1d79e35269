/*
 * Feeds input from a script or a callback and checks what a game reads after each BeginFrame. A
 * source fills in the held state for one frame, and the input compares it with the frame before to
 * give the down and up edges. Names are registered first, since script steps look them up when
 * they are added. The tests also cover unknown names, late steps, a removed source and bad axis
 * values.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/input/CallbackInputSource.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
  protected:
    // The body runs after the members are built, so the script is complete when it becomes the
    // source.
    InputTest() {
        fire_ = input_.RegisterButton("Fire");
        steer_ = input_.RegisterAxis("Steer");
        input_.SetSource(&script_);
    }

    Input input_;
    ButtonId fire_;
    AxisId steer_;
    // Declared after the input whose names it looks up.
    ScriptedInputSource script_{&input_};
};

// The pointer, a named button and a key follow one script, so all three channels must show
// the same held state and the same one-frame edges.
TEST_F(InputTest, HeldPersistsAndEdgesLastOneFrame) {
    // Pressed at frames 1 and 4, released at 3 and 5. Frames count from 0, the first BeginFrame.
    for (const uint64_t f : {1, 4}) {
        script_.PointerDown(f, {10, 20});
        script_.Button(f, "Fire", true);
        script_.KeyState(f, Key::Space, true);
    }
    for (const uint64_t f : {3, 5}) {  // 4 and 5: a press and a release on consecutive frames
        script_.PointerUp(f);
        script_.Button(f, "Fire", false);
        script_.KeyState(f, Key::Space, false);
    }
    // Row i is the state after sample i. Frame 2 is held without an edge, and frame 3 has the up
    // edge with nothing held.
    const struct {
        bool held, down, up;
    } frames[] = {{false, false, false}, {true, true, false}, {true, false, false},
                  {false, false, true},  {true, true, false}, {false, false, true},
                  {false, false, false}};
    for (size_t i = 0; i < std::size(frames); ++i) {
        input_.BeginFrame();
        const auto& e = frames[i];
        SCOPED_TRACE(testing::Message() << "frame " << i);
        EXPECT_EQ(input_.GetMouseButton(), e.held);
        EXPECT_EQ(input_.GetMouseButtonDown(), e.down);
        EXPECT_EQ(input_.GetMouseButtonUp(), e.up);
        EXPECT_EQ(input_.GetButton("Fire"), e.held);
        EXPECT_EQ(input_.GetButtonDown("Fire"), e.down);
        EXPECT_EQ(input_.GetButtonUp(fire_), e.up);
        EXPECT_EQ(input_.GetKey(Key::Space), e.held);
        EXPECT_EQ(input_.GetKeyDown(Key::Space), e.down);
        EXPECT_EQ(input_.GetKeyUp(Key::Space), e.up);
        EXPECT_FALSE(input_.GetKey(Key::Enter));
        // Only the primary pointer exists.
        EXPECT_FALSE(input_.GetMouseButton(1) || input_.GetMouseButtonDown(1));
        EXPECT_FALSE(input_.GetMouseButtonUp(-1));
    }
    EXPECT_TRUE(script_.finished());
}

TEST_F(InputTest, UnknownNamesReadAsNothing) {
    script_.PointerDown(0, {1, 1});
    script_.Button(0, fire_, true);
    script_.Axis(0, "Steer", -0.5f);
    input_.BeginFrame();
    EXPECT_EQ(input_.FindButton("Jump"), kNoButton);
    EXPECT_EQ(input_.FindAxis("Jump"), kNoAxis);
    EXPECT_FALSE(input_.GetButton("Jump") || input_.GetButtonDown("Jump"));
    EXPECT_FALSE(input_.GetButton("Steer"));  // axes and buttons are apart
    // The first id past the range and the "none" id read as not held instead of reaching outside
    // the button set.
    EXPECT_FALSE(input_.GetButton(kMaxButtons) || input_.GetButton(kNoButton));
    EXPECT_EQ(input_.GetAxis("Fire"), 0.0f);
    EXPECT_EQ(input_.GetAxis(kMaxAxes), 0.0f);
    EXPECT_EQ(input_.GetAxis("Steer"), -0.5f);
    EXPECT_TRUE(input_.GetButton("Fire"));
    // Registering a known name again gives back its id, so ids already handed out stay good.
    EXPECT_EQ(input_.RegisterButton("Fire"), fire_);
}

TEST_F(InputTest, ScriptReportsNamesItCannotResolve) {
    ScopedLogCapture log;
    script_.Button(0, "Jump", true);
    script_.Axis(0, "Throttle", 1.0f);
    // Without an input to ask, a script can resolve no name, not even "Fire", which the fixture
    // registers.
    ScriptedInputSource unbound;
    unbound.Button(0, "Fire", true);
    EXPECT_EQ(log->CountContaining("'Jump'"), 1);
    EXPECT_EQ(log->CountContaining("'Throttle'"), 1);
    EXPECT_EQ(log->CountContaining("'Fire'"), 1);
    // No frame has run, so the steps were refused when added and nothing is left waiting.
    EXPECT_TRUE(script_.finished());
    EXPECT_TRUE(unbound.finished());
}

TEST_F(InputTest, DragMovesInEvenStepsAndReleasesAfterTheLastPoint) {
    script_.Drag(2, {100, 200}, {300, 600}, 4);
    // Pressed at frame 2 on the first point, then four moves of (50, 100) on frames 3 to 6. The
    // release comes one frame after the last point, so a game sees the pointer held there, and the
    // position stays after it.
    const struct {
        bool held;
        Vector2 position;
    } frames[] = {{false, {0, 0}},    {false, {0, 0}},    {true, {100, 200}}, {true, {150, 300}},
                  {true, {200, 400}}, {true, {250, 500}}, {true, {300, 600}}, {false, {300, 600}}};
    for (size_t i = 0; i < std::size(frames); ++i) {
        input_.BeginFrame();
        EXPECT_EQ(input_.GetMouseButton(), frames[i].held) << "frame " << i;
        EXPECT_EQ(input_.mousePosition(), frames[i].position) << "frame " << i;
    }
    EXPECT_TRUE(input_.GetMouseButtonUp());
}

TEST_F(InputTest, StepsForPlayedFramesApplyAtTheNextSample) {
    for (int i = 0; i < 3; ++i)
        input_.BeginFrame();
    EXPECT_EQ(script_.frame(), 3u);
    script_.PointerDown(5, {4, 4});
    // Frame 1 has been played, so this step is due at the next sample, frame 3. It was added after
    // the step for frame 5 but still comes first.
    script_.PointerDown(1, {2, 2});
    input_.BeginFrame();
    EXPECT_TRUE(input_.GetMouseButtonDown());
    EXPECT_EQ(input_.mousePosition(), (Vector2{2, 2}));
    // Frames 4 and 5; the second of them reaches the step set for 5.
    input_.BeginFrame();
    input_.BeginFrame();
    EXPECT_EQ(input_.mousePosition(), (Vector2{4, 4}));
}

TEST_F(InputTest, WithoutASourceNothingIsHeld) {
    script_.PointerDown(0, {5, 5});
    script_.KeyState(0, Key::W, true);
    input_.BeginFrame();
    ASSERT_TRUE(input_.GetMouseButton());
    // Losing the source counts as letting go: the next frame gives the up edges once, and the one
    // after it is quiet.
    input_.SetSource(nullptr);
    input_.BeginFrame();
    EXPECT_FALSE(input_.GetMouseButton());
    EXPECT_TRUE(input_.GetMouseButtonUp());
    EXPECT_TRUE(input_.GetKeyUp(Key::W));
    input_.BeginFrame();
    EXPECT_FALSE(input_.GetMouseButtonUp() || input_.GetKey(Key::W));

    Input fresh;
    fresh.BeginFrame();
    EXPECT_FALSE(fresh.GetMouseButton() || fresh.GetMouseButtonDown());
    EXPECT_EQ(fresh.mousePosition(), Vector2{});
}

// A bot decides afresh every frame: it gets an empty frame, and a NaN it reports on an axis
// must not reach the game.
TEST_F(InputTest, CallbackSourceFillsAnEmptyFrame) {
    int calls = 0;
    CallbackInputSource bot([&](InputFrame& frame) {
        // The frame is empty on the second call too, although the first one held the pointer and
        // the button. A bot must set whatever it wants to keep held.
        EXPECT_FALSE(frame.pointerHeld || frame.buttons.any() || frame.keys.any());
        EXPECT_EQ(frame.axis(steer_), 0.0f);
        if (++calls == 1) {
            frame.pointerHeld = true;
            frame.SetButton(fire_, true);
            frame.SetAxis(steer_, 0.25f);
        } else {
            frame.SetAxis(steer_, std::numeric_limits<float>::quiet_NaN());
        }
    });
    input_.SetSource(&bot);
    input_.BeginFrame();
    EXPECT_TRUE(input_.GetMouseButtonDown() && input_.GetButtonDown("Fire"));
    EXPECT_EQ(input_.GetAxis("Steer"), 0.25f);
    input_.BeginFrame();
    // The second call set neither of them, which reads as a release.
    EXPECT_TRUE(input_.GetMouseButtonUp() && input_.GetButtonUp("Fire"));
    // The NaN is read back as 0.
    EXPECT_EQ(input_.GetAxis(steer_), 0.0f);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace engine
