#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/detail/PoseTargets.h"

namespace engine {

enum class AnimatorParameterType : uint8_t { Float, Bool, Trigger, Int };
// "float", "bool", "trigger" or "int", for messages.
const char* ParameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// A clip and where each of its tracks lands in the controller's table of parts.
struct AnimatorMotion {
    std::shared_ptr<const AnimationClip> clip;
    std::vector<uint16_t> trackBindings;
    // Seconds one pass takes: the clip's length, at least a millisecond so that time always
    // moves on, and one second without a clip.
    float duration = 1;
    // The parts with a channel the controller moves that this clip leaves alone (every part,
    // without a clip): while the motion plays, those are put back to their rest placement.
    std::vector<uint16_t> restParts;
    // Per part, 1 where every channel the controller moves is left at rest or keyed at one
    // value throughout: played unmixed, the motion gives that part the same pose each update.
    std::vector<uint8_t> steadyParts;
    // Per part, which of the channels the controller moves change over the clip: bit 1 the
    // rotation, bit 2 the position. Those it leaves at rest or keys at one value are clear.
    std::vector<uint8_t> movingChannels;
};

// An operation called by name when the state's normalised time passes `time` (0..1).
struct AnimatorEvent {
    float time = 0;
    std::string name;
};

struct AnimatorState {
    std::string name;
    // A blend state mixes `motion` and `blendMotion` by the float parameter `blendParameter`:
    // all of the first at blendMin or below, all of the second at blendMax or above.
    AnimatorMotion motion;
    AnimatorMotion blendMotion;
    int blendParameter = -1;
    float blendMin = 0;
    float blendMax = 1;
    float speed = 1;
    // A float parameter the speed is multiplied by, or -1.
    int speedParameter = -1;
    // Taken from the (first) clip. A state without a clip stands still for one second.
    bool loop = false;
    // In time order.
    std::vector<AnimatorEvent> events;
    // Indices into the controller's transitions that can leave this state, from-any-state ones
    // included, in declaration order: the order they are tried in.
    std::vector<uint16_t> transitions;
    // A blend's channels (of those the controller moves) by what the mix does with them: the
    // ones either motion changes over time, mixed at every update, and the ones both hold
    // still, which mix to the same value for as long as the weight stands. steadyBlendParts is
    // 1 for a part with only channels of the second kind.
    std::vector<uint16_t> mixedRotations;
    std::vector<uint16_t> mixedPositions;
    std::vector<uint16_t> stillRotations;
    std::vector<uint16_t> stillPositions;
    std::vector<uint8_t> steadyBlendParts;

    bool isBlend() const { return blendParameter >= 0; }
};

enum class AnimatorConditionMode : uint8_t { Greater, Less, True, False, Trigger, Equals };

struct AnimatorCondition {
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::True;
    float threshold = 0;
    int value = 0;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    // Normalised time of the source state the transition waits for, or < 0 for none. In a
    // looping state an exit time below 1 is met once per loop, as the time passes it.
    float exitTime = -1;
    // Seconds of cross-fade; 0 cuts.
    float duration = 0;
    // A from-any-state transition skips the state it would go to while in it, unless this is
    // set (then it restarts the state each time its conditions hold).
    bool canTransitionToSelf = false;
};

// States, parameters and transitions of a figure's animation, shared by every animator that
// plays it and never changed after it is built (see AnimatorControllerBuilder).
class AnimatorController {
  public:
    const std::string& name() const { return name_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    // -1 only for a controller without states.
    int defaultState() const { return defaultState_; }
    // Every part any clip of the controller moves.
    const std::vector<detail::PartBinding>& bindings() const { return bindings_; }

    // -1 when there is none of that name.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

  private:
    friend class AnimatorControllerBuilder;

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    int defaultState_ = -1;
    std::vector<detail::PartBinding> bindings_;
};

}  // namespace engine
