#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class Scene;
class SceneObject;
class Transform;

namespace detail {

template <class T>
T* CastTo(Component* c);

// Answers the scene's lookups by tag and by component type without a walk of the tree. For
// each tag in use, and for each component type from its first lookup on, it keeps the members
// in the order a walk meets them (depth first, roots and children in order, components in
// their object's order), inactive and destroyed ones included, so a lookup only filters the
// list as the walk would have skipped. The scene tells it of every change that adds a member
// or moves one in that order: a retag, a component added, an object moved in the tree. Members
// marked destroyed leave at the flush, before anything is freed.
class LookupIndex {
  public:
    using Matches = bool (*)(const Component&);
    // Types are told apart by one bit each; a type looked up beyond these is left to a walk.
    static constexpr size_t kMaxTypes = 64;

    explicit LookupIndex(const Scene& scene) : scene_(scene) {}

    // The objects tagged `tag`. Null for "Untagged", which nearly every object carries, so it is
    // left to a walk.
    const std::vector<SceneObject*>* Tagged(std::string_view tag) const;
    // The components of the type `key` names (those `matches` accepts); indexed from this first
    // call on. Null when kMaxTypes types are indexed already.
    const std::vector<Component*>* OfType(const void* key, Matches matches);

    void Retagged(SceneObject& object);
    void Attached(Component& component);
    // `top` and its subtree have a new place in the tree.
    void Moved(SceneObject& top);
    // Members were marked destroyed: of the type lists in `types`, and of tag lists if
    // `tagged`. Only those lists are swept at the drop.
    void Marked(uint64_t types, bool tagged) {
        dropTypes_ |= types;
        dropTags_ = dropTags_ || tagged;
    }
    void DropDestroyed();

    // Whether a walk reaches `o`: neither it nor an ancestor is destroyed nor, unless inactive
    // ones are included, inactive.
    static bool Reached(const SceneObject& o, bool includeInactive);

    template <class T>
    static const void* KeyOf() {
        static const char key = 0;
        return &key;
    }
    template <class T>
    static bool IsA(const Component& c) {
        return CastTo<T>(const_cast<Component*>(&c)) != nullptr;
    }

  private:
    struct TagList {
        std::string tag;
        std::vector<SceneObject*> members;
    };
    struct TypeList {
        const void* key;
        Matches matches;
        std::vector<Component*> members;
    };

    // Walk order.
    bool Before(const SceneObject& a, const SceneObject& b) const;
    bool Before(const Component& a, const Component& b) const;
    template <class T>
    void Place(std::vector<T*>& list, T& item) const;
    void Join(SceneObject& o);
    void Join(Component& c);
    uint64_t MaskOf(const Component& c);

    const Scene& scene_;
    // An object's tagList_ is one more than its list's place here.
    std::vector<TagList> tags_;
    std::vector<TypeList> types_;
    // The indexed types each concrete component type belongs to, so adding a component costs
    // one look-up here instead of a cast per indexed type.
    std::unordered_map<const std::type_info*, uint64_t> masks_;
    std::vector<bool> movingTags_;
    // The lists that may hold a destroyed member: a shot or an effect going mid-level then
    // sweeps the one or two lists it was in, not every list of the scene.
    uint64_t dropTypes_ = 0;
    bool dropTags_ = false;
};

}  // namespace detail
}  // namespace engine
