/*
 * Writes controllers through the chained builder calls and inspects what Build returns: states,
 * transitions, default state and the table of animated parts. Calls such as Event, ExitTime,
 * WhenTrigger and Duration apply to the state or transition declared last, so their order matters.
 * A mistake does not stop the build: it is logged, the faulty piece is dropped or corrected, and a
 * usable controller still comes out.
 */
#include "engine/anim/AnimatorControllerBuilder.h"

#include <gtest/gtest.h>

#include <functional>

#include "AnimTestFigure.h"
#include "engine/services/Log.h"

using namespace engine;

namespace {

TEST(AnimatorControllerBuilder, BuildsStatesTransitionsAndTheTableOfParts) {
    auto twoParts = AnimationClip::Make("run", 0.5f, true,
                                        {Track::Rotation("body/armL", {{0, {10, 0, 0}}}),
                                         Track::Position("body", {{0, {0, 1, 0}}})});
    auto c = AnimatorControllerBuilder("Runner")
                 .Float("Rich")
                 .Trigger("Win")
                 .State("Orc Idle", nullptr)
                 .BlendState("Running", "Rich", twoParts, animtest::ArmPose(5))
                 .Event(0.7f, "Step")
                 .Event(0.2f, "Step")
                 .State("Dance", nullptr)
                 .DefaultState("Running")
                 .Transition("Running", "Orc Idle")
                 .ExitTime(2)
                 .FromAnyState("Dance")
                 .WhenTrigger("Win")
                 .Duration(0.25f)
                 .Build();
    ASSERT_EQ(c->states().size(), 3u);
    EXPECT_EQ(c->defaultState(), 1);
    // States keep their order of declaration, so "Running" is index 1, which is also the default
    // index checked above.
    const AnimatorState& running = c->states()[1];
    EXPECT_TRUE(running.isBlend());
    EXPECT_TRUE(running.loop);
    EXPECT_FLOAT_EQ(running.motion.duration, 0.5f);
    // The events were declared at 0.7 and then 0.2; the state keeps them sorted by time.
    EXPECT_EQ(running.events[0].time, 0.2f);
    // Declaration order, the from-any-state one included.
    EXPECT_EQ(running.transitions, (std::vector<uint16_t>{0, 1}));
    // Transition 0 starts at "Running", so "Orc Idle" lists just the from-any-state one, index 1.
    EXPECT_EQ(c->states()[0].transitions, (std::vector<uint16_t>{1}));
    // Both clips' parts, equal paths merged.
    ASSERT_EQ(c->bindings().size(), 2u);
    // Parts follow the order in which the first clip names them; sorted by name, "body" would come
    // first.
    EXPECT_EQ(c->bindings()[0].path, "body/armL");
    EXPECT_TRUE(c->bindings()[0].rotation);
    // The flags tell which channels some clip keys. The arm has rotation keys and no position
    // keys, so its position is not claimed.
    EXPECT_FALSE(c->bindings()[0].position);
    EXPECT_TRUE(c->bindings()[1].position);
}

TEST(AnimatorControllerBuilder, MistakesAreLoggedAndTheFaultyPartLeftOut) {
    using B = AnimatorControllerBuilder;
    // Each case holds the expected log line, the calls that cause it, and the counts left
    // afterwards. The blend state with a wrong parameter type is kept, hence 3 states, and the
    // transition with a negative fade is kept as a cut, hence 1 transition.
    const struct {
        const char* message;
        std::function<void(B&)> write;
        size_t states;
        size_t transitions;
    } cases[] = {
        {"animator controller 'c': transition 'A' -> 'Nope' names an unknown state; dropped",
         [](B& b) { b.Transition("A", "Nope"); }, 2, 0},
        {"animator controller 'c': transition 'any state' -> 'B' tests unknown parameter 'x'; "
         "dropped",
         [](B& b) { b.FromAnyState("B").WhenTrue("x"); }, 2, 0},
        {"animator controller 'c': transition 'A' -> 'B' tests float parameter 'f' in a way that "
         "type has not; dropped",
         [](B& b) { b.Transition("A", "B").WhenTrigger("f"); }, 2, 0},
        {"animator controller 'c': state 'A' declared twice; the second is dropped",
         [](B& b) { b.State("A", nullptr); }, 2, 0},
        {"animator controller 'c': parameter 'f' declared twice; the second is dropped",
         [](B& b) { b.Bool("f"); }, 2, 0},
        {"animator controller 'c': default state 'Z' does not exist; 'A' is used",
         [](B& b) { b.DefaultState("Z"); }, 2, 0},
        {"animator controller 'c': state 'Blend' blends by 'i' is not a float parameter; ignored",
         [](B& b) { b.Int("i").BlendState("Blend", "i", nullptr, nullptr); }, 3, 0},
        {"animator controller 'c': Duration given before any transition; ignored",
         [](B& b) { b.Duration(1); }, 2, 0},
        {"animator controller 'c': event 'E' on state 'B' at 2.000000 lies outside 0..1; moved "
         "to the nearer end",
         [](B& b) { b.Event(2, "E"); }, 2, 0},
        {"animator controller 'c': cross-fade of -1.000000 s to 'A' is not a duration; the "
         "transition cuts",
         [](B& b) { b.Transition("B", "A").Duration(-1); }, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ScopedLogCapture log;
        B builder("c");
        // The common start for the cases: "A" is index 0, and "B" is declared last, so an Event
        // call in a case lands on "B".
        builder.Float("f").State("A", nullptr).State("B", nullptr);
        c.write(builder);
        auto controller = builder.Build();
        EXPECT_EQ(log->Count(c.message), 1);
        // One mistake gives one line; a dropped piece must not set off further complaints.
        EXPECT_EQ(log->Lines().size(), 1u);
        EXPECT_EQ(controller->states().size(), c.states);
        EXPECT_EQ(controller->transitions().size(), c.transitions);
        // Index 0 is "A", also where the requested default "Z" was not found.
        EXPECT_EQ(controller->defaultState(), 0);
    }
}

TEST(AnimatorControllerBuilder, AControllerWithoutStatesLeavesItsAnimatorsStill) {
    ScopedLogCapture log;
    auto c = AnimatorControllerBuilder("empty").Build();
    // -1 stands for no state, since 0 would be a valid index.
    EXPECT_EQ(c->defaultState(), -1);
    EXPECT_EQ(log->Count("animator controller 'empty': has no states; its animators stand still"),
              1);
}

}  // namespace
