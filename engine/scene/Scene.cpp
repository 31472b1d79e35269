#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/Ref.h"
#include "engine/scene/StaticRef.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

// Shared by every scene of the launch, so no two loads anywhere share a number.
uint32_t NextSceneNumber() {
    static uint32_t last = 0;
    return ++last;
}

}  // namespace

Scene::Scene(Engine* engine) : engine_(engine), number_(NextSceneNumber()) {
    // Slot 0 is the null id.
    slots_.emplace_back();
}

Scene::~Scene() {
    Clear();
}

bool Scene::RefuseMidWalk(const char* what) const {
    if (walkDepth_ == 0)
        return false;
    assert(false && "the scene is freed while it is walked: ask for a load instead");
    Log::Error(std::string(what) +
               " while the scene is walked; its objects are freed at the end of the frame");
    return true;
}

void Scene::Clear() {
    for (size_t i = 0; i < roots_.size(); ++i)
        Destroy(roots_[i]);
    if (RefuseMidWalk("Scene::Clear"))
        return;
    FlushDestroyed();
    timers_.Clear();
    tweens_.Clear();
    number_ = NextSceneNumber();
}

HandleId Scene::Register(Entity& entity) {
    uint32_t index = freeHead_;
    if (index != 0) {
        freeHead_ = slots_[index].nextFree;
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.entity = &entity;
    entity.scene_ = this;
    entity.id_ = HandleId{index, slot.generation};
    entity.sceneNumber_ = number_;
    return entity.id_;
}

void Scene::Release(HandleId id) {
    Slot& slot = slots_[id.index];
    slot.entity = nullptr;
    // A new generation first, so no Ref taken before can match the slot's next tenant.
    slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
    slot.nextFree = freeHead_;
    freeHead_ = id.index;
    slot.object.reset();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    std::unique_ptr<SceneObject> owned(new SceneObject());
    SceneObject& object = *owned;
    object.name_ = std::move(name);
    const HandleId id = Register(object);
    slots_[id.index].object = std::move(owned);
    ++liveObjects_;
    if (parent != nullptr && !parent->destroyed() && &parent->scene() == this) {
        object.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&object.transform_);
        object.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(&object);
    }
    // No component yet, so the walk lists are untouched.
    ++treeVersion_;
    return object;
}

Scene::BuildScope::BuildScope(Scene& scene) : scene_(scene) {
    ++scene_.buildDepth_;
}

Scene::BuildScope::~BuildScope() {
    if (--scene_.buildDepth_ > 0)
        return;
    // Hooks may build more; what they add while we are here is picked up by this loop.
    WalkScope walk(scene_);
    for (size_t i = 0; i < scene_.pendingCreate_.size(); ++i) {
        scene_.UpdateLiveState(*scene_.pendingCreate_[i]);
    }
    scene_.pendingCreate_.clear();
}

SceneObject& Scene::Instantiate(const Template& t) {
    BuildScope scope(*this);
    if (!t.valid()) {
        Log::Error("template \"" + t.name() + "\" has no builder; an empty object stands in");
        return CreateObject(t.name());
    }
    return t.build_(*this);
}

SceneObject& Scene::Instantiate(const Template& t, Transform* parent) {
    BuildScope scope(*this);
    SceneObject& object = Instantiate(t);
    object.transform().SetParent(parent, false);
    return object;
}

SceneObject& Scene::Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                                Transform* parent) {
    BuildScope scope(*this);
    SceneObject& object = Instantiate(t);
    object.transform().SetParent(parent, false);
    object.transform().SetPositionAndRotation(position, rotation);
    return object;
}

void Scene::OnComponentAttached(Component& component) {
    ++treeVersion_;
    if (component.object_->destroyed()) {
        // Added to an object already on its way out: it shares the object's fate silently.
        component.destroyed_ = true;
        return;
    }
    NumberComponentAdded(component);
    index_.Attached(component);
    if (buildDepth_ > 0) {
        pendingCreate_.push_back(&component);
    } else {
        UpdateLiveState(component);
    }
}

