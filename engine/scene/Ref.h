#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/scene/Entity.h"
#include "engine/scene/Scene.h"

namespace engine {

// The way to hold an object or a component across frames: reads as null once the target is
// destroyed (from the Destroy call on), and costs no allocation. It also keeps the number of
// the scene load its target was made in, which no later load repeats: a Ref taken before a
// load reads null ever after, even when the new scene puts something else in the same slot of
// the same table, or a new scene is built where the old one stood. Objects kept through loads
// keep their number, so Refs to them go on working.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target != nullptr) {
            scene_ = &target->scene();
            id_ = target->handle();
            number_ = target->sceneNumber();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (scene_ == nullptr)
            return nullptr;
        // The table only ever holds T where the id was taken from a T.
        return static_cast<T*>(scene_->Resolve(id_, number_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    HandleId id() const { return id_; }
    // Whether this names `target`, live or not: a component's own OnDestroyed can ask it about
    // itself, where get() already reads null.
    bool Names(const T* target) const {
        return target != nullptr && scene_ == &target->scene() && id_ == target->handle() &&
               number_ == target->sceneNumber();
    }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    Scene* scene_ = nullptr;
    HandleId id_;
    uint32_t number_ = 0;
};

}  // namespace engine
