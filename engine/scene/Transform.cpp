/*
 * Turns local placement into world placement and back by walking the parent chain, and moves
 * objects between parents. Local values are what is stored; world position and rotation are caches
 * filled on reading, and kept until a stamp newer than the one they were taken at shows up on the
 * chain. The setters convert a world value through the parent, store it as local and then stamp
 * the change. SetParent and SetSiblingIndex also keep the scene's roots, walk order, tree version
 * and lookup index in step with the new order.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
// A flattened axis inverts to 0 instead of infinity, so the inverse conversions stay finite: (6,
// 5, 8) divided by scale (2, 0, 4) gives (3, 0, 2).
float SafeInverse(float s) {
    return s == 0.f ? 0.f : 1.f / s;
}
Vector3 DivideScale(Vector3 v, Vector3 s) {
    return {v.x * SafeInverse(s.x), v.y * SafeInverse(s.y), v.z * SafeInverse(s.z)};
}
// Finite and not -0: multiplied by 1 and added to products with a zero, such a value comes
// out as it went in.
#if defined(__SSE2__)
bool Plain(float x, float y, float z, float w) {
    const __m128i v = _mm_castps_si128(_mm_set_ps(w, z, y, x));
    const __m128i exponent = _mm_set1_epi32(0x7f800000);
    // A lane is odd when its exponent bits are all ones (infinity or NaN) or when it is the lone
    // sign bit, which is -0.
    const __m128i odd = _mm_or_si128(_mm_cmpeq_epi32(_mm_and_si128(v, exponent), exponent),
                                     _mm_cmpeq_epi32(v, _mm_set1_epi32(INT32_MIN)));
    return _mm_movemask_epi8(odd) == 0;
}
#else
bool Plain(float f) {
    const uint32_t b = std::bit_cast<uint32_t>(f);
    return (b & 0x7f800000u) != 0x7f800000u && b != 0x80000000u;
}
bool Plain(float x, float y, float z, float w) {
    return Plain(x) && Plain(y) && Plain(z) && Plain(w);
}
#endif
bool Plain(Quaternion q) {
    return Plain(q.x, q.y, q.z, q.w);
}
}  // namespace

// With all 32 slots taken the loop ends with nothing assigned, the case Add recognises by a zero
// bit_.
Transform::Watch::Watch() {
    // Round the slots, so a slot freed a moment ago, whose bits still sit on its transforms,
    // is the last to be taken again.
    for (uint32_t i = 0; i < 32; ++i) {
        const uint32_t slot = (nextSlot_ + i) % 32;
        if ((slotsUsed_ & (1u << slot)) == 0) {
            slot_ = slot;
            bit_ = 1u << slot;
            slotsUsed_ |= bit_;
            nextSlot_ = (slot + 1) % 32;
            slots_[slot] = lastStamp_;
            return;
        }
    }
}

Transform::Watch::~Watch() {
    slotsUsed_ &= ~bit_;
}

void Transform::Watch::Add(const Transform& t) {
    if (bit_ == 0)
        return;
    t.WatchUp(bit_);
    // Changes made to t before it was watched were not told to this slot; taking the latest stamp
    // keeps the slot from lagging behind them.
    slots_[slot_] = lastStamp_;
}

void Transform::TellWatches() const {
    // Each pass clears the lowest set bit, so a watch_ of binary 10010 stamps slots 1 and 4.
    for (uint32_t bits = watch_; bits != 0; bits &= bits - 1)
        slots_[std::countr_zero(bits)] = stamp_;
}

void Transform::WatchUp(uint32_t bits) const {
    // Stops at the first transform that has the bits already. That relies on a rule: a bit set on
    // a transform is set on all its ancestors too, which SetParent upholds for a new parent.
    for (const Transform* t = this; t != nullptr && (t->watch_ & bits) != bits; t = t->parent_)
        t->watch_ |= bits;
}

Vector3 Transform::position() const {
    if (parent_ == nullptr)
        return localPosition_;
    // The object's own turns and scaling don't move it, so only positionStamp_ counts for itself,
    // but any change of an ancestor does. Taken at stamp 40, the cache is stale once a grandparent
    // changes at 41.
    if (worldAt_ == 0 || ChangedSince(worldAt_, positionStamp_)) {
        worldPosition_ = parent_->TransformPoint(localPosition_);
        worldAt_ = lastStamp_;
    }
    return worldPosition_;
}

Vector3 Transform::Positions::operator()(const Transform& t) {
    if (t.parent_ == nullptr)
        return t.localPosition_;
    // The newest stamp among the ancestors is gathered once for a run of transforms under one
    // parent. It is read again only when the parent differs, so the ancestors must not change
    // during such a run.
    if (t.parent_ != parent_) {
        parent_ = t.parent_;
        parentStamp_ = 0;
        for (const Transform* a = parent_; a != nullptr; a = a->parent_)
            parentStamp_ = std::max(parentStamp_, a->stamp_);
    }
    // What ChangedSince(worldAt_, positionStamp_) tells, with the parent chain's part known
    // already.
    if (t.worldAt_ == 0 || t.positionStamp_ > t.worldAt_ || parentStamp_ > t.worldAt_) {
        t.worldPosition_ = t.parent_->TransformPoint(t.localPosition_);
        t.worldAt_ = lastStamp_;
    }
    return t.worldPosition_;
}

Quaternion Transform::rotation() const {
    if (parent_ == nullptr)
        return localRotation_;
    if (turnedAt_ == 0 || TurnedSince(turnedAt_)) {
        // Nearest parent first: the kept parents' rotations would group the products
        // differently and round differently. An unturned parent leaves a plain product as it
        // is, so it is passed over.
        Quaternion q = localRotation_;
        bool plain = Plain(q);
        for (const Transform* t = parent_; t != nullptr; t = t->parent_) {
            // Skipping is exact only while q is plain: a -0 or a non-finite part could come out of
            // the product changed, so then the product is carried out.
            if (plain && t->Unturned())
                continue;
            q = t->localRotation_ * q;
            plain = Plain(q);
        }
        worldRotation_ = q;
        turnedAt_ = lastStamp_;
    }
    return worldRotation_;
}

// Multiplies axis by axis and leaves rotations out, so it is only approximate under uneven scales:
// a child turned 90 degrees about z under scale (2, 1, 1) still reports x as 2.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t != nullptr; t = t->parent_)
        s = Scale(t->localScale_, s);
    return s;
}

void Transform::SetPosition(Vector3 worldPosition) {
    localPosition_ =
        parent_ != nullptr ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
    Changed();
    // Has to follow Changed, which renews stamp_; an older value here would let position() go on
    // returning its cached result.
    positionStamp_ = stamp_;
}

void Transform::SetRotation(Quaternion worldRotation) {
    localRotation_ =
        parent_ != nullptr ? Inverse(parent_->rotation()) * worldRotation : worldRotation;
    Changed();
    rotationStamp_ = stamp_;
}

void Transform::SetPositionAndRotation(Vector3 worldPosition, Quaternion worldRotation) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        // Scale, then turn, then shift, one level at a time: with scale 2, no turn and position
        // (10, 0, 0), the point (1, 0, 0) becomes (12, 0, 0).
        p = t->localRotation_ * Scale(t->localScale_, p) + t->localPosition_;
    }
    return p;
}

Vector3 Transform::ApplyLocalInverse(Vector3 p) const {
    return DivideScale(Inverse(localRotation_) * (p - localPosition_), localScale_);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // The outermost transform was applied last, so it is undone first: the recursion reaches the
    // root before any local inverse is applied.
    Vector3 p = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
    return ApplyLocalInverse(p);
}

void Transform::InversePoints::Take(const Transform& t) {
    steps_.clear();
    for (const Transform* at = &t; at != nullptr; at = at->parent_) {
        const Vector3 s = at->localScale_;
        steps_.push_back({at->localPosition_,
                          Inverse(at->localRotation_),
                          {SafeInverse(s.x), SafeInverse(s.y), SafeInverse(s.z)}});
    }
    // Gathered from t upwards, then turned root first, the order in which InverseTransformPoint
    // undoes the levels. The steps are a snapshot: later changes to the chain need another Take.
    std::reverse(steps_.begin(), steps_.end());
}

Vector3 Transform::InverseTransformDirection(Vector3 world) const {
    return Inverse(rotation()) * world;
}

Vector3 Transform::TransformVector(Vector3 v) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        v = t->localRotation_ * Scale(t->localScale_, v);
    }
    return v;
}

Vector3 Transform::InverseTransformVector(Vector3 world) const {
    Vector3 v = parent_ != nullptr ? parent_->InverseTransformVector(world) : world;
    return DivideScale(Inverse(localRotation_) * v, localScale_);
}

Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 m = Matrix4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ != nullptr ? parent_->localToWorldMatrix() * m : m;
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    SetRotation(Quaternion::LookRotation(worldTarget - position(), worldUp));
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_)
        return true;
    if (owner_->destroyed())
        return false;
    if (parent != nullptr) {
        // IsChildOf counts the transform itself, so this refuses both a cycle and parenting to
        // itself.
        if (&parent->owner_->scene() != &owner_->scene() || parent->owner_->destroyed() ||
            parent->IsChildOf(*this)) {
            return false;
        }
    }
    // Read before detaching, while the old parent chain still defines them.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();

    Scene& scene = owner_->scene();
    scene.DetachFromParent(*owner_);
    parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(this);
    } else {
        scene.roots_.push_back(owner_);
    }
    if (worldPositionStays) {
        localPosition_ =
            parent != nullptr ? parent->InverseTransformPoint(worldPosition) : worldPosition;
        localRotation_ =
            parent != nullptr ? Inverse(parent->rotation()) * worldRotation : worldRotation;
        localScale_ =
            parent != nullptr ? DivideScale(worldScale, parent->lossyScale()) : worldScale;
    }
    // The new ancestors must carry this subtree's watch bits, or WatchUp would stop too early and
    // their changes would go untold.
    if (watch_ != 0 && parent != nullptr)
        parent->WatchUp(watch_);
    Changed();
    // Both are stamped even if the local values stayed: the new ancestors' stamps may be older
    // than the cached world values, which would then pass as current.
    positionStamp_ = stamp_;
    rotationStamp_ = stamp_;
    ++scene.treeVersion_;
    scene.WalkMoved(*owner_);
    scene.index_.Moved(*owner_);
    // Comes last because activation can call hooks, and these should find the tree, walk and index
    // already updated.
    scene.RefreshActivation(*owner_, parent == nullptr || parent->owner_->activeInHierarchy_);
    return true;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Takes the first live child of each name and never backtracks: with two children "Arm", of which
// only the second has a "Hand", "Arm/Hand" gives null. An empty path gives null as well, while
// "Arm/" gives Arm.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (at != nullptr && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : at->children_) {
            if (!child->owner_->destroyed() && child->owner_->name() == name) {
                next = child;
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (parent_ != nullptr) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    const auto& roots = owner_->scene().roots_;
    auto it = std::find(roots.begin(), roots.end(), owner_);
    return static_cast<int>(it - roots.begin());
}

namespace {
template <class List, class T>
void MoveTo(List& list, T item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return;
    list.erase(it);
    // The index counts places after the item is taken out, and is clamped to the list: moving A to
    // 2 in A B C D gives B C A D, -1 puts it first and 99 last.
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
    Scene& scene = owner_->scene();
    if (parent_ != nullptr) {
        MoveTo(parent_->children_, this, index);
    } else {
        MoveTo(scene.roots_, owner_, index);
    }
    // Sibling order decides the order of hooks, so the walk lists must be built again. Placement
    // doesn't depend on it, so no stamp changes.
    scene.walkDirty_ = true;
    ++scene.treeVersion_;
    scene.index_.Moved(*owner_);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr)
        t = t->parent_;
    return *t;
}

}  // namespace engine