void Scene::UpdateLiveState(Component& c) {
    if (c.destroyed())
        return;
    SceneObject& object = *c.object_;
    if (!c.created_) {
        // Inside a build the whole copy must exist before anyone's OnCreate runs.
        if (buildDepth_ > 0 || !object.activeInHierarchy())
            return;
        c.created_ = true;
        c.OnCreate();
        if (c.destroyed())
            return;
    }
    const bool shouldLive = c.enabled_ && object.activeInHierarchy();
    if (shouldLive && !c.live_) {
        c.live_ = true;
        if (!c.started_)
            QueueStart(c);
        else
            WalkLive(c);
        c.OnActivate();
    } else if (!shouldLive && c.live_) {
        c.live_ = false;
        DropStart(c);
        WalkDead(c);
        c.OnDeactivate();
    }
}

void Scene::RefreshActivation(SceneObject& object, bool parentActive) {
    const bool now = parentActive && object.active_;
    if (now == object.activeInHierarchy_)
        return;
    WalkScope walk(*this);
    object.activeInHierarchy_ = now;
    // Index loops: hooks may add components or children while we walk.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        UpdateLiveState(*object.components_[i]);
    }
    auto& children = object.transform_.children_;
    for (size_t i = 0; i < children.size(); ++i) {
        SceneObject& child = children[i]->gameObject();
        if (!child.destroyed())
            RefreshActivation(child, object.activeInHierarchy_);
    }
}

void Scene::Destroy(SceneObject* object) {
    assert((object == nullptr || &object->scene() == this) && "destroying another scene's object");
    if (object == nullptr || object->destroyed() || &object->scene() != this)
        return;
    MarkDestroyed(*object);
    pendingFree_.push_back(object);
}

void Scene::Destroy(SceneObject* object, double seconds) {
    assert((object == nullptr || &object->scene() == this) && "destroying another scene's object");
    if (object == nullptr || object->destroyed() || &object->scene() != this)
        return;
    if (seconds <= 0) {
        Destroy(object);
        return;
    }
    timers_.After(seconds, [this, target = Ref<SceneObject>(object)] { Destroy(target.get()); });
}

void Scene::Destroy(Component* component) {
    assert((component == nullptr || &component->scene() == this) &&
           "destroying another scene's component");
    if (component == nullptr || component->destroyed() || &component->scene() != this)
        return;
    MarkDestroyed(*component);
    pendingFreeComponents_.push_back(component);
}

void Scene::MarkDestroyed(Component& c) {
    c.destroyed_ = true;
    index_.Marked(c.typeMask_, false);
    ++treeVersion_;
    WalkScope walk(*this);
    Silence(c);
}

void Scene::Silence(Component& c) {
    if (c.heldStatic_) {
        c.heldStatic_ = false;
        std::erase_if(statics_, [&c](detail::StaticSlot* slot) {
            if (slot->holder_ != &c)
                return false;
            slot->holder_ = nullptr;
            return true;
        });
    }
    // A level's unload silences thousands, and most often not one timer or tween is left.
    if (timers_.PendingCount() != 0)
        timers_.StopOwner(c.handle().packed());
    if (tweens_.RunningCount() != 0)
        tweens_.StopOwner(c.handle().packed());
    if (c.live_) {
        c.live_ = false;
        DropStart(c);
        WalkDead(c);
        c.OnDeactivate();
    }
    if (c.created_)
        c.OnDestroyed();
}

void Scene::QueueStart(Component& c) {
    if (c.startSlot_ != Component::kNoSlot)
        return;
    c.startSlot_ = static_cast<uint32_t>(startList_.size());
    startList_.push_back(&c);
    ++startQueued_;
}

void Scene::DropStart(Component& c) {
    const uint32_t i = c.startSlot_;
    if (i == Component::kNoSlot)
        return;
    if (i + 1 != startList_.size()) {
        startList_[i] = startList_.back();
        startList_[i]->startSlot_ = i;
    }
    startList_.pop_back();
    c.startSlot_ = Component::kNoSlot;
}

void Scene::HoldStatic(detail::StaticSlot& slot) {
    slot.holder_->heldStatic_ = true;
    statics_.push_back(&slot);
}

void Scene::DropStatic(detail::StaticSlot& slot) {
    std::erase(statics_, &slot);
}

