#include "engine/time/Tween.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace engine {

float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InOutQuad:
            if (t < 0.5f)
                return 2.0f * t * t;
            return 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
    }
    return t;
}

Tweens::Tweens(size_t capacity) {
    slots_.reserve(capacity);
    order_.reserve(capacity);
}

TweenHandle Tweens::Run(float from, float to, float duration, std::function<void(float)> onStep,
                        OwnerId owner, Ease ease, std::function<void()> onDone) {
    // Entries of stopped tweens are normally swept by Advance; sweep here too rather than grow
    // when many tweens are started and stopped between frames.
    if (!advancing_ && order_.size() == order_.capacity())
        Compact();

    uint32_t index;
    if (freeHead_ != kNone) {
        index = freeHead_;
        freeHead_ = slots_[index].nextFree;
    } else {
        assert(slots_.size() < kNone && "tween pool exhausted");
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.onStep = std::move(onStep);
    s.onDone = std::move(onDone);
    s.from = from;
    s.to = to;
    s.duration = duration > 0.0f ? duration : 0.0;  // NaN fails the test too
    s.elapsed = 0.0;
    s.owner = owner;
    s.ease = ease;
    s.state = State::Running;
    s.nextFree = kNone;
    order_.push_back({index, s.generation});
    ++running_;
    return {index, s.generation};
}

void Tweens::Stop(TweenHandle handle) {
    if (IsRunning(handle))
        Release(handle.index);
}

void Tweens::StopOwner(OwnerId owner) {
    if (owner == 0)
        return;
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].state == State::Running && slots_[i].owner == owner)
            Release(i);
    }
}

bool Tweens::IsRunning(TweenHandle handle) const {
    return handle.generation != 0 && Live({handle.index, handle.generation});
}

void Tweens::Advance(float dt) {
    assert(!advancing_ && "Tweens::Advance called from inside a tween");
    if (advancing_)
        return;
    const double step = dt > 0.0f ? dt : 0.0;
    advancing_ = true;
    // Tweens started by callbacks are appended past this count and wait for the next Advance.
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry e = order_[i];
        if (!Live(e))
            continue;
        Slot& s = slots_[e.index];
        s.elapsed += step;
        const bool finished = s.duration <= 0.0 || s.elapsed >= s.duration;
        const float value =
            finished ? s.to
                     : s.from + (s.to - s.from) *
                                    ApplyEase(s.ease, static_cast<float>(s.elapsed / s.duration));
        // Held outside the pool during the call: the callback may stop this tween or start
        // others (which can move the pool) while its own code is running.
        std::function<void(float)> onStep = std::move(s.onStep);
        if (onStep)
            onStep(value);
        if (!Live(e))
            continue;
        Slot& after = slots_[e.index];
        if (!finished) {
            after.onStep = std::move(onStep);
            continue;
        }
        std::function<void()> onDone = std::move(after.onDone);
        Release(e.index);
        if (onDone)
            onDone();
    }
    advancing_ = false;
    Compact();
}

void Tweens::Clear() {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].state == State::Running)
            Release(i);
    }
    if (!advancing_)
        order_.clear();
}

bool Tweens::Live(Entry e) const {
    if (e.index >= slots_.size())
        return false;
    const Slot& s = slots_[e.index];
    return s.state == State::Running && s.generation == e.generation;
}

void Tweens::Release(uint32_t index) {
    Slot& s = slots_[index];
    s.onStep = nullptr;
    s.onDone = nullptr;
    s.owner = 0;
    s.state = State::Free;
    --running_;
    // Retired once its generation runs out, so no handle ever names a later tween.
    if (++s.generation == 0)
        return;
    s.nextFree = freeHead_;
    freeHead_ = index;
}

void Tweens::Compact() {
    order_.erase(std::remove_if(order_.begin(), order_.end(), [this](Entry e) { return !Live(e); }),
                 order_.end());
}

}  // namespace engine
