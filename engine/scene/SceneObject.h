#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Entity.h"
#include "engine/scene/KeptStorage.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace detail {
class LookupIndex;

// dynamic_cast<T*>(c) for a component, remembered by its concrete type: whether the cast goes
// through depends on nothing else, and a cast that fails compares type names along the way.
// A few dozen entries per T, each replaced when another concrete type lands on it. The type
// records sit next to each other 16 or 24 bytes apart; a multiplicative hash spreads such runs
// over all of them, and costs two instructions where a division by a prime took ten.
template <class T>
T* CastTo(Component* c) {
    struct Seen {
        const std::type_info* type = nullptr;
        bool is = false;
    };
    constexpr int kBits = 5;
    thread_local Seen seen[1 << kBits];
    const std::type_info* type = &typeid(*c);
    Seen& s = seen[(reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
    if (s.type != type) {
        s.type = type;
        s.is = dynamic_cast<T*>(c) != nullptr;
    }
    if (!s.is)
        return nullptr;
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);
}
}  // namespace detail

// A named, tagged node of the scene tree with its transform and components.
class SceneObject final : public Entity {
  public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    // Exact and case-sensitive.
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_ && !destroyed(); }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const;

    // Adds a component; its hooks follow the lifecycle told in Component.h.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    // First component of type T on this object, enabled or not; null when there is none.
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // Depth first from this object, children in sibling order. Inactive objects are skipped
    // unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    using ComponentList =
        std::vector<std::unique_ptr<Component>, detail::KeptAllocator<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return components_; }

    // Calls visit(T*) for each T on this object and below it, depth first, an object's
    // components before its children, destroyed ones passed over (the order of
    // GetComponentsInChildren) until visit returns false; false if it did.
    template <class T, class Visit>
    bool VisitInChildren(bool includeInactive, Visit&& visit) const;

  private:
    friend class Scene;
    friend class Transform;
    friend class detail::LookupIndex;
    SceneObject() : transform_(*this) {}

    Component& Attach(std::unique_ptr<Component> component);

    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    // One more than the place of this object's list in the scene's lookup index; 0 for none.
    uint32_t tagList_ = 0;
    Transform transform_;
    ComponentList components_;
};

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes Component types");
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroyed())
            continue;
        if (auto* t = detail::CastTo<T>(c.get()))
            return t;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
        if (c->destroyed())
            continue;
        if (auto* t = detail::CastTo<T>(c.get()))
            out.push_back(t);
    }
}

template <class T, class Visit>
bool SceneObject::VisitInChildren(bool includeInactive, Visit&& visit) const {
    if (destroyed() || (!includeInactive && !activeInHierarchy()))
        return true;
    for (const auto& c : components_) {
        if (c->destroyed())
            continue;
        if (auto* t = detail::CastTo<T>(c.get())) {
            if (!visit(t))
                return false;
        }
    }
    for (Transform* child : transform_.children()) {
        if (!child->gameObject().template VisitInChildren<T>(includeInactive, visit))
            return false;
    }
    return true;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitInChildren<T>(includeInactive, [&](T* t) {
        found = t;
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitInChildren<T>(includeInactive, [&](T* t) {
        out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent()) {
        if (T* t = o->GetComponent<T>())
            return t;
    }
    return nullptr;
}

}  // namespace engine
