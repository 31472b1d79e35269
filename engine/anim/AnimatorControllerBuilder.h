#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace engine {

// Writes a controller the way content reads it:
//
//   AnimatorControllerBuilder("Runner")
//       .Float("Rich").Bool("bad").Trigger("Win")
//       .BlendState("Running", "Rich", poorRun, richRun)
//       .State("Zombie Attack_3", attack).Event(0.95f, "AttackFinish")
//       .State("Dying", dying).Event(1, "Daying")
//       .Transition("Zombie Attack_3", "Running").ExitTime(1).Duration(0.15f)
//       .FromAnyState("Dance").WhenTrigger("Win").Duration(0.2f)
//       .Build();
//
// Speed, SpeedParameter and Event apply to the state added last; the When* conditions,
// ExitTime, Duration and CanTransitionToSelf to the transition added last. Names are matched
// when Build runs, so a transition may name a state declared after it. Build never fails: a
// mistake (an unknown name, a parameter of the wrong type, a duplicate) is logged with the
// controller's name and the faulty part is left out.
class AnimatorControllerBuilder {
  public:
    explicit AnimatorControllerBuilder(std::string name);

    AnimatorControllerBuilder& Float(std::string name, float value = 0);
    AnimatorControllerBuilder& Bool(std::string name, bool value = false);
    AnimatorControllerBuilder& Int(std::string name, int value = 0);
    AnimatorControllerBuilder& Trigger(std::string name);

    // The first state is the default one unless DefaultState names another. A null clip makes
    // a state that stands still for one second.
    AnimatorControllerBuilder& State(std::string name, std::shared_ptr<const AnimationClip> clip);
    // Pose a at `parameter` <= min, pose b at >= max, the mix in between; both clips play at
    // the same normalised time, and the state loops if a does.
    AnimatorControllerBuilder& BlendState(std::string name, std::string parameter,
                                          std::shared_ptr<const AnimationClip> a,
                                          std::shared_ptr<const AnimationClip> b, float min = 0,
                                          float max = 1);
    AnimatorControllerBuilder& Speed(float multiplier);
    AnimatorControllerBuilder& SpeedParameter(std::string floatParameter);
    AnimatorControllerBuilder& Event(float normalizedTime, std::string operation);
    AnimatorControllerBuilder& DefaultState(std::string name);

    AnimatorControllerBuilder& Transition(std::string from, std::string to);
    AnimatorControllerBuilder& FromAnyState(std::string to);
    AnimatorControllerBuilder& WhenGreater(std::string parameter, float threshold);
    AnimatorControllerBuilder& WhenLess(std::string parameter, float threshold);
    AnimatorControllerBuilder& WhenTrue(std::string boolParameter);
    AnimatorControllerBuilder& WhenFalse(std::string boolParameter);
    AnimatorControllerBuilder& WhenTrigger(std::string triggerParameter);
    AnimatorControllerBuilder& WhenEquals(std::string intParameter, int value);
    AnimatorControllerBuilder& ExitTime(float normalizedTime);
    AnimatorControllerBuilder& Duration(float seconds);
    AnimatorControllerBuilder& CanTransitionToSelf(bool allow = true);

    std::shared_ptr<const AnimatorController> Build() const;

  private:
    struct PendingState {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        std::shared_ptr<const AnimationClip> blendClip;
        std::string blendParameter;
        float blendMin = 0;
        float blendMax = 1;
        bool blend = false;
        float speed = 1;
        std::string speedParameter;
        std::vector<AnimatorEvent> events;
    };
    struct PendingCondition {
        std::string parameter;
        AnimatorConditionMode mode;
        float threshold = 0;
        int value = 0;
    };
    struct PendingTransition {
        std::string from;
        bool fromAny = false;
        std::string to;
        std::vector<PendingCondition> conditions;
        float exitTime = -1;
        float duration = 0;
        bool canTransitionToSelf = false;
    };

    void Problem(const std::string& text) const;
    PendingState* LastState(const char* what);
    PendingTransition* LastTransition(const char* what);
    AnimatorControllerBuilder& Parameter(AnimatorParameter parameter);
    AnimatorControllerBuilder& Condition(PendingCondition condition);

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<PendingState> states_;
    std::vector<PendingTransition> transitions_;
    std::string defaultState_;
};

}  // namespace engine
