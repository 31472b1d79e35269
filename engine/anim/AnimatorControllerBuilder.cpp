/*
 * Collects a controller description through chained calls and turns it into a finished
 * AnimatorController. The chained calls only append to pending lists that hold names, and calls
 * that refine a state or transition change the entry added last, so their order matters. Build
 * then resolves the names to indexes in a fixed order: parameters, states with their clips, the
 * per-part plans, the default state, and last the transitions. Mistakes go through Problem to the
 * log and building carries on.
 */
#include "engine/anim/AnimatorControllerBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/services/Log.h"

namespace engine {

namespace {

// Lower bound, in seconds, for the duration of a motion that has a clip. A clip of length 0 counts
// as lasting 0.001 s, so the duration does not become zero.
constexpr float kMinDuration = 1e-3f;

// Tells whether a condition of this mode can test a parameter of this type. Build drops a
// transition when the answer is no. Greater and Less take floats and ints, but Equals takes ints
// only, so a float cannot be tested for equality.
bool Accepts(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
            return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case AnimatorConditionMode::True:
        case AnimatorConditionMode::False:
            return type == AnimatorParameterType::Bool;
        case AnimatorConditionMode::Trigger:
            return type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::Equals:
            return type == AnimatorParameterType::Int;
    }
    // Reached only by a mode that no case names; such a condition fits no parameter.
    return false;
}

// Adds the clip's parts to the table shared by the whole controller and records which entry each
// track drives. With a null clip the table is untouched, the track bindings stay empty and the
// duration keeps the default of AnimatorMotion.
AnimatorMotion MakeMotion(std::shared_ptr<const AnimationClip> clip,
                          std::vector<detail::PartBinding>& bindings) {
    AnimatorMotion motion;
    if (clip != nullptr) {
        detail::CollectBindings(*clip, bindings, motion.trackBindings);
        motion.duration = std::max(clip->duration(), kMinDuration);
    }
    // Moved last, because the lines above still read the clip.
    motion.clip = std::move(clip);
    return motion;
}

// Fills in which parts the motion leaves at rest and which it gives the same pose throughout.
void PlanParts(AnimatorMotion& motion, const std::vector<detail::PartBinding>& parts) {
    // The channels some track keys, and those it keys with values that change over the clip.
    std::vector<detail::PartBinding> keyed(parts.size());
    // Both tables stay all false for a null clip, so every part then counts as unkeyed and
    // unmoving.
    std::vector<detail::PartBinding> moving(parts.size());
    if (motion.clip != nullptr) {
        // The samplers' word that a channel is fixed is taken only for clips no longer than
        // kFixedRange. In a longer clip every keyed channel counts as moving, which costs work but
        // skips no update.
        const bool sane = motion.clip->duration() <= detail::TrackSampler::kFixedRange;
        const auto& samplers = motion.clip->samplers();
        for (size_t i = 0; i < samplers.size(); ++i) {
            const detail::TrackSampler& s = samplers[i];
            // Track bindings and samplers run in parallel: entry i of one belongs to entry i of
            // the other.
            const size_t part = motion.trackBindings[i];
            // Flags are or-ed because several tracks may name the same part, one keying its
            // rotation and another its position.
            keyed[part].rotation = keyed[part].rotation || s.hasRotation();
            keyed[part].position = keyed[part].position || s.hasPosition();
            moving[part].rotation =
                moving[part].rotation || (s.hasRotation() && !(sane && s.rotationFixed()));
            moving[part].position =
                moving[part].position || (s.hasPosition() && !(sane && s.positionFixed()));
        }
    }
    // The results are rebuilt from nothing, with one entry per part in the two flag tables, so
    // they can be indexed by part without a bounds check.
    motion.restParts.clear();
    motion.steadyParts.assign(parts.size(), 0);
    motion.movingChannels.assign(parts.size(), 0);
    for (size_t i = 0; i < parts.size(); ++i) {
        const detail::PartBinding& p = parts[i];
        // The table holds the union of what all collected clips key. A part is at rest here if
        // that union has a channel this motion lacks. For example, if one clip turns and shifts an
        // arm and this one only turns it, the arm is listed, since its position must come from the
        // rest pose.
        if (keyed[i].rotation != p.rotation || keyed[i].position != p.position)
            motion.restParts.push_back(static_cast<uint16_t>(i));
        // Bit 1 stands for a moving rotation and bit 2 for a moving position, so 3 means both
        // change and 0 means neither does.
        motion.movingChannels[i] = static_cast<uint8_t>((p.rotation && moving[i].rotation ? 1 : 0) |
                                                        (p.position && moving[i].position ? 2 : 0));
        // A part this motion does not key at all is steady too, since its rest pose does not
        // change either.
        motion.steadyParts[i] = motion.movingChannels[i] == 0 ? 1 : 0;
    }
}

// Sorts a blend state's channels into those mixed at every update and those both motions hold.
void PlanBlend(AnimatorState& state, const std::vector<detail::PartBinding>& parts) {
    // For a state that does not blend, the four channel lists and steadyBlendParts are left as
    // they are.
    if (!state.isBlend())
        return;
    state.steadyBlendParts.assign(parts.size(), 1);
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto part = static_cast<uint16_t>(i);
        // A channel is still only if it is still in both motions. If one motion has 1 and the
        // other 0, the result is 1: the rotation goes to the mixed list and the position, if keyed
        // anywhere, to the still list.
        const int moving = state.motion.movingChannels[i] | state.blendMotion.movingChannels[i];
        // A channel that no clip of the controller keys enters neither list.
        if (parts[i].rotation)
            ((moving & 1) != 0 ? state.mixedRotations : state.stillRotations).push_back(part);
        if (parts[i].position)
            ((moving & 2) != 0 ? state.mixedPositions : state.stillPositions).push_back(part);
        state.steadyBlendParts[i] = moving == 0 ? 1 : 0;
    }
}

}  // namespace

