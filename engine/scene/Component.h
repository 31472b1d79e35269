#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Entity.h"
#include "engine/time/Timers.h"

namespace engine {

class Collider;
class Engine;
class SceneObject;
class Transform;
struct Contact;
namespace detail {
class LookupIndex;
}

// Base of every behaviour attached to a scene object. The scene calls the hooks:
// OnCreate once, when the object is first active in the hierarchy (after the whole template
// copy it belongs to is built); OnActivate / OnDeactivate each time the component becomes
// enabled-and-active or stops being so; OnStart once, at the start of the first frame it is
// enabled and active, before its first OnFrame; OnFrame every frame and OnPhysicsStep every
// fixed step while enabled and active; OnDestroyed once, when it is destroyed (only if
// OnCreate ran). From the moment it is destroyed it receives nothing else, timers included.
class Component : public Entity {
  public:
    Component() = default;
    ~Component() override = default;

    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    // The base versions note that the hook is not overridden, so the per-frame walks can leave
    // such components out instead of making an empty virtual call for each, every frame.
    virtual void OnFrame() { usesFrame_ = false; }
    virtual void OnPhysicsStep() { usesPhysicsStep_ = false; }
    virtual void OnTriggerContact(Collider& /*other*/) {}
    virtual void OnSolidContact(const Contact& /*contact*/) {}
    virtual void OnDestroyed() {}

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an active object, and not destroyed: what gets hooks.
    bool isActiveAndEnabled() const;

    SceneObject& gameObject() const { return *object_; }
    Transform& transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    // The engine this scene runs in. Only scenes made without one (bare scene tests) lack it.
    Engine& engine() const;

    // Runs fn on the first frame after `seconds`, unless stopped or this component is
    // destroyed first.
    TimerHandle After(double seconds, TimerCallback fn);

    template <class T>
    T* GetComponent() const;

  private:
    friend class Scene;
    friend class SceneObject;
    friend class detail::LookupIndex;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    // Place in the scene's list of components waiting for their start, while there.
    uint32_t startSlot_ = kNoSlot;
    // Place in hierarchy order as of the walk built last (walkVersion_), for the start order;
    // only the order of these numbers means anything.
    uint64_t walkIndex_ = 0;
    uint32_t walkVersion_ = 0;
    // OnActivate ran and OnDeactivate has not yet: keeps the pair balanced.
    bool live_ = false;
    bool usesFrame_ = true;
    bool usesPhysicsStep_ = true;
    // The lookup index's lists of types this component is in, one bit each.
    uint64_t typeMask_ = 0;
};

}  // namespace engine

// Component::GetComponent is defined there, where SceneObject is complete.
#include "engine/scene/SceneObject.h"