void Scene::MarkDestroyed(SceneObject& object) {
    // Silence the whole subtree before any hook runs, so no hook can reach a part of it.
    struct Mark {
        static void Go(SceneObject& o, uint64_t& types, bool& tagged) {
            o.destroyed_ = true;
            tagged = tagged || o.tagList_ != 0;
            for (auto& c : o.components_) {
                c->destroyed_ = true;
                types |= c->typeMask_;
            }
            for (Transform* child : o.transform_.children_)
                Go(child->gameObject(), types, tagged);
        }
    };
    uint64_t types = 0;
    bool tagged = false;
    Mark::Go(object, types, tagged);
    index_.Marked(types, tagged);
    ++treeVersion_;
    struct Notify {
        static void Go(Scene& scene, SceneObject& o) {
            for (size_t i = 0; i < o.components_.size(); ++i)
                scene.Silence(*o.components_[i]);
            auto& children = o.transform_.children_;
            for (size_t i = 0; i < children.size(); ++i)
                Go(scene, children[i]->gameObject());
        }
    };
    WalkScope walk(*this);
    Notify::Go(*this, object);
}

void Scene::DetachFromParent(SceneObject& object) {
    Transform& t = object.transform_;
    if (t.parent_ != nullptr) {
        auto& siblings = t.parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &t));
        t.parent_ = nullptr;
    } else {
        auto it = std::find(roots_.begin(), roots_.end(), &object);
        if (it != roots_.end())
            roots_.erase(it);
    }
}

void Scene::Free(SceneObject& object) {
    for (Transform* child : object.transform_.children_)
        Free(child->gameObject());
    for (auto& c : object.components_)
        Release(c->handle());
    --liveObjects_;
    Release(object.handle());  // deletes the object and its components
}

void Scene::FlushDestroyed() {
    if (RefuseMidWalk("Scene::FlushDestroyed"))
        return;
    // Hooks run during a flush can destroy more; loop until nothing is left.
    while (!pendingFreeComponents_.empty() || !pendingFree_.empty()) {
        // Everything marked destroyed is freed below, before anything is touched. Taking it out of
        // the walk lists leaves the rest in the order a rebuild would give, so a shot or an effect
        // going costs no walk of the whole scene.
        if (!walkDirty_) {
            const auto gone = [](const Component* c) { return c->destroyed_; };
            std::erase_if(frameWalk_.items, gone);
            std::erase_if(stepWalk_.items, gone);
        }
        index_.DropDestroyed();
        for (Component* c : pendingFreeComponents_) {
            SceneObject& owner = *c->object_;
            // A component whose object goes too is freed with it below.
            if (owner.destroyed())
                continue;
            auto& list = owner.components_;
            auto it =
                std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            Release(c->handle());
            list.erase(it);
        }
        pendingFreeComponents_.clear();

        // Keep only the tops of destroyed subtrees: freeing a top frees what lies below, so
        // nothing below may be touched afterwards.
        auto tops = std::remove_if(pendingFree_.begin(), pendingFree_.end(), [](SceneObject* o) {
            const Transform* parent = o->transform_.parent_;
            return parent != nullptr && parent->gameObject().destroyed();
        });
        pendingFree_.erase(tops, pendingFree_.end());
        for (SceneObject* o : pendingFree_) {
            DetachFromParent(*o);
            Free(*o);
        }
        pendingFree_.clear();
        ++treeVersion_;
    }
}

void Scene::Unload() {
    for (size_t i = 0; i < roots_.size(); ++i) {
        if (!roots_[i]->persistent_)
            Destroy(roots_[i]);
    }
    if (RefuseMidWalk("Scene::Unload"))
        return;
    FlushDestroyed();
    number_ = NextSceneNumber();
}

void Scene::MarkPersistent(SceneObject* object) {
    if (object == nullptr || object->destroyed())
        return;
    object->transform_.root().owner_->persistent_ = true;
}

