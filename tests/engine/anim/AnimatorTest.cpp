/*
 * Plays hand-built controllers on small jointed figures and checks what comes out: the current
 * state and its normalized time, events heard, lines logged and the angle of an arm. A test makes
 * its figure with Figure, steps the engine with Run and then reads the animator and the
 * transforms. Many steps are 0.25 on one-second clips, so the times come out exact and can be
 * followed by hand. Later tests let event handlers play, disable, destroy or load while the update
 * that called them is still running.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestFigure.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/services/Log.h"

using namespace engine;
using animtest::ArmAt;
using animtest::ArmPose;
using animtest::ArmSwing;
using animtest::Receiver;

namespace {

class AnimatorTest : public animtest::AnimFixture {
  protected:
    // A figure playing `controller`, with a receiver counting the event "Hit".
    Animator& Figure(std::shared_ptr<const AnimatorController> controller,
                     const std::string& name = "figure") {
        SceneObject& figure = MakeFigure(name);
        Animator& animator = figure.AddComponent<Animator>(std::move(controller));
        Receiver& receiver = figure.AddComponent<Receiver>();
        // Bound before the first update, so an event at time 0 finds its receiver on entry. A
        // receiver that a test registers later for the same event is called after this one.
        animator.RegisterEvent("Hit", receiver, &Receiver::Hit);
        return animator;
    }
    static Receiver& ReceiverOf(Animator& animator) { return *animator.GetComponent<Receiver>(); }
};

TEST_F(AnimatorTest, EventsFireOncePerPassOverTheirTime) {
    struct Case {
        const char* what;
        float at;
        bool loop;
        float dt;
        int frames;
        int fires;
    };
    // A time reached exactly counts as passed, and is not counted again by the next update. For
    // the looping event at 0, 8 steps of 0.25 end on 2.0 and give hits at 0, 1 and 2. The stall of
    // 100.95 seconds passes the event 101 times, from 0.9 to 100.9, and is cut to 64.
    const Case cases[] = {
        {"non-looping, small steps", 0.9f, false, 0.25f, 12, 1},
        {"non-looping, one step far past the end", 0.9f, false, 5.f, 3, 1},
        {"event at the very end of a non-looping state", 1.f, false, 0.25f, 8, 1},
        {"event at 0 fires on entry", 0.f, false, 0.25f, 8, 1},
        {"looping, once per loop", 0.9f, true, 0.25f, 12, 3},
        // One long update fires once per loop it crosses.
        {"looping, one update over three loops", 0.9f, true, 3.5f, 1, 3},
        {"looping event at 0: on entry and at every wrap", 0.f, true, 0.25f, 8, 3},
        {"a long stall fires the last 64 loops only", 0.9f, true, 100.95f, 1, 64},
        {"an update landing exactly on the event", 0.5f, true, 0.5f, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animator& animator = Figure(AnimatorControllerBuilder("c")
                                        .State("S", ArmSwing(0, 90, 1, c.loop))
                                        .Event(c.at, "Hit")
                                        .Build());
        Run(c.dt, c.frames);
        EXPECT_EQ(ReceiverOf(animator).hits, c.fires);
        scene.Destroy(&animator.gameObject());
    }
}

TEST_F(AnimatorTest, PlayRestartsAStateAndItsEvents) {
    ScopedLogCapture log;
    Animator& animator = Figure(AnimatorControllerBuilder("c")
                                    .State("Idle", nullptr)
                                    .State("Attack", ArmSwing(0, 90, 1))
                                    .Event(0.9f, "Hit")
                                    .Build());
    EXPECT_TRUE(animator.IsInState("Idle"));
    animator.Play("Attack");
    Run(0.25f, 8);
    EXPECT_EQ(ReceiverOf(animator).hits, 1);
    // Eight steps of 0.25 make 2.0: the time of a non-looping state runs on past 1 while its pose
    // stays at the last key, here 90 degrees.
    EXPECT_FLOAT_EQ(animator.GetNormalizedTime(), 2.f);
    EXPECT_TRUE(ArmAt(animator.gameObject(), 90));

    animator.Play("Attack");
    EXPECT_FLOAT_EQ(animator.GetNormalizedTime(), 0.f);
    Run(0.25f, 2);
    EXPECT_TRUE(ArmAt(animator.gameObject(), 45));
    Run(0.25f, 2);
    EXPECT_EQ(ReceiverOf(animator).hits, 2);

    animator.Play("Nope");
    animator.Play("Nope");
    EXPECT_TRUE(animator.IsInState("Attack"));
    EXPECT_EQ(log->Count("animator on 'figure' has no state 'Nope'"), 1);
}

// From Idle the transition declared first wins, so A is reached and not B, and taking it clears
// the trigger. The way from A to B then finds nothing in the next three updates; a trigger left
// standing would carry the animator on to B.
TEST_F(AnimatorTest, ATriggerIsConsumedByTheOneTransitionThatTakesIt) {
    Animator& animator = Figure(AnimatorControllerBuilder("c")
                                    .Trigger("Go")
                                    .State("Idle", nullptr)
                                    .State("A", nullptr)
                                    .State("B", nullptr)
                                    .Transition("Idle", "A")
                                    .WhenTrigger("Go")
                                    .Transition("Idle", "B")
                                    .WhenTrigger("Go")
                                    .Transition("A", "B")
                                    .WhenTrigger("Go")
                                    .Build());
    animator.SetTrigger("Go");
    Run(0.1f);
    EXPECT_TRUE(animator.IsInState("A"));
    EXPECT_FALSE(animator.IsTriggerSet("Go"));
    Run(0.1f, 3);
    EXPECT_TRUE(animator.IsInState("A"));

    // Unused, a trigger waits: set in a state that has no way out on it, it is still there
    // for the next state that has one.
    animator.Play("B");
    animator.SetTrigger("Go");
    Run(0.1f, 3);
    EXPECT_TRUE(animator.IsTriggerSet("Go"));
    animator.Play("Idle");
    Run(0.1f);
    EXPECT_TRUE(animator.IsInState("A"));
    EXPECT_FALSE(animator.IsTriggerSet("Go"));

    animator.Play("Idle");
    animator.SetTrigger("Go");
    animator.ResetTrigger("Go");
    Run(0.1f);
    EXPECT_TRUE(animator.IsInState("Idle"));
}

// A transition from any state is held off while its target is already playing, unless
// CanTransitionToSelf is given. This matters because a bool stays true after it is used: without
// the rule, dead would restart Dying on each update and hold it at its beginning.
TEST_F(AnimatorTest, FromAnyStateLeavesEveryStateButDoesNotRestartItsTarget) {
    auto controller = AnimatorControllerBuilder("c")
                          .Bool("dead")
                          .Bool("hurt")
                          .State("Running", ArmSwing(0, 90, 1, true))
                          .State("Jump", ArmPose(10))
                          .State("Dying", ArmPose(20))
                          .State("Hit", ArmPose(30))
                          .FromAnyState("Dying")
                          .WhenTrue("dead")
                          .FromAnyState("Hit")
                          .WhenTrue("hurt")
                          .CanTransitionToSelf()
                          .Build();
    for (const char* start : {"Running", "Jump"}) {
        SCOPED_TRACE(start);
        Animator& animator = Figure(controller, start);
        animator.Play(start);
        Run(0.25f);
        animator.SetBool("dead", true);
        Run(0.25f);
        EXPECT_TRUE(animator.IsInState("Dying"));
        Run(0.25f, 2);
        // The update that takes the transition leaves the new state at time 0, and two more steps
        // of 0.25 give 0.5. A restart would have put it back to 0.
        EXPECT_FLOAT_EQ(animator.GetNormalizedTime(), 0.5f);
        EXPECT_TRUE(ArmAt(animator.gameObject(), 20));
    }

    // The opposite case: hurt stays true and its transition may enter its own target, so each of
    // the three updates enters Hit anew and the time reads 0.
    Animator& animator = Figure(controller, "hurt");
    animator.SetBool("hurt", true);
    Run(0.25f, 3);
    EXPECT_TRUE(animator.IsInState("Hit"));
    EXPECT_FLOAT_EQ(animator.GetNormalizedTime(), 0.f);
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheSourceState) {
    Animator& animator = Figure(AnimatorControllerBuilder("c")
                                    .Bool("go")
                                    .State("Attack", ArmPose(10))
                                    .State("Loop", ArmSwing(0, 90, 1, true))
                                    .State("Next", ArmPose(30))
                                    .Transition("Attack", "Loop")
                                    .ExitTime(1)
                                    .Transition("Loop", "Next")
                                    .ExitTime(0.5f)
                                    .WhenTrue("go")
                                    .Build());
    Run(0.25f, 3);
    EXPECT_TRUE(animator.IsInState("Attack"));
    Run(0.25f);
    EXPECT_TRUE(animator.IsInState("Loop"));

    // In a loop the exit time comes round once per loop: a condition that comes true after
    // it was passed waits for the next loop.
    Run(0.25f, 3);
    // Loop now stands at 0.75, having passed its exit time of 0.5 with go still false. The next
    // chance is at 1.5: two steps reach 1.25 and change nothing, the third arrives there with the
    // condition true.
    animator.SetBool("go", true);
    Run(0.25f, 2);
    EXPECT_TRUE(animator.IsInState("Loop"));
    EXPECT_FLOAT_EQ(animator.GetNormalizedTime(), 1.25f);
    Run(0.25f);
    EXPECT_TRUE(animator.IsInState("Next"));
}

// The parameter is the weight between the two clips. At 0.5 the arm is halfway from 0 to 80, which
// is 40, and the body halfway from 0 to 2, which is 1. Values outside 0 to 1 count as the nearer
// end, so -1 gives the first pose and 3 the second.
TEST_F(AnimatorTest, BlendStateMixesTwoPosesByItsParameter) {
    auto pose = [](const char* name, float arm, float bodyY) {
        return AnimationClip::Make(name, 1, true,
                                   {Track::Rotation("body/armL", {{0, {arm, 0, 0}}}),
                                    Track::Position("body", {{0, {0, bodyY, 0}}})});
    };
    Animator& animator =
        Figure(AnimatorControllerBuilder("c")
                   .Float("Rich")
                   .BlendState("Running", "Rich", pose("poor", 0, 0), pose("rich", 80, 2))
                   .Build());
    const struct {
        float rich;
        float arm;
        float bodyY;
    } cases[] = {{0, 0, 0}, {0.5f, 40, 1}, {1, 80, 2}, {-1, 0, 0}, {3, 80, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rich);
        animator.SetFloat("Rich", c.rich);
        Run(0.1f);
        EXPECT_TRUE(ArmAt(animator.gameObject(), c.arm));
        EXPECT_NEAR(animator.transform().Find("body")->localPosition().y, c.bodyY, 1e-5f);
    }
}

TEST_F(AnimatorTest, CrossFadeBlendsFromThePoseShownToTheNewState) {
    Animator& animator = Figure(AnimatorControllerBuilder("c")
                                    .Trigger("Go")
                                    .State("A", ArmPose(0, 1, true))
                                    .State("B", ArmPose(90, 1, true))
                                    .Transition("A", "B")
                                    .WhenTrigger("Go")
                                    .Duration(0.5f)
                                    .Build());
    Run(0.25f);
    animator.SetTrigger("Go");
    Run(0.25f);
    EXPECT_TRUE(animator.IsInState("B"));
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_TRUE(ArmAt(animator.gameObject(), 0));
    Run(0.25f);
    EXPECT_TRUE(ArmAt(animator.gameObject(), 45));
    Run(0.25f);
    EXPECT_TRUE(ArmAt(animator.gameObject(), 90));
    EXPECT_FALSE(animator.IsInTransition());
}

// The rest pose is what the figure had before it was first animated, not zero. That is why the arm
// is turned to 7 degrees ahead of the first update: it goes to 30 in the state that keys it and
// back to 7 in the one that does not.
TEST_F(AnimatorTest, PartsAStateDoesNotKeyGoBackToRest) {
    Animator& animator =
        Figure(AnimatorControllerBuilder("c")
                   .State("Arm", ArmPose(30))
                   .State("Body", AnimationClip::Make("bob", 1, false,
                                                      {Track::Position("body", {{0, {0, 1, 0}}})}))
                   .Build());
    Arm(animator.gameObject()).SetLocalEulerAngles({7, 0, 0});
    Run(0.1f);
    EXPECT_TRUE(ArmAt(animator.gameObject(), 30));
    animator.Play("Body");
    Run(0.1f);
    EXPECT_TRUE(ArmAt(animator.gameObject(), 7));
}

// An unchanged changeStamp shows that the transform was not written, which an equal position alone
// could not show. The body's two keys are equal, so it needs no write while the loop runs, yet the
// animator must still notice when something else moves it.
TEST_F(AnimatorTest, ALoopingStateLeavesItsSteadyPartsAloneUntilMoved) {
    // The arm swings; the body is keyed at one height throughout.
    Animator& animator = Figure(
        AnimatorControllerBuilder("c")
            .State("Walk", AnimationClip::Make(
                               "walk", 1, true,
                               {Track::Rotation("body/armL", {{0, {-30, 0, 0}}, {1, {30, 0, 0}}}),
                                Track::Position("body", {{0, {0, 1, 0}}, {1, {0, 1, 0}}})}))
            .Build());
    SceneObject& figure = animator.gameObject();
    Transform& body = *figure.transform().Find("body");
    Run(0.1f, 3);
    const uint64_t bodyStamp = body.changeStamp();
    const uint64_t armStamp = Arm(figure).changeStamp();
    Run(0.1f, 3);
    EXPECT_EQ(body.changeStamp(), bodyStamp);
    EXPECT_NE(Arm(figure).changeStamp(), armStamp);

    body.SetLocalPosition({5, 5, 5});
    Run(0.1f);
    EXPECT_EQ(body.localPosition(), Vector3(0, 1, 0));
}

// In a blend a part is steady only while both clips hold it still and the weight stays the same.
// Heights 1 and 3 give 2 at weight 0.5 and 2.5 at 0.75, so a new weight has to cause a new write
// even though neither clip moves the body.
TEST_F(AnimatorTest, ABlendLeavesThePartsBothPosesHoldAloneUntilMovedOrReweighted) {
    // The arm swings in one pose; the body is held at one height in each.
    auto pose = [](const char* name, float swing, float bodyY) {
        return AnimationClip::Make(
            name, 1, true,
            {Track::Rotation("body/armL", {{0, {-swing, 0, 0}}, {1, {swing, 0, 0}}}),
             Track::Position("body", {{0, {0, bodyY, 0}}})});
    };
    Animator& animator =
        Figure(AnimatorControllerBuilder("c")
                   .Float("Rich")
                   .BlendState("Running", "Rich", pose("poor", 0, 1), pose("rich", 30, 3))
                   .Build());
    Transform& body = *animator.transform().Find("body");
    animator.SetFloat("Rich", 0.5f);
    Run(0.1f, 3);
    EXPECT_NEAR(body.localPosition().y, 2, 1e-5f);
    const uint64_t bodyStamp = body.changeStamp();
    const uint64_t armStamp = Arm(animator.gameObject()).changeStamp();
    Run(0.1f, 3);
    EXPECT_EQ(body.changeStamp(), bodyStamp);
    EXPECT_NE(Arm(animator.gameObject()).changeStamp(), armStamp);

    body.SetLocalPosition({5, 5, 5});
    Run(0.1f);
    EXPECT_NEAR(body.localPosition().y, 2, 1e-5f);
    animator.SetFloat("Rich", 0.75f);
    Run(0.1f);
    EXPECT_NEAR(body.localPosition().y, 2.5f, 1e-5f);
    // A part found anew mixes from its own rest.
    scene.Destroy(&body.gameObject());
    // One update runs while the body is gone. The new object is then found by its name and gets
    // the mixed height of 2.5, the weight being still 0.75.
    Run(0.1f);
    SceneObject& newBody = scene.CreateObject("body", &animator.gameObject());
    Run(0.1f);
    EXPECT_NEAR(newBody.transform().localPosition().y, 2.5f, 1e-5f);
}

TEST_F(AnimatorTest, AFinishedStateHoldsItsEndPoseWithoutRewritingIt) {
    Animator& animator =
        Figure(AnimatorControllerBuilder("c").State("Fall", ArmSwing(0, 40)).Build());
    SceneObject& figure = animator.gameObject();
    Run(0.1f, 12);
    // Asserted, because the stamp taken below means nothing unless the arm has already come to
    // rest at the end of its swing.
    ASSERT_TRUE(ArmAt(figure, 40));
    // Lying still costs the arm no change, so nothing that follows its placement works again.
    const uint64_t stamp = Arm(figure).changeStamp();
    Run(0.1f, 3);
    EXPECT_EQ(Arm(figure).changeStamp(), stamp);

    // Moved by someone else, the part is put back into the held pose.
    Arm(figure).SetLocalEulerAngles({7, 0, 0});
    Run(0.1f);
    EXPECT_TRUE(ArmAt(figure, 40));
    // So is a new part in place of a destroyed one.
    scene.Destroy(&Arm(figure).gameObject());
    Run(0.1f);
    SceneObject& newArm = scene.CreateObject("armL", scene.FindByName("body"));
    Run(0.1f);
    EXPECT_TRUE(
        SameRotation(newArm.transform().localRotation(), Quaternion::Euler(40, 0, 0), 0.05f));
}

// Parts are named by their path from the figure. There is no armR at first, and three updates log
// that once. The part is still looked for afterwards, so an armR created later is picked up and
// turned to its 50 degrees.
TEST_F(AnimatorTest, LostAndMissingPartsAreFoundAgainByPath) {
    ScopedLogCapture log;
    Animator& animator = Figure(
        AnimatorControllerBuilder("c")
            .State("S", AnimationClip::Make("both", 1, true,
                                            {Track::Rotation("body/armL", {{0, {30, 0, 0}}}),
                                             Track::Rotation("body/armR", {{0, {50, 0, 0}}})}))
            .Build());
    SceneObject& figure = animator.gameObject();
    SceneObject& body = *scene.FindByName("body");
    Run(0.1f, 3);
    EXPECT_EQ(log->Count("animated part 'body/armR' not found below 'figure'"), 1);

    // An outfit swap: the old arm goes and a new one of the same name takes its place.
    scene.Destroy(&Arm(figure).gameObject());
    // No update runs between losing the old arm and getting the new one, so the animator has to
    // drop the first and find the second in the same step.
    SceneObject& newArm = scene.CreateObject("armL", &body);
    SceneObject& armR = scene.CreateObject("armR", &body);
    Run(0.1f);
    EXPECT_TRUE(
        SameRotation(newArm.transform().localRotation(), Quaternion::Euler(30, 0, 0), 0.05f));
    EXPECT_TRUE(SameRotation(armR.transform().localRotation(), Quaternion::Euler(50, 0, 0), 0.05f));
}

// Two seconds pass both events twice. Boom has lost its receiver and is logged at its first pass
// but not its second. Hit is heard both times, and the total of one line shows that it is not
// reported as well.
TEST_F(AnimatorTest, AnEventNobodyReceivesIsLoggedOncePerAnimator) {
    ScopedLogCapture log;
    auto controller = AnimatorControllerBuilder("c")
                          .State("S", ArmSwing(0, 90, 1, true))
                          .Event(0.5f, "Boom")
                          .Event(0.6f, "Hit")
                          .Build();
    Animator& animator = Figure(controller);
    // A receiver that is gone counts as none, and is never called.
    Receiver& gone = animator.gameObject().AddComponent<Receiver>();
    animator.RegisterEvent("Boom", gone, &Receiver::Hit);
    scene.Destroy(&gone);
    Run(0.25f, 8);
    EXPECT_EQ(log->Count("animation event 'Boom' has no receiver on 'figure'"), 1);
    EXPECT_EQ(log->CountContaining("has no receiver"), 1);
    EXPECT_EQ(ReceiverOf(animator).hits, 2);
}

// One event, two receivers on two figures, each can do harm to the other's animator.
TEST_F(AnimatorTest, HandlersMayDestroyOrCreateAnimatorsMidUpdate) {
    auto controller =
        AnimatorControllerBuilder("c").State("S", ArmSwing(0, 90, 1, true)).Event(0, "Hit").Build();
    Animator& first = Figure(controller, "first");
    Animator& second = Figure(controller, "second");
    Animator& third = Figure(controller, "third");
    // Registered on the first animator, living on the second figure.
    Receiver& late = second.gameObject().AddComponent<Receiver>();
    // It comes after first's own receiver for the same event, so it is next in line when that
    // handler destroys the animator. Its figure survives, which keeps its count readable; 0 shows
    // that the calls stopped with the animator.
    first.RegisterEvent("Hit", late, &Receiver::Hit);
    // The handler removes the animator being updated and one more, and adds a new one, so the set
    // of animators both shrinks and grows while the system is walking it.
    ReceiverOf(first).onHit = [&] {
        scene.Destroy(&first.gameObject());
        scene.Destroy(&third.gameObject());
        Figure(controller, "newcomer");
    };
    Run(0.25f);
    EXPECT_EQ(late.hits, 0);
    EXPECT_EQ(ReceiverOf(second).hits, 1);
    EXPECT_TRUE(ArmAt(second.gameObject(), 22.5f));
    EXPECT_EQ(system.animatorCount(), 2u);
    // One more second gives the newcomer its event on entry and again at the wrap.
    Run(0.25f, 4);
    EXPECT_EQ(ReceiverOf(*scene.FindByName("newcomer")->GetComponent<Animator>()).hits, 2);
}

// A load asked for by a handler frees the whole scene at the frame's load point, after the
// running update.
TEST_F(AnimatorTest, AHandlerMayFreeTheWholeSceneAtOnce) {
    auto controller =
        AnimatorControllerBuilder("c").State("S", ArmSwing(0, 90, 1, true)).Event(0, "Hit").Build();
    // Index 0 builds an empty scene, so an object count of 0 after the load means that the old
    // figures are gone and nothing has taken their place.
    engine.scenes().SetBuildList({[](Scene&) {}});
    Animator& first = Figure(controller, "first");
    Figure(controller, "second");
    ReceiverOf(first).onHit = [this] { engine.LoadNow(0); };
    Run(0.25f);
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_EQ(system.animatorCount(), 0u);
    Run(0.25f);
}

// One update of a full second crosses Hit at 0.5 and Late at 0.75 and also finds the transition to
// Recover open, since tired starts true. What the handler of Hit does decides how much of that
// still happens.
TEST_F(AnimatorTest, AHandlerThatPlaysOrDisablesCutsTheUpdateShort) {
    auto controller = AnimatorControllerBuilder("c")
                          .Bool("tired", true)
                          .State("Attack", ArmSwing(0, 90, 1))
                          .Event(0.5f, "Hit")
                          .Event(0.75f, "Late")
                          .State("Idle", ArmPose(5))
                          .State("Recover", ArmPose(50))
                          .Transition("Attack", "Recover")
                          .WhenTrue("tired")
                          .Build();
    // Two receivers per figure: the one from Figure runs onHit, the second listens to Late and,
    // after the first, to Hit. A count of 1 on the second therefore means Hit alone, and 2 would
    // mean Late too. The arm starts at 1 degree, so a pose that was not written can be told from
    // the controller's poses.
    auto figure = [&](const char* name, std::function<void(Animator&)> onHit) -> Animator& {
        Animator& animator = Figure(controller, name);
        Receiver& late = animator.gameObject().AddComponent<Receiver>();
        animator.RegisterEvent("Late", late, &Receiver::Hit);
        animator.RegisterEvent("Hit", late, &Receiver::Hit);
        ReceiverOf(animator).onHit = [&animator, onHit] { onHit(animator); };
        Arm(animator.gameObject()).SetLocalEulerAngles({1, 0, 0});
        return animator;
    };
    // Play: the old state's later events and its transitions are over.
    Animator& plays = figure("plays", [](Animator& a) { a.Play("Idle"); });
    // Disabled: the other receivers of the event, the transitions and the pose are skipped.
    Animator& disables = figure("disables", [](Animator& a) { a.SetEnabled(false); });
    // Off and on again: it joins the walk again at its end, but is not advanced twice.
    Animator& toggles = figure("toggles", [](Animator& a) {
        a.SetEnabled(false);
        a.SetEnabled(true);
    });
    Run(1.f);
    // Taken out and put back during its own event, this animator still gets its transition. The
    // time of 0 shows that rejoining did not advance it again, which would have added a full
    // second to the new state.
    EXPECT_TRUE(toggles.IsInState("Recover"));
    EXPECT_FLOAT_EQ(toggles.GetNormalizedTime(), 0.f);

    std::vector<Receiver*> receivers;
    plays.gameObject().GetComponents(receivers);
    EXPECT_EQ(receivers[0]->hits, 1);
    // The other receiver of "Hit" still hears it; "Late" never comes.
    EXPECT_EQ(receivers[1]->hits, 1);
    // Although tired is true, Idle is kept, because that transition starts from Attack. The pose
    // shown at the end of the update is already Idle's 5 degrees.
    EXPECT_TRUE(plays.IsInState("Idle"));
    EXPECT_TRUE(ArmAt(plays.gameObject(), 5));

    receivers.clear();
    disables.gameObject().GetComponents(receivers);
    EXPECT_EQ(receivers[0]->hits, 1);
    EXPECT_EQ(receivers[1]->hits, 0);
    // Disabling ends the work at that point: Recover is not entered and the arm keeps the 1 degree
    // it was given by hand.
    EXPECT_TRUE(disables.IsInState("Attack"));
    EXPECT_TRUE(ArmAt(disables.gameObject(), 1));
}

// A disabled animator is off the system's list, so eight frames add no time, events or pose. Its
// parameters can still be set, and a trigger waits: the first update after enabling takes it and
// shows the pose of A.
TEST_F(AnimatorTest, ADisabledAnimatorDoesNothing) {
    Animator& animator = Figure(AnimatorControllerBuilder("c")
                                    .Trigger("Go")
                                    .State("Idle", ArmSwing(0, 90, 1, true))
                                    .Event(0.5f, "Hit")
                                    .State("A", ArmPose(60))
                                    .Transition("Idle", "A")
                                    .WhenTrigger("Go")
                                    .Build());
    animator.SetEnabled(false);
    Arm(animator.gameObject()).SetLocalEulerAngles({5, 0, 0});
    animator.SetTrigger("Go");
    Run(0.25f, 8);
    EXPECT_EQ(system.animatorCount(), 0u);
    EXPECT_EQ(ReceiverOf(animator).hits, 0);
    EXPECT_TRUE(animator.IsInState("Idle"));
    EXPECT_FLOAT_EQ(animator.GetNormalizedTime(), 0.f);
    EXPECT_TRUE(ArmAt(animator.gameObject(), 5));
    EXPECT_TRUE(animator.IsTriggerSet("Go"));

    animator.SetEnabled(true);
    Run(0.25f);
    EXPECT_TRUE(animator.IsInState("A"));
    EXPECT_TRUE(ArmAt(animator.gameObject(), 60));
}

// Near 1e30 neighbouring floats lie some 7.6e22 apart, so nothing is left of the position within a
// half-second loop. No particular angle can be expected, just a finite one. The ordinary step
// afterwards checks that the huge time has not spoiled the updates that follow.
TEST_F(AnimatorTest, AnAbsurdFrameTimeLeavesPosesFinite) {
    Animator& animator = Figure(AnimatorControllerBuilder("c")
                                    .State("S", ArmSwing(0, 90, 0.5f, true))
                                    .Event(0.5f, "Hit")
                                    .Build());
    SceneObject& prop = MakeFigure("prop");
    prop.AddComponent<ClipPlayer>(ArmSwing(0, 90, 0.5f, true), true);
    Run(1e30f);
    Run(0.25f);
    for (SceneObject* figure : {&animator.gameObject(), &prop}) {
        const Quaternion q = Arm(*figure).localRotation();
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.w)) << figure->name();
    }
}

// A parameter is looked up by name and type together: Rich exists, but as a float, so SetBool does
// not find it and leaves the 0.25 alone. Asking twice logs once.
TEST_F(AnimatorTest, ParametersOfUnknownNameOrTypeAreLoggedOnce) {
    ScopedLogCapture log;
    Animator& animator = Figure(AnimatorControllerBuilder("c")
                                    .Float("Rich", 0.25f)
                                    .Int("Mode", 3)
                                    .State("S", nullptr)
                                    .Build());
    EXPECT_FLOAT_EQ(animator.GetFloat("Rich"), 0.25f);
    EXPECT_EQ(animator.GetInteger("Mode"), 3);
    animator.SetBool("Rich", true);
    animator.SetBool("Rich", true);
    animator.SetFloat("Speed", 1);
    EXPECT_FLOAT_EQ(animator.GetFloat("Rich"), 0.25f);
    EXPECT_EQ(log->Count("animator on 'figure' has no bool parameter 'Rich'"), 1);
    EXPECT_EQ(log->Count("animator on 'figure' has no float parameter 'Speed'"), 1);
}

// A row changes one parameter and tells whether that opens a way out of Idle. The float comparison
// is strict: 0.1 against a threshold of 0.1 does not move, while 0.2 does.
TEST_F(AnimatorTest, ConditionsCompareParameters) {
    const struct {
        const char* what;
        std::function<void(Animator&)> set;
        bool moves;
    } cases[] = {
        {"float above", [](Animator& a) { a.SetFloat("Speed", 0.2f); }, true},
        {"float at the threshold", [](Animator& a) { a.SetFloat("Speed", 0.1f); }, false},
        {"int equal", [](Animator& a) { a.SetInteger("Mode", 2); }, true},
        {"int other", [](Animator& a) { a.SetInteger("Mode", 1); }, false},
        {"bool false", [](Animator& a) { a.SetBool("bad", false); }, true},
        {"bool as it was", [](Animator& a) { a.SetBool("bad", true); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Animator& animator = Figure(AnimatorControllerBuilder("c")
                                        .Float("Speed")
                                        .Int("Mode")
                                        .Bool("bad", true)
                                        .State("Idle", nullptr)
                                        .State("Fast", nullptr)
                                        .State("Two", nullptr)
                                        .State("Good", nullptr)
                                        .Transition("Idle", "Fast")
                                        .WhenGreater("Speed", 0.1f)
                                        .Transition("Idle", "Two")
                                        .WhenEquals("Mode", 2)
                                        .Transition("Idle", "Good")
                                        .WhenFalse("bad")
                                        .Build());
        // A while with nothing to take first: the change alone must get it moving.
        Run(0.1f);
        // Asserted, since a figure that had already left Idle would let the rows that expect a
        // move pass for the wrong reason.
        ASSERT_TRUE(animator.IsInState("Idle"));
        c.set(animator);
        Run(0.1f);
        EXPECT_EQ(!animator.IsInState("Idle"), c.moves);
        scene.Destroy(&animator.gameObject());
    }
}

// The count is read straight after each change, with no frame between, so joining and leaving take
// effect at once.
TEST_F(AnimatorTest, JoinsTheSystemWhileActiveAndEnabled) {
    Animator& animator = Figure(AnimatorControllerBuilder("c").State("S", nullptr).Build());
    EXPECT_EQ(system.animatorCount(), 1u);
    animator.gameObject().SetActive(false);
    EXPECT_EQ(system.animatorCount(), 0u);
    animator.gameObject().SetActive(true);
    EXPECT_EQ(system.animatorCount(), 1u);
    scene.Destroy(&animator.gameObject());
    EXPECT_EQ(system.animatorCount(), 0u);

    // One made before any system is taken in by the system made later.
    ScopedLogCapture log;
    Engine other;
    other.scene().CreateObject("early").AddComponent<Animator>();
    AnimatorSystem late(other);
    EXPECT_EQ(late.animatorCount(), 1u);
}

}  // namespace
