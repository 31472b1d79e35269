/*
 * Keeps two lists of components, animators and clip players, and advances their entries once per
 * frame. Each component stores its system and its slot in the list, which lets it leave without a
 * search. Leaving blanks the slot, and LateFrame closes the gaps after both walks.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"

namespace engine {

// Does nothing for a component that already belongs to a system, so joining twice is harmless.
template <class T>
void AnimatorSystem::Add(std::vector<T*>& list, size_t& live, T& item) {
    if (item.system_ != nullptr)
        return;
    item.system_ = this;
    item.systemSlot_ = static_cast<int>(list.size());
    list.push_back(&item);
    ++live;
}

template <class T>
void AnimatorSystem::Remove(std::vector<T*>& list, size_t& live, T& item) {
    if (item.system_ != this)
        return;
    list[static_cast<size_t>(item.systemSlot_)] = nullptr;
    item.system_ = nullptr;
    item.systemSlot_ = -1;
    --live;
}

// Closing gaps shifts later entries, so slots are renumbered: in [A, null, C], C goes from 2 to 1.
// A stale slot would make Remove blank another component.
template <class T>
void AnimatorSystem::Compact(std::vector<T*>& list) {
    std::erase(list, nullptr);
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->systemSlot_ = static_cast<int>(i);
}

// Clears the back pointers, so a later Remove finds no match and returns.
template <class T>
void AnimatorSystem::Release(std::vector<T*>& list) {
    for (T* item : list) {
        if (item == nullptr)
            continue;
        item->system_ = nullptr;
        item->systemSlot_ = -1;
    }
    list.clear();
}

AnimatorSystem::AnimatorSystem(Engine& engine) : engine_(engine) {
    engine_.AddSystem(this);
    engine_.Provide<AnimatorSystem>(this);
    for (Animator* a : engine_.scene().FindObjectsOfType<Animator>()) {
        if (a->isActiveAndEnabled())
            Add(*a);
    }
    for (ClipPlayer* p : engine_.scene().FindObjectsOfType<ClipPlayer>()) {
        if (p->isActiveAndEnabled())
            Add(*p);
    }
}

AnimatorSystem::~AnimatorSystem() {
    Release(animators_);
    Release(players_);
    engine_.RemoveSystem(this);
    // Withdraws the service only if it is still this one.
    if (engine_.Find<AnimatorSystem>() == this)
        engine_.Provide<AnimatorSystem>(nullptr);
}

void AnimatorSystem::Add(Animator& animator) {
    Add(animators_, liveAnimators_, animator);
}
void AnimatorSystem::Remove(Animator& animator) {
    Remove(animators_, liveAnimators_, animator);
}
void AnimatorSystem::Add(ClipPlayer& player) {
    Add(players_, livePlayers_, player);
}
void AnimatorSystem::Remove(ClipPlayer& player) {
    Remove(players_, livePlayers_, player);
}

void AnimatorSystem::LateFrame(float dt) {
    // Index loops: handlers may add to the lists while they are walked.
    ++frame_;
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (a == nullptr || a->advancedFrame_ == frame_)
            continue;
        // Marked before Advance, so a component that leaves and rejoins from a handler is skipped
        // at its new slot.
        a->advancedFrame_ = frame_;
        a->Advance(dt);
    }
    for (size_t i = 0; i < players_.size(); ++i) {
        ClipPlayer* p = players_[i];
        if (p == nullptr || p->advancedFrame_ == frame_)
            continue;
        p->advancedFrame_ = frame_;
        p->Advance(dt);
    }
    // The live count leaves out blanks, so a difference means there are some.
    if (liveAnimators_ != animators_.size())
        Compact(animators_);
    if (livePlayers_ != players_.size())
        Compact(players_);
}

}  // namespace engine