SceneObject* Scene::FindByName(std::string_view name) const {
    SceneObject* found = nullptr;
    Walk(false, [&](SceneObject* o) {
        if (o->name() != name)
            return true;
        found = o;
        return false;
    });
    return found;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    if (const auto* tagged = index_.Tagged(tag)) {
        for (SceneObject* o : *tagged) {
            if (detail::LookupIndex::Reached(*o, false))
                return o;
        }
        return nullptr;
    }
    SceneObject* found = nullptr;
    Walk(false, [&](SceneObject* o) {
        if (!o->CompareTag(tag))
            return true;
        found = o;
        return false;
    });
    return found;
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out,
                           bool includeInactive) const {
    if (const auto* tagged = index_.Tagged(tag)) {
        for (SceneObject* o : *tagged) {
            if (detail::LookupIndex::Reached(*o, includeInactive))
                out.push_back(o);
        }
        return;
    }
    Walk(includeInactive, [&](SceneObject* o) {
        if (o->CompareTag(tag))
            out.push_back(o);
        return true;
    });
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag, bool includeInactive) const {
    std::vector<SceneObject*> out;
    FindAllWithTag(tag, out, includeInactive);
    return out;
}

namespace {
// Walk numbers from a rebuild are this far apart, and a component placed between two takes at
// most this step, so thousands fit in one gap before the walk must be numbered again.
constexpr int kNumberShift = 32;
constexpr uint64_t kNumberStep = uint64_t{1} << 16;
}  // namespace

uint64_t Scene::FirstNumberIn(const SceneObject& o) const {
    for (const auto& c : o.components_) {
        if (c->walkVersion_ == walkVersion_)
            return c->walkIndex_;
    }
    for (const Transform* child : o.transform_.children_) {
        if (const uint64_t n = FirstNumberIn(child->gameObject()))
            return n;
    }
    return 0;
}

uint64_t Scene::LastComponentNumber(const SceneObject& o, const Component* skip) const {
    const auto& components = o.components_;
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        if (it->get() != skip && (*it)->walkVersion_ == walkVersion_)
            return (*it)->walkIndex_;
    }
    return 0;
}

uint64_t Scene::LastNumberIn(const SceneObject& o) const {
    const auto& children = o.transform_.children_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (const uint64_t n = LastNumberIn((*it)->gameObject()))
            return n;
    }
    return LastComponentNumber(o);
}

uint64_t Scene::NumberBefore(const SceneObject& o) const {
    for (const Transform* t = &o.transform_;;) {
        const Transform* parent = t->parent_;
        if (parent != nullptr) {
            const auto& siblings = parent->children_;
            auto it = std::find(siblings.rbegin(), siblings.rend(), t);
            for (++it; it != siblings.rend(); ++it) {
                if (const uint64_t n = LastNumberIn((*it)->gameObject()))
                    return n;
            }
            // A parent's own components come before its children's.
            if (const uint64_t n = LastComponentNumber(*parent->owner_))
                return n;
            t = parent;
            continue;
        }
        auto it = std::find(roots_.rbegin(), roots_.rend(), t->owner_);
        for (++it; it != roots_.rend(); ++it) {
            if (const uint64_t n = LastNumberIn(**it))
                return n;
        }
        return 0;
    }
}

uint64_t Scene::NumberAfter(const SceneObject& o) const {
    for (const Transform* t = &o.transform_;;) {
        const Transform* parent = t->parent_;
        if (parent != nullptr) {
            const auto& siblings = parent->children_;
            auto it = std::find(siblings.begin(), siblings.end(), t);
            for (++it; it != siblings.end(); ++it) {
                if (const uint64_t n = FirstNumberIn((*it)->gameObject()))
                    return n;
            }
            t = parent;
            continue;
        }
        auto it = std::find(roots_.begin(), roots_.end(), t->owner_);
        for (++it; it != roots_.end(); ++it) {
            if (const uint64_t n = FirstNumberIn(**it))
                return n;
        }
        return UINT64_MAX;
    }
}

void Scene::NumberComponentAdded(Component& c) {
    if (walkDirty_)
        return;
    // Whatever changes the walk while components are being started leaves it to be built
    // again, so what is made meanwhile keeps no place in the pass.
    if (startPassing_) {
        walkDirty_ = true;
        return;
    }
    const SceneObject& o = *c.object_;
    uint64_t low = LastComponentNumber(o, &c);
    if (low == 0)
        low = NumberBefore(o);
    uint64_t high = 0;
    for (const Transform* child : o.transform_.children_) {
        if ((high = FirstNumberIn(child->gameObject())) != 0)
            break;
    }
    if (high == 0)
        high = NumberAfter(o);
    assert(high > low && "walk numbers out of order");
    const uint64_t step = std::min((high - low) / 2, kNumberStep);
    if (step == 0) {
        walkDirty_ = true;
        return;
    }
    c.walkIndex_ = low + step;
    c.walkVersion_ = walkVersion_;
}

