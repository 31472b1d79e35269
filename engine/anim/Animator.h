#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/detail/PoseTargets.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class AnimatorSystem;

// Plays a controller's state machine on the object it sits on and the parts below it,
// advanced by the AnimatorSystem after the physics steps. Each update, in this order: the
// current state's time moves on; events passed on the way fire; the transitions that can leave
// the state are tried in declaration order and the first whose exit time and conditions hold
// is taken (one per update; the trigger parameters it tests are consumed); the pose is written.
//
// Events fire once per pass over their time: once per play of a non-looping state, once per
// loop of a looping one, and once per loop crossed when one long update crosses several (at
// most 64 loops' worth; a longer stall drops the oldest). A state entered at time 0 fires its
// events at 0 in its first update. A state's events fire only while it is the current one, so
// a state being faded out fires none. Handlers may destroy the object, disable the animator,
// set parameters, Play, or swap the controller: whatever stops the animator ends its update
// for the frame, and a Play ends the old state's events.
//
// A cross-fade blends from the pose as it stood when the transition was taken, so an
// interrupted fade does not jump. A part that a state does not key is put back to its rest
// placement (as found when the animator first bound to it). A disabled animator, or one on an
// inactive object, does nothing at all.
class Animator final : public Component {
  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    ~Animator() override;

    // Starts over in the default state with every parameter at its default.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // An unknown name, or one of another type, is logged once per animator and name and
    // changes nothing; getters then answer 0 / false.
    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    // Stays set until a transition that tests it is taken, or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool IsTriggerSet(std::string_view name) const;

    // Jumps to the state at time 0 without a fade, also when it is the current one. An unknown
    // state is logged once and changes nothing.
    void Play(std::string_view state);
    // Empty without a controller.
    const std::string& GetCurrentStateName() const;
    bool IsInState(std::string_view state) const;
    // Passes of the current state so far: 0.5 halfway through the first, 2.25 a quarter into
    // the third loop; a non-looping state goes on counting past 1 while it holds its end pose.
    float GetNormalizedTime() const { return static_cast<float>(time_); }
    bool IsInTransition() const { return fading_; }

    // Scales every state's time and cross-fades; below 0 counts as 0.
    float speed() const { return speed_; }
    void SetSpeed(float speed);

    // Calls handler when an event of that name fires, for as long as owner lives: handlers of
    // a destroyed owner are dropped, never called. Several handlers of one name run in the
    // order registered. An event that no live handler receives is logged once per animator
    // and name.
    void RegisterEvent(std::string_view name, Component& owner, std::function<void()> handler);
    // animator.RegisterEvent("AttackFinish", *this, &ForAnimationEvent::AttackFinish)
    template <class C>
    void RegisterEvent(std::string_view name, C& owner, void (C::*method)());
    void UnregisterEvents(const Component& owner);

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    friend class AnimatorSystem;

    enum class Flow : uint8_t { Continue, StateChanged, Stop };
    struct Value {
        float f = 0;
        int i = 0;
    };
    struct Handler {
        std::string name;
        Ref<Component> owner;
        std::function<void()> fn;
    };

    void Advance(float dt);
    void Bind();
    void Enter(int state, float fade);
    Flow FireEvents(const AnimatorState& state, double prev, bool fresh);
    bool Dispatch(const std::string& name);
    void TryTransitions(const AnimatorState& state, double prev, bool fresh);
    bool ConditionsHold(const AnimatorTransition& transition) const;
    // Gives a parameter its value; a change means transitions must be tried again.
    void Assign(float& slot, float value);
    void Assign(int& slot, int value);
    float BlendWeight(const AnimatorState& state) const;
    double Rate(const AnimatorState& state) const;
    void SamplePose();
    int ParameterIndex(std::string_view name, AnimatorParameterType type) const;
    Value* Find(std::string_view name, AnimatorParameterType type);
    const Value* Find(std::string_view name, AnimatorParameterType type) const;
    // True the first time a kind and name come up.
    bool FirstWarning(char kind, std::string_view name) const;
    void DropDeadHandlers();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    int state_ = -1;
    double time_ = 0;
    // Just entered: the first update includes time 0 itself.
    bool fresh_ = true;
    bool fading_ = false;
    bool bound_ = false;
    // The parts hold the current state's end pose as sampled for this entry of it; while
    // nobody moves them, the sampling and writing are skipped.
    bool held_ = false;
    float fadeDuration_ = 0;
    float fadeElapsed_ = 0;
    float speed_ = 1;
    // The last try of the current state's transitions took none, none of them waits for an
    // exit time, and no parameter has changed since: trying again would take none either.
    bool transitionsQuiet_ = false;
    // Counted up by every state entry and controller change, so an event handler's effect can
    // be seen without remembering anything else.
    uint32_t stateEpoch_ = 0;
    uint32_t controllerEpoch_ = 0;
    detail::PoseTargets targets_;
    std::vector<detail::PoseValue> pose_;
    std::vector<detail::PoseValue> fadeFrom_;
    std::vector<detail::PoseValue> blendScratch_;
    // The motion whose rest parts pose_ (blendScratch_) still holds at rest since it laid
    // them, so they need not be laid again each update. Forgotten when a blend or a fade
    // mixes into the pose, when a part is looked for (its rest may be new), and on binding.
    const AnimatorMotion* restIn_ = nullptr;
    const AnimatorMotion* scratchRestIn_ = nullptr;
    // The last SamplePose gave the current motion's steady parts what the Write before it did:
    // the same motion, unmixed, both times.
    bool steady_ = false;
    // The mixed values of a blend state's still channels (see AnimatorState), as worked out
    // for state keptState_ at weight keptWeight_ (-1: none). Their inputs are rest placements
    // and held keys, so they stand until a part is found anew or the animator binds again.
    std::vector<detail::PoseValue> blendKept_;
    int keptState_ = -1;
    float keptWeight_ = 0;
    // The last Write gave the still parts the values in blendKept_.
    bool wroteKept_ = false;
    // The parts SamplePose tells Write it may leave alone while unmoved, or null.
    const uint8_t* steadyWrite_ = nullptr;
    // Heap cells so that a handler registering another while it runs moves nothing.
    std::vector<std::unique_ptr<Handler>> handlers_;
    int dispatching_ = 0;
    mutable std::vector<std::pair<char, std::string>> warned_;
    AnimatorSystem* system_ = nullptr;
    int systemSlot_ = -1;
    uint32_t advancedFrame_ = 0;
};

template <class C>
void Animator::RegisterEvent(std::string_view name, C& owner, void (C::*method)()) {
    static_assert(std::is_base_of_v<Component, C>, "event receivers are components");
    RegisterEvent(name, static_cast<Component&>(owner), [target = Ref<C>(&owner), method] {
        if (C* c = target.get())
            (c->*method)();
    });
}

}  // namespace engine
