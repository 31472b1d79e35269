#pragma once

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/KeptStorage.h"

namespace engine {

class SceneObject;

// Placement of a scene object relative to its parent, and the ordered list of its children.
// World values are derived on demand by walking up the parents. The world position and
// rotation are kept once worked out: the bot and the game read them for hundreds of still items
// a frame, and checking the change stamps up the parents is far cheaper than turning through
// every level. It is the same arithmetic either way, so a kept value is bit for bit the one
// that would be worked out again. A kept position goes stale when an ancestor changes at all,
// or when this transform's local position (or parent) does; turning or scaling an object
// leaves its own world position kept. A kept rotation goes stale only when the local rotation
// (or parent) of this transform or of an ancestor changes: moving or scaling them leaves it.
// Not for use from more than one thread.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& gameObject() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Changed();
        positionStamp_ = stamp_;
    }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q;
        Changed();
        rotationStamp_ = stamp_;
    }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Changed();
    }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    // Rises with every change of this transform's own placement or parent, drawn from one
    // counter for all transforms: the world placement has changed since counter value c only
    // if this stamp or an ancestor's is above c. Lets the physics sync pass over hundreds of
    // still objects without reading their placements.
    uint64_t changeStamp() const { return stamp_; }
    static uint64_t lastChangeStamp() { return lastStamp_; }
    // The stamp of the last change of the local position or of the parent: all this transform
    // adds to its world position (its own turn and scale move only its children).
    uint64_t positionStamp() const { return positionStamp_; }
    // True if this transform's or an ancestor's placement changed after counter value `c`.
    bool ChangedSince(uint64_t c) const { return ChangedSince(c, stamp_); }

    // A moved mark for a set of transforms: one read tells whether any of them, or any of
    // their ancestors, moved since a counter value. Readers that hold hundreds of transforms
    // that mostly stand still (the bot's items, physics' followers) ask it before walking their
    // stamps. The mark is pushed by the changes themselves: a watched transform carries the
    // watch's bit, and its change writes its stamp into the watch's slot, so a change costs one
    // test more and a read costs one load, however many transforms are watched or how deep.
    // Adding a transform marks its ancestors too. The bit rides along when a marked transform
    // is given a new parent: its new ancestors are marked, so a later move of theirs counts.
    // The mark is conservative: it may count a move of a transform no longer above a watched
    // one (bits are never taken off, and a freed watch's bits linger until their transforms
    // go), never miss one. Up to 32 watches at once; beyond that a watch counts every change.
    class Watch {
      public:
        Watch();
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        // Watches `t` and its ancestors from now on. Adding counts as a move at the time, as
        // the watch cannot tell what moved before.
        void Add(const Transform& t);
        // The newest change stamp among the watched transforms (a bound from above).
        uint64_t movedAt() const { return bit_ != 0 ? slots_[slot_] : lastStamp_; }
        bool MovedSince(uint64_t c) const { return movedAt() > c; }

      private:
        uint32_t bit_ = 0;
        uint32_t slot_ = 0;
    };

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    // The world scale as far as a scale vector can say it (exact without skew).
    Vector3 lossyScale() const;
    void SetPosition(Vector3 worldPosition);
    void SetRotation(Quaternion worldRotation);
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 worldPosition, Quaternion worldRotation);

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }

    // Local point to world: scale, rotation and position of this object and every ancestor.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // InverseTransformPoint for many points against one unchanging placement: the turns and
    // the scales are undone once instead of once per point, with results bit for bit the same.
    class InversePoints {
      public:
        InversePoints() = default;
        explicit InversePoints(const Transform& t) { Take(t); }
        // Undoes `t`'s placement from now on; the storage of the last one is kept.
        void Take(const Transform& t);
        // Kept inline: the bot puts a few points a frame through a frame of one step.
        Vector3 operator()(Vector3 p) const {
            // The same steps as ApplyLocalInverse, in the same order.
            for (const Step& s : steps_) {
                const Vector3 v = s.inverseRotation * (p - s.position);
                p = {v.x * s.inverseScale.x, v.y * s.inverseScale.y, v.z * s.inverseScale.z};
            }
            return p;
        }

      private:
        struct Step {
            Vector3 position;
            Quaternion inverseRotation;
            // What each scale is undone by: its reciprocal, 0 for 0.
            Vector3 inverseScale;
        };
        // Root first, as InverseTransformPoint applies them.
        std::vector<Step> steps_;
    };
    // position() for many transforms read one after another while nothing moves: a run of
    // siblings (items listed in hierarchy order) has its shared parent chain looked at once.
    // The same kept values and the same arithmetic as position().
    class Positions {
      public:
        Vector3 operator()(const Transform& t);

      private:
        const Transform* parent_ = nullptr;
        // The newest change stamp on parent_ and its ancestors.
        uint64_t parentStamp_ = 0;
    };
    // Directions turn only; vectors also scale.
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const;
    Vector3 TransformVector(Vector3 local) const;
    Vector3 InverseTransformVector(Vector3 world) const;
    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::Up());

    Transform* parent() const { return parent_; }
    // Re-parents under `parent` (null = root). With worldPositionStays the world placement
    // is kept and the local one recomputed; without it the local placement is kept.
    // Refused (returns false) for a parent in another scene, a destroyed one, or one of
    // this object's own descendants.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    using ChildList = std::vector<Transform*, detail::KeptAllocator<Transform*>>;
    const ChildList& children() const { return children_; }
    // A direct child by name; "a/b" walks down a path of names.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    Transform& root();

  private:
    friend class Scene;
    friend class SceneObject;

    Vector3 ApplyLocalInverse(Vector3 p) const;
    friend class InversePoints;
    friend class Positions;
    friend class Watch;
    void Changed() {
        stamp_ = ++lastStamp_;
        if (watch_ != 0)
            TellWatches();
    }
    void TellWatches() const;
    // Whether the local rotation is exactly (0, 0, 0, 1), either zero's sign: turning by it
    // leaves a product as it is, bit for bit, unless a part of the product is -0 or not finite.
    bool Unturned() const {
        const uint32_t axis = std::bit_cast<uint32_t>(localRotation_.x) |
                              std::bit_cast<uint32_t>(localRotation_.y) |
                              std::bit_cast<uint32_t>(localRotation_.z);
        return (axis & 0x7fffffffu) == 0 &&
               std::bit_cast<uint32_t>(localRotation_.w) == 0x3f800000u;
    }
    // Gives `bits` to this transform and its ancestors; every ancestor of a transform holding a
    // bit holds it too, so the walk stops at the first that has them all.
    void WatchUp(uint32_t bits) const;
    // True if an ancestor's placement changed after counter value `c`, or this transform's
    // own stamp `own` (stamp_, positionStamp_ or rotationStamp_) is above it.
    bool ChangedSince(uint64_t c, uint64_t own) const {
        if (own > c)
            return true;
        for (const Transform* t = parent_; t != nullptr; t = t->parent_) {
            if (t->stamp_ > c)
                return true;
        }
        return false;
    }

    // True if this transform's or an ancestor's local rotation, or parent, changed after
    // counter value `c`: all a world rotation is made of.
    bool TurnedSince(uint64_t c) const {
        for (const Transform* t = this; t != nullptr; t = t->parent_) {
            if (t->rotationStamp_ > c)
                return true;
        }
        return false;
    }

    static inline uint64_t lastStamp_ = 0;
    // Each watch's newest stamp by slot, and the slots in use.
    static inline uint64_t slots_[32] = {};
    static inline uint32_t slotsUsed_ = 0;
    static inline uint32_t nextSlot_ = 0;

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    ChildList children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    uint64_t stamp_ = 0;
    // The bits of the watches that count this transform's changes.
    mutable uint32_t watch_ = 0;
    // The last change of the local position or of the parent, and of the local rotation or of
    // the parent: what this transform adds to its world position and rotation.
    uint64_t positionStamp_ = 0;
    uint64_t rotationStamp_ = 0;
    // The world position as of counter value worldAt_, the world rotation as of turnedAt_
    // (0: none kept).
    mutable Vector3 worldPosition_;
    mutable uint64_t worldAt_ = 0;
    mutable Quaternion worldRotation_;
    mutable uint64_t turnedAt_ = 0;
};

}  // namespace engine
