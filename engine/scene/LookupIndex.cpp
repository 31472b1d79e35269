/*
 * Keeps lists of objects by tag and of components by type, in the order of a parent-first walk of
 * the scene, so a lookup reads a list instead of walking the tree. Each object carries the number
 * of its tag list and each component a bit mask of its type lists, which lets joins and moves go
 * straight to the lists concerned. A type's list is built by a full walk when first asked for;
 * attaching, retagging and moving then keep it and the tag lists in order. Destroyed members may
 * stay listed until DropDestroyed sweeps them out.
 */
#include "engine/scene/LookupIndex.h"

#include <algorithm>
#include <bit>

#include "engine/scene/Scene.h"

namespace engine::detail {

namespace {
constexpr std::string_view kUntagged = "Untagged";
}  // namespace

bool LookupIndex::Reached(const SceneObject& o, bool includeInactive) {
    // Destroying an object marks its whole subtree at once, and nothing live is ever put under
    // a destroyed one, so the object's own mark tells for its ancestors too.
    if (includeInactive)
        return !o.destroyed();
    // One destroyed or inactive link anywhere up the chain is enough to hide the object.
    for (const SceneObject* a = &o; a != nullptr; a = a->parent()) {
        if (a->destroyed() || !a->activeInHierarchy_)
            return false;
    }
    return true;
}

// Null means untagged objects are not indexed, which differs from the empty list given for a tag
// no object has had.
const std::vector<SceneObject*>* LookupIndex::Tagged(std::string_view tag) const {
    if (tag == kUntagged)
        return nullptr;
    for (const TagList& list : tags_) {
        if (list.tag == tag)
            return &list.members;
    }
    static const std::vector<SceneObject*> kNone;
    return &kNone;
}

// Null once kMaxTypes lists exist and `key` has none, so the caller needs another way to search.
const std::vector<Component*>* LookupIndex::OfType(const void* key, Matches matches) {
    for (const TypeList& list : types_) {
        if (list.key == key)
            return &list.members;
    }
    if (types_.size() >= kMaxTypes)
        return nullptr;
    // The bit's position is the list's index in types_: with two lists present the new one gets
    // index 2 and bit 4. Reordering or removing lists would make every stored mask point at the
    // wrong ones.
    const uint64_t bit = uint64_t{1} << types_.size();
    TypeList& list = types_.emplace_back(TypeList{key, matches, {}});
    // A walk gives the members in order.
    struct Fill {
        static void Go(SceneObject& o, TypeList& list, uint64_t bit) {
            for (const auto& c : o.components_) {
                if (!c->destroyed() && list.matches(*c)) {
                    c->typeMask_ |= bit;
                    list.members.push_back(c.get());
                }
            }
            for (Transform* child : o.transform().children())
                Go(child->gameObject(), list, bit);
        }
    };
    for (SceneObject* root : scene_.roots())
        Fill::Go(*root, list, bit);
    // The kept masks know nothing of the new type.
    masks_.clear();
    return &list.members;
}

// Strict order: an object comes before its whole subtree, and siblings follow their parent's child
// list. With a at depth 3 and b at depth 1, x climbs two levels before the two are compared.
bool LookupIndex::Before(const SceneObject& a, const SceneObject& b) const {
    if (&a == &b)
        return false;
    // Up from both to the same depth, then together to where the paths meet.
    const auto depth = [](const Transform* t) {
        size_t d = 0;
        for (; t->parent() != nullptr; t = t->parent())
            ++d;
        return d;
    };
    const Transform* x = &a.transform();
    const Transform* y = &b.transform();
    const size_t da = depth(x);
    const size_t db = depth(y);
    for (size_t d = da; d > db; --d)
        x = x->parent();
    for (size_t d = db; d > da; --d)
        y = y->parent();
    if (x == y)
        return da < db;  // one lies above the other
    // Comparing parents stops the climb at two siblings, or at two roots, whose parents are both
    // null.
    while (x->parent() != y->parent()) {
        x = x->parent();
        y = y->parent();
    }
    if (const Transform* parent = x->parent()) {
        for (const Transform* sibling : parent->children()) {
            if (sibling == x || sibling == y)
                return sibling == x;
        }
    } else {
        for (const SceneObject* root : scene_.roots()) {
            if (&root->transform() == x || &root->transform() == y)
                return &root->transform() == x;
        }
    }
    return false;
}

// Components of one object rank by their place in components_, so both must already be in it.
bool LookupIndex::Before(const Component& a, const Component& b) const {
    if (&a.gameObject() != &b.gameObject())
        return Before(a.gameObject(), b.gameObject());
    for (const auto& c : a.gameObject().components_) {
        if (c.get() == &a || c.get() == &b)
            return c.get() == &a && &a != &b;
    }
    return false;
}

// The list must be sorted and must not hold the item yet, since nothing here checks for
// duplicates.
template <class T>
void LookupIndex::Place(std::vector<T*>& list, T& item) const {
    // Most members arrive in walk order, as a level is built: those go on the end.
    if (list.empty() || Before(*list.back(), item)) {
        list.push_back(&item);
        return;
    }
    const auto at = std::upper_bound(list.begin(), list.end(), &item,
                                     [this](const T* x, const T* y) { return Before(*x, *y); });
    list.insert(at, &item);
}

// tagList_ is the list's index plus one, leaving 0 for an object in no list.
void LookupIndex::Join(SceneObject& o) {
    if (o.tagList_ != 0)
        Place(tags_[o.tagList_ - 1].members, o);
}

void LookupIndex::Join(Component& c) {
    // Each step clears the lowest set bit: mask 5 joins list 0, then list 2.
    for (uint64_t mask = c.typeMask_; mask != 0; mask &= mask - 1)
        Place(types_[static_cast<size_t>(std::countr_zero(mask))].members, c);
}

// Leaves the old list through the stored number, so tag_ must already hold the new tag when this
// runs.
void LookupIndex::Retagged(SceneObject& object) {
    if (object.tagList_ != 0)
        std::erase(tags_[object.tagList_ - 1].members, &object);
    object.tagList_ = 0;
    if (object.tag_ == kUntagged)
        return;
    auto it = std::find_if(tags_.begin(), tags_.end(),
                           [&object](const TagList& list) { return list.tag == object.tag_; });
    // Lists are only appended, even when one empties, so the numbers held by other objects stay
    // valid.
    if (it == tags_.end()) {
        tags_.push_back(TagList{object.tag_, {}});
        it = tags_.end() - 1;
    }
    object.tagList_ = static_cast<uint32_t>(it - tags_.begin()) + 1;
    // Retagged on its way out: it joins a list after its marking told of none.
    dropTags_ = dropTags_ || object.destroyed();
    Join(object);
}

// The matchers run once per concrete class and the answer is reused. The component must be fully
// constructed, as typeid would otherwise name a base class.
uint64_t LookupIndex::MaskOf(const Component& c) {
    const auto [it, made] = masks_.try_emplace(&typeid(c), 0);
    if (made) {
        for (size_t k = 0; k < types_.size(); ++k) {
            if (types_[k].matches(c))
                it->second |= uint64_t{1} << k;
        }
    }
    return it->second;
}

void LookupIndex::Attached(Component& component) {
    // With no type lists yet the mask can stay empty: the walk in OfType finds the component
    // later.
    if (types_.empty() || component.destroyed())
        return;
    component.typeMask_ = MaskOf(component);
    Join(component);
}

// Runs after the subtree hangs in its new place, because Before reads the current tree. Masks and
// tag numbers do not change, only positions within the lists.
void LookupIndex::Moved(SceneObject& top) {
    // Which lists hold members from the subtree.
    uint64_t typeLists = 0;
    std::vector<bool>& tagLists = movingTags_;
    tagLists.assign(tags_.size(), false);
    bool any = false;
    struct Mark {
        static void Go(const SceneObject& o, uint64_t& types, std::vector<bool>& tags, bool& any) {
            if (o.tagList_ != 0) {
                tags[o.tagList_ - 1] = true;
                any = true;
            }
            for (const auto& c : o.components_) {
                types |= c->typeMask_;
                any = any || c->typeMask_ != 0;
            }
            for (const Transform* child : o.transform().children())
                Go(child->gameObject(), types, tags, any);
        }
    };
    Mark::Go(top, typeLists, tagLists, any);
    if (!any)
        return;
    // Out first, so the lists are in order while the subtree goes back in.
    const Transform& moved = top.transform();
    const auto inside = [&moved](const SceneObject& o) { return o.transform().IsChildOf(moved); };
    for (size_t k = 0; k < tags_.size(); ++k) {
        if (tagLists[k])
            std::erase_if(tags_[k].members, [&](const SceneObject* o) { return inside(*o); });
    }
    for (uint64_t mask = typeLists; mask != 0; mask &= mask - 1) {
        auto& members = types_[static_cast<size_t>(std::countr_zero(mask))].members;
        std::erase_if(members, [&](const Component* c) { return inside(c->gameObject()); });
    }
    struct Back {
        static void Go(LookupIndex& index, SceneObject& o) {
            index.Join(o);
            for (const auto& c : o.components_)
                index.Join(*c);
            for (Transform* child : o.transform().children())
                Go(index, child->gameObject());
        }
    };
    Back::Go(*this, top);
}

// dropTypes_ names the type lists to sweep, while dropTags_ is one flag for all tag lists. Erasing
// keeps the remaining members in order.
void LookupIndex::DropDestroyed() {
    if (dropTags_) {
        for (TagList& list : tags_)
            std::erase_if(list.members, [](const SceneObject* o) { return o->destroyed(); });
    }
    for (uint64_t mask = dropTypes_; mask != 0; mask &= mask - 1) {
        auto& members = types_[static_cast<size_t>(std::countr_zero(mask))].members;
        std::erase_if(members, [](const Component* c) { return c->destroyed(); });
    }
    dropTypes_ = 0;
    dropTags_ = false;
}

}  // namespace engine::detail
