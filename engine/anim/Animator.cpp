/*
 * Steps a state machine through time and turns the current state into a pose written onto the
 * object's parts. Advance is the per-update path: it binds if needed, moves time_ on by Rate,
 * fires the events passed, tries the transitions, then samples and writes. Enter is the common way
 * into a state, for SetController, Play and TryTransitions alike. Event handlers run in the middle
 * of an update and may change or destroy the animator, so FireEvents and Dispatch report back
 * through epochs and return values whether the update may go on. Several flags and cached poses
 * let later updates skip work, and each change to their inputs has to clear them.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/detail/PoseMath.h"
#include "engine/math/SameBits.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

constexpr long kMaxLoopsPerUpdate = 64;
constexpr double kMaxPassesPerUpdate = 1e6;

// Whether the pass from prev to now went over `at` (or, looping, over at + k for a whole k).
// prev itself counts only on a state's first update.
bool Passed(double prev, double now, bool fresh, double at, bool loop) {
    if (loop) {
        // Picks the first whole k whose k + at could lie past prev. With at 0.25 and prev 2.5,
        // ceil(2.25) gives 3, so the next pass is at 3.25.
        double k = std::max(0.0, std::ceil(prev - at));
        // When prev lies exactly on a pass, that one was counted by the update before: at 0.25 and
        // prev 2.25 give k = 2, which moves on to 3 here.
        if (!fresh && k + at <= prev)
            k += 1;
        at += k;
    }
    return (fresh ? at >= prev : at > prev) && at <= now;
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

Animator::~Animator() = default;

// Handlers, speed and the list of given warnings outlive the swap. The epoch lets a running
// Dispatch notice it, and state_ is set to -1 before the null return so that Advance does nothing
// without a controller.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    ++controllerEpoch_;
    held_ = false;
    transitionsQuiet_ = false;
    bound_ = false;
    fading_ = false;
    values_.clear();
    state_ = -1;
    if (controller_ == nullptr)
        return;
    // values_ runs parallel to the controller's parameters, so one index serves both, here and in
    // the conditions, blend and speed lookups.
    for (const AnimatorParameter& p : controller_->parameters()) {
        Value v;
        v.f = p.defaultFloat;
        // Bools and triggers share the integer slot as 0 or 1, and a trigger's default comes from
        // defaultBool.
        v.i = p.type == AnimatorParameterType::Int ? p.defaultInt : (p.defaultBool ? 1 : 0);
        values_.push_back(v);
    }
    if (controller_->defaultState() >= 0)
        Enter(controller_->defaultState(), 0);
}

// The kind keeps a state and a parameter of the same name apart. The list is mutable so that const
// getters can log too.
bool Animator::FirstWarning(char kind, std::string_view name) const {
    for (const auto& [k, n] : warned_) {
        if (k == kind && n == name)
            return false;
    }
    warned_.emplace_back(kind, std::string(name));
    return true;
}

// A parameter of the wrong type counts as missing. The warning is remembered by name alone, so
// asking for one name with two wrong types logs once.
int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type) const {
    const int i = controller_ != nullptr ? controller_->FindParameter(name) : -1;
    if (i >= 0 && controller_->parameters()[static_cast<size_t>(i)].type == type)
        return i;
    if (FirstWarning('p', name)) {
        Log::Error("animator on '" + gameObject().name() + "' has no " + ParameterTypeName(type) +
                   " parameter '" + std::string(name) + "'");
    }
    return -1;
}

Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType type) {
    const int i = ParameterIndex(name, type);
    return i >= 0 ? &values_[static_cast<size_t>(i)] : nullptr;
}

const Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType type) const {
    const int i = ParameterIndex(name, type);
    return i >= 0 ? &values_[static_cast<size_t>(i)] : nullptr;
}

// The game sets most parameters every frame to what they already were.
void Animator::Assign(float& slot, float value) {
    // Returning early leaves transitionsQuiet_ standing, which lets Advance go on skipping
    // TryTransitions while the game repeats the same values.
    if (SameBits(slot, value))
        return;
    slot = value;
    transitionsQuiet_ = false;
}

void Animator::Assign(int& slot, int value) {
    if (slot == value)
        return;
    slot = value;
    transitionsQuiet_ = false;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Value* v = Find(name, AnimatorParameterType::Float))
        Assign(v->f, value);
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Value* v = Find(name, AnimatorParameterType::Bool))
        Assign(v->i, value ? 1 : 0);
}

void Animator::SetInteger(std::string_view name, int value) {
    if (Value* v = Find(name, AnimatorParameterType::Int))
        Assign(v->i, value);
}

void Animator::SetTrigger(std::string_view name) {
    if (Value* v = Find(name, AnimatorParameterType::Trigger))
        Assign(v->i, 1);
}

void Animator::ResetTrigger(std::string_view name) {
    if (Value* v = Find(name, AnimatorParameterType::Trigger))
        Assign(v->i, 0);
}

float Animator::GetFloat(std::string_view name) const {
    const Value* v = Find(name, AnimatorParameterType::Float);
    return v != nullptr ? v->f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    const Value* v = Find(name, AnimatorParameterType::Bool);
    return v != nullptr && v->i != 0;
}

int Animator::GetInteger(std::string_view name) const {
    const Value* v = Find(name, AnimatorParameterType::Int);
    return v != nullptr ? v->i : 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Value* v = Find(name, AnimatorParameterType::Trigger);
    return v != nullptr && v->i != 0;
}

// Only the state is switched here; the parts move at the next sampling. Called from an event
// handler, it changes stateEpoch_, by which FireEvents sees that the old state's remaining events
// must be dropped.
void Animator::Play(std::string_view state) {
    const int i = controller_ != nullptr ? controller_->FindState(state) : -1;
    if (i < 0) {
        if (FirstWarning('s', state)) {
            Log::Error("animator on '" + gameObject().name() + "' has no state '" +
                       std::string(state) + "'");
        }
        return;
    }
    Enter(i, 0);
}

const std::string& Animator::GetCurrentStateName() const {
    // Static, because the caller gets a reference that must outlive the call.
    static const std::string none;
    return state_ >= 0 ? controller_->states()[static_cast<size_t>(state_)].name : none;
}

bool Animator::IsInState(std::string_view state) const {
    // Without the index test, an empty name would match an animator that is in no state.
    return state_ >= 0 && GetCurrentStateName() == state;
}

void Animator::SetSpeed(float speed) {
    // Written as a test for above 0 so that a NaN speed also becomes 0.
    speed_ = speed > 0 ? speed : 0;
}

void Animator::RegisterEvent(std::string_view name, Component& owner,
                             std::function<void()> handler) {
    if (owner.destroyed() || !handler)
        return;
    // Dispatch walks handlers_ by index, so erasing entries while it runs would shift later ones
    // past it.
    if (dispatching_ == 0)
        DropDeadHandlers();
    handlers_.push_back(std::make_unique<Handler>(
        Handler{std::string(name), Ref<Component>(&owner), std::move(handler)}));
}

// Clears the owner instead of erasing, so a handler may unregister itself while its own function
// runs. Dispatch skips entries without an owner, and they are erased once no dispatch is under
// way.
void Animator::UnregisterEvents(const Component& owner) {
    for (auto& h : handlers_) {
        if (h->owner.get() == &owner)
            h->owner = nullptr;
    }
    if (dispatching_ == 0)
        DropDeadHandlers();
}

void Animator::DropDeadHandlers() {
    std::erase_if(handlers_, [](const auto& h) { return h->owner.get() == nullptr; });
}

void Animator::OnActivate() {
    Engine* engine = scene().engine();
    AnimatorSystem* system = engine != nullptr ? engine->Find<AnimatorSystem>() : nullptr;
    if (system == nullptr) {
        if (FirstWarning('y', {})) {
            Log::Error("animator on '" + gameObject().name() +
                       "' finds no AnimatorSystem; it stands still");
        }
        return;
    }
    system->Add(*this);
}

void Animator::OnDeactivate() {
    if (system_ != nullptr)
        system_->Remove(*this);
}

// Needs a controller. The parts are resolved before their rest placements are read, and all four
// pose buffers get the same size, so a part's index is good in each of them.
void Animator::Bind() {
    const AnimatorController& c = *controller_;
    targets_.Reset(c.bindings());
    targets_.Resolve(gameObject());
    pose_.resize(targets_.size());
    for (size_t i = 0; i < pose_.size(); ++i)
        pose_[i] = targets_.rest(i);
    fadeFrom_ = pose_;
    blendScratch_ = pose_;
    blendKept_ = pose_;
    // These caches point into a controller's motions. After a swap a new motion could lie at an
    // old address and pass for one already laid, so they are forgotten here.
    restIn_ = nullptr;
    scratchRestIn_ = nullptr;
    keptState_ = -1;
    wroteKept_ = false;
    bound_ = true;
}

// Starts the state over even when it is the current one. The epoch goes up in that case too, which
// comparing state indices would not show.
void Animator::Enter(int state, float fade) {
    state_ = state;
    held_ = false;
    transitionsQuiet_ = false;
    time_ = 0;
    fresh_ = true;
    ++stateEpoch_;
    // Before binding there is no pose to fade from, so the state cuts in.
    fading_ = fade > 0 && bound_;
    if (fading_) {
        // pose_ holds the last sampled result, including a half-done fade, so a fade that
        // interrupts another starts from what was last shown.
        std::copy(pose_.begin(), pose_.end(), fadeFrom_.begin());
        fadeDuration_ = fade;
        fadeElapsed_ = 0;
    }
}

float Animator::BlendWeight(const AnimatorState& state) const {
    const float w = InverseLerp(state.blendMin, state.blendMax,
                                values_[static_cast<size_t>(state.blendParameter)].f);
    return w >= 0 ? w : 0;  // a NaN parameter picks the first pose
}

double Animator::Rate(const AnimatorState& state) const {
    float seconds = state.motion.duration;
    if (state.isBlend()) {
        seconds = LerpUnclamped(seconds, state.blendMotion.duration, BlendWeight(state));
    }
    float rate = state.speed / seconds;
    if (state.speedParameter >= 0)
        rate *= values_[static_cast<size_t>(state.speedParameter)].f;
    return rate > 0 ? rate : 0.0;
}

void Animator::Advance(float dt) {
    if (state_ < 0)
        return;
    if (!bound_)
        Bind();
    // This refers into the controller, which a handler may swap out. FireEvents answers Stop in
    // that case, and Advance returns before reading it again.
    const AnimatorState& state = controller_->states()[static_cast<size_t>(state_)];
    // A negative or NaN dt counts as no time.
    const double step = dt > 0 ? static_cast<double>(dt) * speed_ : 0.0;
    const double prev = time_;
    const bool fresh = fresh_;
    fresh_ = false;
    // A stall of absurd length must not carry the time out of range of the loop count.
    time_ += std::min(step * Rate(state), kMaxPassesPerUpdate);
    // The fade runs on seconds scaled by speed_ but not by the state's own rate, so it finishes
    // even into a state whose rate is 0.
    if (fading_)
        fadeElapsed_ += static_cast<float>(std::min(step, 1e6));

    // Events are in time order: once a state that does not loop is past the last, none is
    // left to fire (a fallen figure lying there).
    const bool noneLeft =
        state.events.empty() || (!state.loop && !fresh && prev >= state.events.back().time);
    // The test for fresh matters for an event at 0: on the entry update prev is already 0, and
    // without it the event would be taken for fired.
    const Flow flow = noneLeft ? Flow::Continue : FireEvents(state, prev, fresh);
    // The animator may be destroyed by now, so no member may be read on this path.
    if (flow == Flow::Stop)
        return;
    // After a handler has changed the state, the new one's transitions wait for the next update.
    // Its pose at time 0 is still sampled below.
    if (flow == Flow::Continue && !state.transitions.empty() && !transitionsQuiet_)
        TryTransitions(state, prev, fresh);
    if (held_ && targets_.InPlace(gameObject()))
        return;
    SamplePose();
    const bool allThere = targets_.Write(gameObject(), pose_.data(), steadyWrite_);
    // A part that was missing may come back with another rest placement, so rest values already
    // laid and blend values already mixed can no longer be relied on.
    if (!allThere) {
        restIn_ = nullptr;
        scratchRestIn_ = nullptr;
        keptState_ = -1;
        wroteKept_ = false;
    }
    // Past its end a state that does not loop holds its last pose, and unless a parameter
    // blends it, every later sample gives the same values (a fallen figure lies still).
    const AnimatorState& now = controller_->states()[static_cast<size_t>(state_)];
    // time_ was at least 1 when SamplePose clamped it, so what has just been written is the end
    // pose itself.
    held_ = allThere && !fading_ && !now.loop && !now.isBlend() && time_ >= 1.0;
}

Animator::Flow Animator::FireEvents(const AnimatorState& state, double prev, bool fresh) {
    const double now = time_;
    const uint32_t stateEpoch = stateEpoch_;
    long first = 0;
    long last = 0;
    if (state.loop) {
        // From 1.75 to 3.25 the loops tried are 1, 2 and 3; an event at 0.5 is then tested at 1.5,
        // 2.5 and 3.5, and fires once, at 2.5.
        first = static_cast<long>(std::floor(prev));
        last = static_cast<long>(std::floor(now));
        // Keeps the newest loops: from 0 to 100.5, first becomes 37, and 37 to 100 makes 64.
        first = std::max(first, last - (kMaxLoopsPerUpdate - 1));
    }
    for (long k = first; k <= last; ++k) {
        for (const AnimatorEvent& e : state.events) {
            const double at = static_cast<double>(k) + e.time;
            // The span excludes prev and includes now, so an event on the border of two updates
            // fires in the earlier one and not again in the next. A fresh state includes prev,
            // since no earlier update covered it.
            if (!(fresh ? at >= prev : at > prev) || at > now)
                continue;
            if (!Dispatch(e.name))
                return Flow::Stop;
            if (stateEpoch != stateEpoch_)
                return Flow::StateChanged;
        }
    }
    return Flow::Continue;
}

// Returns false when the update must end: the animator is gone, no longer active, or has another
// controller.
bool Animator::Dispatch(const std::string& name) {
    const Ref<Animator> self(this);
    const uint32_t controllerEpoch = controllerEpoch_;
    bool received = false;
    bool dead = false;
    ++dispatching_;
    // The size is read anew on each turn, so a handler registered for this name by a running one
    // is called in this same dispatch.
    for (size_t i = 0; i < handlers_.size(); ++i) {
        Handler& h = *handlers_[i];
        if (h.owner.get() == nullptr) {
            dead = true;
            continue;
        }
        if (h.name != name)
            continue;
        received = true;
        h.fn();
        // Gone: nothing of this animator may be touched any more.
        if (self.get() == nullptr)
            return false;
        // Checked before name is compared again, because name lies in the controller, which a swap
        // may have released.
        if (!isActiveAndEnabled() || controllerEpoch != controllerEpoch_) {
            --dispatching_;
            return false;
        }
    }
    --dispatching_;
    // Only the outermost dispatch erases, since an outer one would still be walking the list.
    if (dead && dispatching_ == 0)
        DropDeadHandlers();
    if (!received && FirstWarning('e', name)) {
        Log::Error("animation event '" + name + "' has no receiver on '" + gameObject().name() +
                   "'");
    }
    return true;
}

// All conditions must hold, so a transition without any depends on its exit time alone. A NaN
// float satisfies neither Greater nor Less.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    for (const AnimatorCondition& c : transition.conditions) {
        const Value& v = values_[static_cast<size_t>(c.parameter)];
        const bool isInt = controller_->parameters()[static_cast<size_t>(c.parameter)].type ==
                           AnimatorParameterType::Int;
        const float number = isInt ? static_cast<float>(v.i) : v.f;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::Greater:
                holds = number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = number < c.threshold;
                break;
            case AnimatorConditionMode::True:
            case AnimatorConditionMode::Trigger:
                holds = v.i != 0;
                break;
            case AnimatorConditionMode::False:
                holds = v.i == 0;
                break;
            case AnimatorConditionMode::Equals:
                holds = v.i == c.value;
                break;
        }
        if (!holds)
            return false;
    }
    return true;
}

void Animator::TryTransitions(const AnimatorState& state, double prev, bool fresh) {
    const auto& transitions = controller_->transitions();
    bool timed = false;
    for (uint16_t index : state.transitions) {
        const AnimatorTransition& t = transitions[index];
        if (t.from == AnimatorTransition::kAnyState && t.to == state_ && !t.canTransitionToSelf) {
            continue;
        }
        if (t.exitTime >= 0) {
            // Noted even when the time is not yet reached: time alone can make this transition
            // possible later, so the state must not be marked quiet.
            timed = true;
            // Below 1 in a looping state the exit comes round once per loop; otherwise it is a
            // point in the state's time after which the transition may go.
            const bool reached = state.loop && t.exitTime < 1
                                     ? Passed(prev, time_, fresh, t.exitTime, true)
                                     : time_ >= t.exitTime;
            if (!reached)
                continue;
        }
        // In a looping state with an exit at 0.75, a condition that comes true at 1.25 has to wait
        // for 1.75.
        if (!ConditionsHold(t))
            continue;
        // Triggers are consumed only once the whole transition is certain, so a failed try leaves
        // them set.
        for (const AnimatorCondition& c : t.conditions) {
            if (c.mode == AnimatorConditionMode::Trigger) {
                values_[static_cast<size_t>(c.parameter)].i = 0;
            }
        }
        Enter(t.to, t.duration);
        return;
    }
    // What was tried depends on nothing but the state and the parameters.
    transitionsQuiet_ = !timed;
}

void Animator::SamplePose() {
    const AnimatorState& state = controller_->states()[static_cast<size_t>(state_)];
    // A looping state keeps the fraction, 2.25 giving 0.25, while one that does not loop stays at
    // 1 after its end.
    const double passes = state.loop ? time_ - std::floor(time_) : std::min(time_, 1.0);
    const auto at = static_cast<float>(passes);
    const size_t n = pose_.size();
    // Until a mix below says otherwise; restIn_ is left alone by nothing but unmixed updates
    // of this motion.
    steady_ = restIn_ == &state.motion;
    steadyWrite_ = steady_ ? state.motion.steadyParts.data() : nullptr;
    // Remembered before the reset, because the blend below needs to know what the previous Write
    // gave the parts.
    const bool wroteKept = wroteKept_;
    wroteKept_ = false;
    // Rest comes before the clip is sampled: a rest part may have one channel keyed, and this
    // assignment overwrites both.
    if (restIn_ != &state.motion) {
        for (uint16_t i : state.motion.restParts)
            pose_[i] = targets_.rest(i);
        restIn_ = &state.motion;
    }
    if (const AnimationClip* clip = state.motion.clip.get()) {
        detail::SampleClip(*clip, state.motion.trackBindings, at * clip->duration(), pose_.data());
    }
    if (state.isBlend()) {
        const float w = BlendWeight(state);
        const AnimationClip* clip = state.blendMotion.clip.get();
        // At weight 0, or without a second clip, the first motion stands unmixed and its rest
        // parts stay valid.
        if (w > 0 && clip != nullptr) {
            if (scratchRestIn_ != &state.blendMotion) {
                for (uint16_t i : state.blendMotion.restParts)
                    blendScratch_[i] = targets_.rest(i);
                scratchRestIn_ = &state.blendMotion;
            }
            // Both clips are taken at the same fraction of their length, not the same second: at
            // 0.5, clips of 1 s and 3 s are read at 0.5 s and 1.5 s.
            detail::SampleClip(*clip, state.blendMotion.trackBindings, at * clip->duration(),
                               blendScratch_.data());
            restIn_ = nullptr;
            steady_ = false;
            // Channels the controller does not move are never written, so they are not mixed.
            for (uint16_t i : state.mixedRotations) {
                pose_[i].rotation =
                    detail::ArcBlend(pose_[i].rotation, blendScratch_[i].rotation, w);
            }
            for (uint16_t i : state.mixedPositions)
                pose_[i].position = Lerp(pose_[i].position, blendScratch_[i].position, w);
            const bool kept = keptState_ == state_ && SameBits(keptWeight_, w);
            // pose_ has just been refilled from the first motion, so even unchanged mixed values
            // must be copied back in.
            if (kept) {
                for (uint16_t i : state.stillRotations)
                    pose_[i].rotation = blendKept_[i].rotation;
                for (uint16_t i : state.stillPositions)
                    pose_[i].position = blendKept_[i].position;
            } else {
                for (uint16_t i : state.stillRotations) {
                    pose_[i].rotation = blendKept_[i].rotation =
                        detail::ArcBlend(pose_[i].rotation, blendScratch_[i].rotation, w);
                }
                for (uint16_t i : state.stillPositions) {
                    pose_[i].position = blendKept_[i].position =
                        Lerp(pose_[i].position, blendScratch_[i].position, w);
                }
                keptState_ = state_;
                keptWeight_ = w;
            }
            // Both are needed: kept says the values are the same as before, wroteKept that the
            // parts really received them. During a fade the first can be true without the second.
            steadyWrite_ = kept && wroteKept ? state.steadyBlendParts.data() : nullptr;
            wroteKept_ = true;
        }
    }
    if (fading_) {
        const float w = fadeElapsed_ / fadeDuration_;
        // pose_ already holds the new state unmixed, so leaving here ends the fade and keeps the
        // caches usable for the next update.
        if (w >= 1) {
            fading_ = false;
            return;
        }
        restIn_ = nullptr;
        steady_ = false;
        steadyWrite_ = nullptr;
        wroteKept_ = false;
        // Every part is mixed, since the pose faded from may have moved parts that the new state
        // leaves at rest. At 0.05 s of a 0.2 s fade, w is 0.25: a quarter of the way to the new
        // pose.
        for (size_t i = 0; i < n; ++i) {
            pose_[i].rotation = detail::ArcBlend(fadeFrom_[i].rotation, pose_[i].rotation, w);
            pose_[i].position = LerpUnclamped(fadeFrom_[i].position, pose_[i].position, w);
        }
    }
}

}  // namespace engine
