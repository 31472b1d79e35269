/*
 * Applies tag, activity and component changes to an object, then has its scene update lookups,
 * activation or lifecycle to match.
 */
#include "engine/scene/SceneObject.h"

#include "engine/scene/Scene.h"

namespace engine {

SceneObject::~SceneObject() = default;

void SceneObject::SetTag(std::string tag) {
    tag_ = std::move(tag);
    ++scene().treeVersion_;
    scene().index_.Retagged(*this);
}

SceneObject* SceneObject::parent() const {
    Transform* p = transform_.parent();
    return p != nullptr ? &p->gameObject() : nullptr;
}

void SceneObject::SetActive(bool active) {
    if (active_ == active || destroyed())
        return;
    active_ = active;
    const SceneObject* p = parent();
    // A root has no parent to switch it off, so it counts as under an active one.
    const bool parentActive = p == nullptr || p->activeInHierarchy_;
    scene().RefreshActivation(*this, parentActive);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    scene().Register(c);
    components_.push_back(std::move(component));
    // Comes last, so the scene finds the component owned, registered and listed.
    scene().OnComponentAttached(c);
    return c;
}

}  // namespace engine
