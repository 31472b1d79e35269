#pragma once

#include "engine/scene/Component.h"

namespace engine {

class Scene;

// Which holder a StaticRef keeps when a second one claims it.
enum class StaticRule {
    // The first live holder stays until it is destroyed; later claims are refused (the live
    // runner: a second one built by mistake must not steal the role).
    FirstStays,
    // Every claim takes over (the run's director, a shared pool: the newest one is in charge).
    NewestReplaces,
};

namespace detail {

// The part of a StaticRef the scene works with: the scene lets go of it the moment its holder
// is destroyed, so a static never names a freed component, not even after its engine is gone.
class StaticSlot {
  public:
    StaticSlot() = default;
    ~StaticSlot();
    StaticSlot(const StaticSlot&) = delete;
    StaticSlot& operator=(const StaticSlot&) = delete;

  protected:
    void Set(Component* holder);
    Component* holder_ = nullptr;

  private:
    friend class engine::Scene;
};

}  // namespace detail

// A static reference to the one component of its kind the rest of the game reaches without a
// lookup (`static StaticRef<PlayerController> instance;`). The holder claims it in OnCreate;
// it reads null from the moment the holder is destroyed (a scene load destroys it too), and a
// later holder can then claim it. Nothing needs clearing by hand.
//
//     void Runner::OnCreate() { instance.Claim(*this); }
//     if (Runner* runner = Runner::instance.get()) ...
template <class T, StaticRule Rule = StaticRule::FirstStays>
class StaticRef final : detail::StaticSlot {
  public:
    // Offers `holder` by the rule; true when it is the instance afterwards.
    bool Claim(T& holder) {
        if (holder.destroyed())
            return false;
        if (Rule == StaticRule::FirstStays && holder_ != nullptr)
            return holder_ == &holder;
        Set(&holder);
        return true;
    }

    T* get() const { return static_cast<T*>(holder_); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return holder_ != nullptr; }
};

}  // namespace engine
