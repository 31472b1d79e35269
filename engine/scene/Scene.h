#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Entity.h"
#include "engine/scene/LookupIndex.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/time/Timers.h"
#include "engine/time/Tween.h"

namespace engine {

class Engine;
namespace detail {
class StaticSlot;
}

// Owns every object of the running scene, the table behind Ref, the timed routines and
// tweens (so they stop with their owners), and the per-frame walks. Changes of the tree requested
// while it is walked are safe: destruction is carried out at one point at the end of the frame, and
// components added during a frame join the walks from the next frame on. What would free objects
// at once (Unload, Clear, FlushDestroyed) must not run while hooks are being called: it asserts
// in debug builds, and elsewhere it only marks the objects, leaving the freeing to the flush.
class Scene {
  public:
    explicit Scene(Engine* engine = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine* engine() const { return engine_; }
    // Which load of the scene this is. Every scene and every load gets a number no other has
    // had in this launch; objects and components carry the number they were made under.
    uint32_t number() const { return number_; }

    SceneObject& CreateObject(std::string name = {}, SceneObject* parent = nullptr);
    // Copies a template. With a parent the copy keeps its local placement under it; with a
    // position and rotation it is placed there in world space.
    SceneObject& Instantiate(const Template& t);
    SceneObject& Instantiate(const Template& t, Transform* parent);
    SceneObject& Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);

    // Silences the object, its descendants and their components at once (hooks, timers and
    // Refs), and frees them at the end of the frame. Only objects of this scene: another
    // scene's object asserts.
    void Destroy(SceneObject* object);
    void Destroy(SceneObject* object, double seconds);
    void Destroy(Component* component);
    // Keeps a root object (or the root above it) alive through scene loads.
    void MarkPersistent(SceneObject* object);

    // Lookups answer as a walk of the tree would, depth first, roots and children in order
    // (by tag and by component type they read the lookup index instead of walking). The
    // "first" forms return only active objects; the collecting forms can include inactive ones.
    SceneObject* FindByName(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag,
                                             bool includeInactive = false) const;
    void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out,
                        bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    const std::vector<SceneObject*>& roots() const { return roots_; }
    // Changes whenever an object is made, destroyed, freed, moved in the tree or retagged, and
    // whenever a component is added or destroyed: a list gathered by a lookup with inactive
    // objects included stays as the lookup would give it while this stays the same (filter it
    // by activeInHierarchy for the active-only form), and no object or component found stops
    // being found.
    uint64_t treeVersion() const { return treeVersion_; }
    size_t objectCount() const { return liveObjects_; }
    Timers& timers() { return timers_; }
    Tweens& tweens() { return tweens_; }

    // Groups creations so OnCreate runs once the whole group is built, as for a template
    // copy. Nestable.
    class BuildScope {
      public:
        explicit BuildScope(Scene& scene);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

      private:
        Scene& scene_;
    };

    // Held while hooks are called (the frame's walks, a build's creations, activations and
    // destructions, the engine's whole frame): the tree must not be freed meanwhile.
    class WalkScope {
      public:
        explicit WalkScope(Scene& scene) : scene_(scene) { ++scene_.walkDepth_; }
        ~WalkScope() { --scene_.walkDepth_; }
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;

      private:
        Scene& scene_;
    };
    bool walking() const { return walkDepth_ > 0; }

    // Frame phases, run by the engine in this order.
    void StartPending();
    void RunFrame();
    void RunPhysicsStep();
    void FlushDestroyed();
    // Destroys every object not marked persistent (a scene load).
    void Unload();
    // Destroys every object, persistent ones too (shutting down).
    void Clear();

    // For Ref: the live entity behind an id taken under scene number `number`, or null.
    Entity* Resolve(HandleId id, uint32_t number) const {
        if (id.index == 0 || id.index >= slots_.size())
            return nullptr;
        const Slot& s = slots_[id.index];
        if (s.generation != id.generation || s.entity == nullptr || s.entity->destroyed_ ||
            s.entity->sceneNumber_ != number) {
            return nullptr;
        }
        return s.entity;
    }

  private:
    friend class Component;
    friend class SceneObject;
    friend class Transform;
    friend class detail::StaticSlot;
    friend class detail::LookupIndex;

    struct Slot {
        Entity* entity = nullptr;
        std::unique_ptr<SceneObject> object;  // set for object slots: the scene owns objects
        uint32_t generation = 1;
        uint32_t nextFree = 0;
    };

    HandleId Register(Entity& entity);
    void Release(HandleId id);
    void OnComponentAttached(Component& component);
    void RefreshActivation(SceneObject& object, bool parentActive);
    void UpdateLiveState(Component& component);
    void MarkDestroyed(SceneObject& object);
    void MarkDestroyed(Component& component);
    // The hooks and bookkeeping of a component's destruction, once it is marked.
    void Silence(Component& component);
    void QueueStart(Component& component);
    void DropStart(Component& component);
    // True (after an assert in debug builds) when a walk is in progress.
    bool RefuseMidWalk(const char* what) const;
    void HoldStatic(detail::StaticSlot& slot);
    void DropStatic(detail::StaticSlot& slot);
    void Free(SceneObject& object);
    void DetachFromParent(SceneObject& object);
    void RebuildWalkList();
    // Walk numbers: the first and last in a subtree (0 for none), and the nearest before and
    // after a subtree (0 and UINT64_MAX at the ends of the walk).
    uint64_t FirstNumberIn(const SceneObject& o) const;
    // The number of the object's last numbered component but `skip`, not looking at children.
    uint64_t LastComponentNumber(const SceneObject& o, const Component* skip = nullptr) const;
    uint64_t LastNumberIn(const SceneObject& o) const;
    uint64_t NumberBefore(const SceneObject& o) const;
    uint64_t NumberAfter(const SceneObject& o) const;
    // Give a new component, or a subtree moved in the tree, numbers between its neighbours, or
    // leave the walk to be built again.
    void NumberComponentAdded(Component& c);
    void WalkMoved(SceneObject& top);
    // Adds the components a start pass started to the walk lists, if they are current.
    void JoinStarted();
    template <class Visit>
    bool Walk(bool includeInactive, Visit&& visit) const;