void Scene::WalkMoved(SceneObject& top) {
    if (walkDirty_)
        return;
    // A subtree none of which has started (a copy just made and put under its parent) takes
    // new numbers where it now lies. Anything else builds the walk again.
    struct Subtree {
        static bool Unstarted(const SceneObject& o, uint64_t& count) {
            for (const auto& c : o.components_) {
                if (c->started_)
                    return false;
                ++count;
            }
            for (const Transform* child : o.transform_.children_) {
                if (!Unstarted(child->gameObject(), count))
                    return false;
            }
            return true;
        }
        static void Renumber(Scene& scene, SceneObject& o, uint64_t& at, uint64_t step) {
            for (auto& c : o.components_) {
                c->walkIndex_ = at += step;
                c->walkVersion_ = scene.walkVersion_;
            }
            for (Transform* child : o.transform_.children_)
                Renumber(scene, child->gameObject(), at, step);
        }
    };
    uint64_t count = 0;
    if (startPassing_ || !Subtree::Unstarted(top, count)) {
        walkDirty_ = true;
        return;
    }
    uint64_t at = NumberBefore(top);
    const uint64_t after = NumberAfter(top);
    assert(after > at && "walk numbers out of order");
    const uint64_t step = std::min((after - at) / (count + 1), kNumberStep);
    if (step == 0) {
        walkDirty_ = true;
        return;
    }
    Subtree::Renumber(*this, top, at, step);
}

void Scene::RebuildWalkList() {
    frameWalk_.items.clear();
    stepWalk_.items.clear();
    ++walkVersion_;
    uint64_t index = 0;
    Walk(true, [&](SceneObject* o) {
        for (auto& c : o->components_) {
            c->walkIndex_ = ++index << kNumberShift;
            c->walkVersion_ = walkVersion_;
            // Only started, live components get these hooks; a start marks the walk dirty or
            // joins it, and so does coming to life, so it is in before its next frame.
            if (!c->started_ || !c->live_)
                continue;
            if (c->usesFrame_)
                frameWalk_.items.push_back(c.get());
            if (c->usesPhysicsStep_)
                stepWalk_.items.push_back(c.get());
        }
        return true;
    });
    walkDirty_ = false;
}

void Scene::WalkList::Join(Component& c) {
    const auto it = std::lower_bound(
        items.begin(), items.end(), c.walkIndex_,
        [](const Component* listed, uint64_t index) { return listed->walkIndex_ < index; });
    if (it != items.end() && *it == &c)
        return;
    items.insert(it, &c);
    if (walking && c.walkIndex_ <= passed)
        ++next;
}

void Scene::WalkList::Leave(Component& c) {
    const auto it = std::lower_bound(
        items.begin(), items.end(), c.walkIndex_,
        [](const Component* listed, uint64_t index) { return listed->walkIndex_ < index; });
    if (it == items.end() || *it != &c)
        return;
    items.erase(it);
    if (walking && c.walkIndex_ <= passed)
        --next;
}

void Scene::WalkLive(Component& c) {
    // Started components always carry a current walk number (a rebuild numbers every one),
    // and the lists stay ordered by them even while waiting to be built again: joining then
    // puts it where the old walk had it, as the walk under way would meet it.
    if (c.usesFrame_)
        frameWalk_.Join(c);
    if (c.usesPhysicsStep_)
        stepWalk_.Join(c);
}

void Scene::WalkDead(Component& c) {
    if (!c.started_)
        return;
    if (c.usesFrame_)
        frameWalk_.Leave(c);
    if (c.usesPhysicsStep_)
        stepWalk_.Leave(c);
}

