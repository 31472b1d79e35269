/*
 * Keeps handlers tied to their owning components and calls them in the order they subscribed. Ids
 * count upwards and are not reused, so a stale id matches nothing. Raise walks a snapshot of ids
 * instead of the list itself, because a handler may subscribe or unsubscribe while it runs and so
 * move the entries.
 */
#include "game/ads/AdEvent.h"

#include <algorithm>

namespace game {

AdEvent::Id AdEvent::Subscribe(engine::Component& owner, std::function<void()> handler) {
    const Id id = nextId_++;
    subscribers_.push_back({id, engine::Ref<engine::Component>(&owner), std::move(handler)});
    return id;
}

bool AdEvent::Unsubscribe(Id id) {
    return std::erase_if(subscribers_, [id](const Subscriber& s) { return s.id == id; }) > 0;
}

bool AdEvent::IsSubscribed(Id id) const {
    return std::any_of(subscribers_.begin(), subscribers_.end(),
                       [id](const Subscriber& s) { return s.id == id; });
}

bool AdEvent::HasSubscribers() const {
    return std::any_of(subscribers_.begin(), subscribers_.end(),
                       [](const Subscriber& s) { return s.owner.get() != nullptr; });
}

void AdEvent::Raise() {
    std::erase_if(subscribers_, [](const Subscriber& s) { return s.owner.get() == nullptr; });
    std::vector<Id> snapshot;
    snapshot.reserve(subscribers_.size());
    for (const Subscriber& s : subscribers_)
        snapshot.push_back(s.id);
    for (Id id : snapshot) {
        // Looked up afresh for every id: an earlier handler may have removed this entry or
        // destroyed its owner.
        auto it = std::find_if(subscribers_.begin(), subscribers_.end(),
                               [id](const Subscriber& s) { return s.id == id; });
        if (it == subscribers_.end() || it->owner.get() == nullptr)
            continue;
        // A copy: the handler removes its own subscription, which would free it mid-call.
        const std::function<void()> handler = it->handler;
        if (handler)
            handler();
    }
}

}  // namespace game