    Engine* engine_;
    uint32_t number_;
    int walkDepth_ = 0;
    std::vector<Slot> slots_;
    uint32_t freeHead_ = 0;
    size_t liveObjects_ = 0;
    std::vector<SceneObject*> roots_;
    // Filled as the tree changes; extended by the first lookup of a component type.
    mutable detail::LookupIndex index_{*this};
    // Started, live components that may use OnFrame or OnPhysicsStep, in hierarchy order, so
    // a pool's idle copies and switched-off parts cost nothing per frame. Every component
    // carries a walk number that orders it; starts, activations and frees keep the lists in
    // order, and a new component or a fresh copy moved into place is numbered between its
    // neighbours. Any other change of order (or any change while components are being
    // started) builds them again from a walk.
    struct WalkList {
        std::vector<Component*> items;
        // While the list is walked: the walk number of the component whose hook runs (or ran
        // last), and the place of the next one. Those numbered up to `passed` lie before
        // `next`: one that joins there waits for the next frame, as the walk is past it.
        uint64_t passed = 0;
        size_t next = 0;
        bool walking = false;
        void Join(Component& c);
        void Leave(Component& c);
        // Joins those of `started` (in walk order) that are live and use the hook, as Join would
        // one by one, in one pass over the list.
        void Merge(const std::vector<Component*>& started, bool Component::*uses,
                   std::vector<Component*>& scratch);
    };
    // Into or out of the walks, as the component comes to life or stops.
    void WalkLive(Component& c);
    void WalkDead(Component& c);
    // Calls hook on each listed component that has it (`uses`).
    template <class Hook>
    void RunWalk(WalkList& list, bool Component::*uses, Hook hook);
    WalkList frameWalk_;
    WalkList stepWalk_;
    bool walkDirty_ = false;
    bool startPassing_ = false;
    uint64_t treeVersion_ = 0;
    // Components numbered under another version (or never: they hold 0) have no number.
    uint32_t walkVersion_ = 1;
    // Live components waiting for their start, in no order; StartPending sorts a batch.
    std::vector<Component*> startList_;
    std::vector<Component*> startBatch_;
    // Started in the pass under way while the walk was current. They join the walk lists when
    // the pass ends: one by one, a level's start put each into the middle of the lists.
    std::vector<Component*> startJoins_;
    std::vector<Component*> joinScratch_;
    uint64_t startQueued_ = 0;
    int buildDepth_ = 0;
    std::vector<Component*> pendingCreate_;
    std::vector<SceneObject*> pendingFree_;
    std::vector<Component*> pendingFreeComponents_;
    // The StaticRefs naming a component of this scene.
    std::vector<detail::StaticSlot*> statics_;
    Timers timers_;
    Tweens tweens_;
};

template <class Visit>
bool Scene::Walk(bool includeInactive, Visit&& visit) const {
    // Recursive: trees here are shallow, and an explicit stack would allocate.
    struct Rec {
        static bool Go(SceneObject* o, bool includeInactive, Visit& visit) {
            if (o->destroyed() || (!includeInactive && !o->activeInHierarchy()))
                return true;
            if (!visit(o))
                return false;
            for (Transform* child : o->transform().children()) {
                if (!Go(&child->gameObject(), includeInactive, visit))
                    return false;
            }
            return true;
        }
    };
    for (SceneObject* root : roots_) {
        if (!Rec::Go(root, includeInactive, visit))
            return false;
    }
    return true;
}

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    using Index = detail::LookupIndex;
    if (const auto* list = index_.OfType(Index::KeyOf<T>(), &Index::IsA<T>)) {
        for (Component* c : *list) {
            if (!c->destroyed() && Index::Reached(c->gameObject(), includeInactive))
                return detail::CastTo<T>(c);
        }
        return nullptr;
    }
    T* found = nullptr;
    Walk(includeInactive, [&](SceneObject* o) {
        for (const auto& c : o->components()) {
            if (c->destroyed())
                continue;
            if (auto* t = detail::CastTo<T>(c.get())) {
                found = t;
                return false;
            }
        }
        return true;
    });
    return found;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    using Index = detail::LookupIndex;
    if (const auto* list = index_.OfType(Index::KeyOf<T>(), &Index::IsA<T>)) {
        for (Component* c : *list) {
            if (!c->destroyed() && Index::Reached(c->gameObject(), includeInactive))
                out.push_back(detail::CastTo<T>(c));
        }
        return out;
    }
    Walk(includeInactive, [&](SceneObject* o) {
        o->GetComponents<T>(out);
        return true;
    });
    return out;
}

}  // namespace engine