void Scene::WalkList::Merge(const std::vector<Component*>& started, bool Component::*uses,
                            std::vector<Component*>& scratch) {
    scratch.clear();
    auto it = items.begin();
    for (Component* c : started) {
        // One that stopped during the pass left the lists (or never got in), as Leave would
        // have taken it out again.
        if (!c->live_ || !(c->*uses))
            continue;
        while (it != items.end() && (*it)->walkIndex_ < c->walkIndex_)
            scratch.push_back(*it++);
        // Back to life during the pass: it joined then.
        if (it != items.end() && *it == c)
            continue;
        scratch.push_back(c);
    }
    scratch.insert(scratch.end(), it, items.end());
    items.swap(scratch);
}

void Scene::JoinStarted() {
    // The walk is current, so every listed component's place is known: the newly started ones
    // go where a rebuild would put them, by their place in hierarchy order.
    if (!walkDirty_ && !startJoins_.empty()) {
        // A few go in one by one; many in one pass over the lists.
        constexpr size_t kOneByOne = 4;
        if (startJoins_.size() <= kOneByOne) {
            for (Component* c : startJoins_) {
                if (c->live_)
                    WalkLive(*c);
            }
        } else {
            frameWalk_.Merge(startJoins_, &Component::usesFrame_, joinScratch_);
            stepWalk_.Merge(startJoins_, &Component::usesPhysicsStep_, joinScratch_);
        }
    }
    startJoins_.clear();
}

void Scene::StartPending() {
    // The list holds exactly the live components not yet started: inactive ones are not in
    // it, so they cost nothing per frame.
    if (startList_.empty())
        return;
    if (walkDirty_)
        RebuildWalkList();
    WalkScope walk(*this);
    startPassing_ = true;
    struct PassEnd {
        bool& flag;
        ~PassEnd() { flag = false; }
    } passEnd{startPassing_};
    // In hierarchy order, as one pass down the tree would start them: a component made
    // since the walk was built waits for the next frame, and one that an OnStart brings to
    // life is started in this pass if it lies further down.
    uint64_t last = 0;
    startJoins_.clear();
    for (bool again = true; again;) {
        again = false;
        startBatch_.clear();
        for (Component* c : startList_) {
            if (c->walkVersion_ == walkVersion_ && c->walkIndex_ > last)
                startBatch_.push_back(c);
        }
        std::sort(
            startBatch_.begin(), startBatch_.end(),
            [](const Component* a, const Component* b) { return a->walkIndex_ < b->walkIndex_; });
        const uint64_t queued = startQueued_;
        for (Component* c : startBatch_) {
            // An earlier OnStart may have switched it off or destroyed it.
            if (c->startSlot_ == Component::kNoSlot)
                continue;
            DropStart(*c);
            c->started_ = true;
            if (!walkDirty_)
                startJoins_.push_back(c);
            last = c->walkIndex_;
            c->OnStart();
            if (startQueued_ != queued) {
                again = true;
                break;
            }
        }
    }
    JoinStarted();
}

template <class Hook>
void Scene::RunWalk(WalkList& list, bool Component::*uses, Hook hook) {
    if (walkDirty_)
        RebuildWalkList();
    WalkScope walk(*this);
    bool dropped = false;
    list.walking = true;
    list.passed = 0;
    list.next = 0;
    // Only a hook can change the list, so its place and length are read again only after one,
    // and the walk's place is written down only for one.
    Component* const* at = list.items.data();
    Component* const* end = at + list.items.size();
    while (at < end) {
        Component* c = *at++;
        // Listed means live; live_ is looked at again so that nothing a hook did to the lists
        // can ever bring a hook to a switched-off component.
        if (c->*uses && c->live_) {
            list.passed = c->walkIndex_;
            list.next = static_cast<size_t>(at - list.items.data());
            hook(*c);
            at = list.items.data() + list.next;
            end = list.items.data() + list.items.size();
        }
        dropped = dropped || !(c->*uses);
    }
    list.walking = false;
    // A component found not to have the hook leaves the list, as a rebuild would leave it out.
    if (dropped)
        std::erase_if(list.items, [uses](const Component* c) { return !(c->*uses); });
}

void Scene::RunFrame() {
    RunWalk(frameWalk_, &Component::usesFrame_, [](Component& c) { c.OnFrame(); });
}

void Scene::RunPhysicsStep() {
    RunWalk(stepWalk_, &Component::usesPhysicsStep_, [](Component& c) { c.OnPhysicsStep(); });
}

}  // namespace engine
