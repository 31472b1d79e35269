/*
 * Carries out a component's requests by passing them to its scene object and scene. Switching it
 * on or off updates the flag first and then lets the scene refresh its live state within a walk
 * scope. Destroyed components ignore the switch and start no timers.
 */
#include "engine/scene/Component.h"

#include <cassert>

#include "engine/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || destroyed())
        return;
    enabled_ = enabled;
    Scene::WalkScope walk(scene());
    scene().UpdateLiveState(*this);
}

bool Component::isActiveAndEnabled() const {
    // The destroyed test comes first, so a destroyed component answers without reaching for its
    // object.
    return !destroyed() && enabled_ && object_->activeInHierarchy();
}

Transform& Component::transform() const {
    return object_->transform();
}

const std::string& Component::tag() const {
    return object_->tag();
}

bool Component::CompareTag(std::string_view tag) const {
    return object_->CompareTag(tag);
}

Engine& Component::engine() const {
    Engine* e = scene().engine();
    assert(e != nullptr && "this scene runs without an engine");
    return *e;
}

TimerHandle Component::After(double seconds, TimerCallback fn) {
    if (destroyed())
        return {};
    return scene().timers().After(seconds, std::move(fn), handle().packed());
}

}  // namespace engine