AnimatorControllerBuilder::AnimatorControllerBuilder(std::string name) : name_(std::move(name)) {}

// Logs a mistake under the controller's name and returns, so callers must themselves drop or
// replace the faulty part.
void AnimatorControllerBuilder::Problem(const std::string& text) const {
    Log::Error("animator controller '" + name_ + "': " + text);
}

// Returns the state that Speed, SpeedParameter and Event refine, or logs and returns null if there
// is none; what names the call in the message. The pointer goes into states_, so it must not be
// kept past the next State or BlendState.
AnimatorControllerBuilder::PendingState* AnimatorControllerBuilder::LastState(const char* what) {
    if (states_.empty()) {
        Problem(std::string(what) + " given before any state; ignored");
        return nullptr;
    }
    return &states_.back();
}

// The counterpart of LastState for conditions, ExitTime, Duration and CanTransitionToSelf. The
// pointer is valid only until another transition is added.
AnimatorControllerBuilder::PendingTransition* AnimatorControllerBuilder::LastTransition(
    const char* what) {
    if (transitions_.empty()) {
        Problem(std::string(what) + " given before any transition; ignored");
        return nullptr;
    }
    return &transitions_.back();
}

// Duplicates are let in here and sorted out by Build, which keeps the first.
AnimatorControllerBuilder& AnimatorControllerBuilder::Parameter(AnimatorParameter parameter) {
    parameters_.push_back(std::move(parameter));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Float(std::string name, float value) {
    // The three values after the type are the float, int and bool defaults; each kind of parameter
    // fills its own and leaves the others zero or false.
    return Parameter({std::move(name), AnimatorParameterType::Float, value, 0, false});
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Bool(std::string name, bool value) {
    return Parameter({std::move(name), AnimatorParameterType::Bool, 0, 0, value});
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Int(std::string name, int value) {
    return Parameter({std::move(name), AnimatorParameterType::Int, 0, value, false});
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Trigger(std::string name) {
    return Parameter({std::move(name), AnimatorParameterType::Trigger, 0, 0, false});
}

AnimatorControllerBuilder& AnimatorControllerBuilder::State(
    std::string name, std::shared_ptr<const AnimationClip> clip) {
    PendingState state;
    state.name = std::move(name);
    state.clip = std::move(clip);
    states_.push_back(std::move(state));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::BlendState(
    std::string name, std::string parameter, std::shared_ptr<const AnimationClip> a,
    std::shared_ptr<const AnimationClip> b, float min, float max) {
    PendingState state;
    state.name = std::move(name);
    state.clip = std::move(a);
    state.blendClip = std::move(b);
    state.blendParameter = std::move(parameter);
    state.blendMin = min;
    state.blendMax = max;
    // The flag, not the presence of a second clip, marks a blend, so a null second clip still
    // makes a blend state.
    state.blend = true;
    states_.push_back(std::move(state));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Speed(float multiplier) {
    if (PendingState* state = LastState("Speed")) {
        // NaN fails the first comparison and infinity the second test. Zero is allowed.
        if (multiplier >= 0 && std::isfinite(multiplier)) {
            state->speed = multiplier;
        } else {
            Problem("state '" + state->name + "' speed " + std::to_string(multiplier) +
                    " is not a speed; 1 is used");
        }
    }
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::SpeedParameter(std::string floatParameter) {
    if (PendingState* state = LastState("SpeedParameter")) {
        state->speedParameter = std::move(floatParameter);
    }
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Event(float normalizedTime,
                                                            std::string operation) {
    PendingState* state = LastState("Event");
    if (state == nullptr)
        return *this;
    // NaN has to be caught first: it compares false with both ends and would slip through the
    // range check below.
    if (std::isnan(normalizedTime)) {
        Problem("event '" + operation + "' on state '" + state->name + "' has no time; dropped");
        return *this;
    }
    // An event out of range is kept, not dropped: 1.2 is logged and stored as 1, and infinity also
    // ends at 1.
    if (normalizedTime < 0 || normalizedTime > 1) {
        Problem("event '" + operation + "' on state '" + state->name + "' at " +
                std::to_string(normalizedTime) + " lies outside 0..1; moved to the nearer end");
    }
    state->events.push_back({Clamp01(normalizedTime), std::move(operation)});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::DefaultState(std::string name) {
    // The last call wins. An empty name means the first state, and whether the name exists is
    // checked in Build.
    defaultState_ = std::move(name);
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Transition(std::string from, std::string to) {
    PendingTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    transitions_.push_back(std::move(t));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::FromAnyState(std::string to) {
    PendingTransition t;
    // The source name stays empty; Build looks at this flag first and does not search for the
    // name.
    t.fromAny = true;
    t.to = std::move(to);
    transitions_.push_back(std::move(t));
    return *this;
}

// Conditions pile up on the newest transition in call order. The parameter's name and type are
// checked only in Build.
AnimatorControllerBuilder& AnimatorControllerBuilder::Condition(PendingCondition condition) {
    if (PendingTransition* t = LastTransition("a condition")) {
        t->conditions.push_back(std::move(condition));
    }
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::WhenGreater(std::string parameter,
                                                                  float threshold) {
    // The third field is the float threshold and the fourth the int value, which only WhenEquals
    // fills.
    return Condition({std::move(parameter), AnimatorConditionMode::Greater, threshold, 0});
}

AnimatorControllerBuilder& AnimatorControllerBuilder::WhenLess(std::string parameter,
                                                               float threshold) {
    return Condition({std::move(parameter), AnimatorConditionMode::Less, threshold, 0});
}

AnimatorControllerBuilder& AnimatorControllerBuilder::WhenTrue(std::string boolParameter) {
    return Condition({std::move(boolParameter), AnimatorConditionMode::True, 0, 0});
}

AnimatorControllerBuilder& AnimatorControllerBuilder::WhenFalse(std::string boolParameter) {
    return Condition({std::move(boolParameter), AnimatorConditionMode::False, 0, 0});
}

AnimatorControllerBuilder& AnimatorControllerBuilder::WhenTrigger(std::string triggerParameter) {
    return Condition({std::move(triggerParameter), AnimatorConditionMode::Trigger, 0, 0});
}

AnimatorControllerBuilder& AnimatorControllerBuilder::WhenEquals(std::string intParameter,
                                                                 int value) {
    return Condition({std::move(intParameter), AnimatorConditionMode::Equals, 0, value});
}

AnimatorControllerBuilder& AnimatorControllerBuilder::ExitTime(float normalizedTime) {
    if (PendingTransition* t = LastTransition("ExitTime")) {
        // Zero is a valid exit time; a transition that was never given one keeps the -1 of
        // PendingTransition.
        if (normalizedTime >= 0 && std::isfinite(normalizedTime)) {
            t->exitTime = normalizedTime;
        } else {
            Problem("exit time " + std::to_string(normalizedTime) + " of a transition to '" +
                    t->to + "' is not a time; the transition waits for none");
        }
    }
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Duration(float seconds) {
    if (PendingTransition* t = LastTransition("Duration")) {
        // Zero is accepted and is also the default, which means a cut without a cross-fade.
        if (seconds >= 0 && std::isfinite(seconds)) {
            t->duration = seconds;
        } else {
            Problem("cross-fade of " + std::to_string(seconds) + " s to '" + t->to +
                    "' is not a duration; the transition cuts");
        }
    }
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::CanTransitionToSelf(bool allow) {
    if (PendingTransition* t = LastTransition("CanTransitionToSelf")) {
        t->canTransitionToSelf = allow;
    }
    return *this;
}

// Reads the pending lists without changing them, so it can be called again and gives a separate
// controller each time. Indexes are settled as entries are accepted, which is why each stage needs
// the ones before it complete.
std::shared_ptr<const AnimatorController> AnimatorControllerBuilder::Build() const {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorController& c = *controller;
    c.name_ = name_;

    for (const AnimatorParameter& p : parameters_) {
        // Searches only the parameters already accepted, so the first declaration wins.
        if (c.FindParameter(p.name) >= 0) {
            Problem("parameter '" + p.name + "' declared twice; the second is dropped");
            continue;
        }
        c.parameters_.push_back(p);
    }
    // Resolves a name to the index of a float parameter, or -1 for none. An empty name means that
    // no parameter was asked for and is not logged; an unknown name or another type is.
    auto floatParameter = [&](const std::string& name, const std::string& state, const char* use) {
        if (name.empty())
            return -1;
        const int i = c.FindParameter(name);
        if (i < 0 || c.parameters_[i].type != AnimatorParameterType::Float) {
            Problem("state '" + state + "' " + use + " '" + name +
                    "' is not a float parameter; ignored");
            return -1;
        }
        return i;
    };

    for (const PendingState& s : states_) {
        if (c.FindState(s.name) >= 0) {
            Problem("state '" + s.name + "' declared twice; the second is dropped");
            continue;
        }
        AnimatorState state;
        state.name = s.name;
        // All states share one table of parts, so a part keyed by several clips gets a single
        // index throughout the controller.
        state.motion = MakeMotion(s.clip, c.bindings_);
        state.loop = s.clip != nullptr && s.clip->loop();
        if (s.blend) {
            state.blendParameter = floatParameter(s.blendParameter, s.name, "blends by");
            // Without a usable parameter the second clip is left out entirely, its parts included,
            // and only the first clip's motion is filled in.
            if (state.blendParameter >= 0) {
                state.blendMotion = MakeMotion(s.blendClip, c.bindings_);
                state.blendMin = s.blendMin;
                state.blendMax = s.blendMax;
            }
        }
        state.speed = s.speed;
        state.speedParameter = floatParameter(s.speedParameter, s.name, "takes its speed from");
        state.events = s.events;
        // The sort is stable so that events at the same time keep the order they were added in:
        // times 0.9, 0.2, 0.9 become 0.2 and then the two at 0.9 as written.
        std::stable_sort(
            state.events.begin(), state.events.end(),
            [](const AnimatorEvent& a, const AnimatorEvent& b) { return a.time < b.time; });
        c.states_.push_back(std::move(state));
    }
    // Only now is the table of parts complete.
    for (AnimatorState& state : c.states_) {
        // A later state may add parts an earlier one does not key. If the first state keys part 0
        // and the second adds part 1, the first must list part 1 as at rest, which planning inside
        // the loop above would miss.
        PlanParts(state.motion, c.bindings_);
        PlanParts(state.blendMotion, c.bindings_);
        // Needs the movingChannels of both motions, so it follows the two PlanParts calls.
        PlanBlend(state, c.bindings_);
    }
    if (c.states_.empty()) {
        Problem("has no states; its animators stand still");
    } else {
        c.defaultState_ = defaultState_.empty() ? 0 : c.FindState(defaultState_);
        // A failed lookup gives a negative index. Falling back to state 0 is possible because the
        // list is known not to be empty here.
        if (c.defaultState_ < 0) {
            Problem("default state '" + defaultState_ + "' does not exist; '" + c.states_[0].name +
                    "' is used");
            c.defaultState_ = 0;
        }
    }

    for (const PendingTransition& p : transitions_) {
        const std::string label = "transition '" + (p.fromAny ? std::string("any state") : p.from) +
                                  "' -> '" + p.to + "'";
        AnimatorTransition t;
        t.from = p.fromAny ? AnimatorTransition::kAnyState : c.FindState(p.from);
        t.to = c.FindState(p.to);
        // The source is checked only for transitions with a named one, so kAnyState is never
        // mistaken for a failed lookup.
        if (t.to < 0 || (!p.fromAny && t.from < 0)) {
            Problem(label + " names an unknown state; dropped");
            continue;
        }
        t.exitTime = p.exitTime;
        t.duration = p.duration;
        t.canTransitionToSelf = p.canTransitionToSelf;
        bool valid = true;
        for (const PendingCondition& pc : p.conditions) {
            const int i = c.FindParameter(pc.parameter);
            if (i < 0) {
                Problem(label + " tests unknown parameter '" + pc.parameter + "'; dropped");
                // One bad condition drops the whole transition, since keeping it would leave it
                // with fewer tests than were asked for.
                valid = false;
                break;
            }
            if (!Accepts(pc.mode, c.parameters_[i].type)) {
                Problem(label + " tests " + ParameterTypeName(c.parameters_[i].type) +
                        " parameter '" + pc.parameter + "' in a way that type has not; dropped");
                valid = false;
                break;
            }
            t.conditions.push_back({i, pc.mode, pc.threshold, pc.value});
        }
        if (!valid)
            continue;
        // Taken before the push at the end of the loop, so it is the position the transition will
        // have. Dropped transitions use up no index.
        const auto index = static_cast<uint16_t>(c.transitions_.size());
        // Each state gets the indexes of the transitions that can leave it, in declaration order.
        // With 0: A to B, 1: any to C, 2: A to C, state A lists 0, 1, 2 and B lists only 1. C
        // lists 1 as well, although it leads to C itself.
        for (size_t s = 0; s < c.states_.size(); ++s) {
            if (t.from == AnimatorTransition::kAnyState || t.from == static_cast<int>(s)) {
                c.states_[s].transitions.push_back(index);
            }
        }
        c.transitions_.push_back(std::move(t));
    }
    return controller;
}

}  // namespace engine
