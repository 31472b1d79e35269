#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// A class-level notification without arguments. Subscribers are components; each removes its
// own subscription when it has run, and must remove it when it is destroyed. One whose owner is
// gone is dropped unheard all the same. Raising goes over the list as it stood when raising
// began: one added meanwhile hears the next raise, one removed before its turn hears nothing.
class AdEvent {
  public:
    using Id = uint64_t;

    Id Subscribe(engine::Component& owner, std::function<void()> handler);
    template <class C>
    Id Subscribe(C& owner, void (C::*method)());
    // False when the id is not subscribed (0, already removed, never was).
    bool Unsubscribe(Id id);
    bool IsSubscribed(Id id) const;
    // Live subscribers only.
    bool HasSubscribers() const;
    void Raise();
    // Drops everyone (a fresh launch, tests).
    void Clear() { subscribers_.clear(); }

  private:
    struct Subscriber {
        Id id;
        engine::Ref<engine::Component> owner;
        std::function<void()> handler;
    };
    std::vector<Subscriber> subscribers_;
    Id nextId_ = 1;
};

template <class C>
AdEvent::Id AdEvent::Subscribe(C& owner, void (C::*method)()) {
    static_assert(std::is_base_of_v<engine::Component, C>, "subscribers are components");
    return Subscribe(static_cast<engine::Component&>(owner),
                     [target = engine::Ref<C>(&owner), method] {
                         if (C* c = target.get())
                             (c->*method)();
                     });
}

}  // namespace game
