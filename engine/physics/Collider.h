#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct PhysicsBody;
}

// What a collider stands for, in its object's local units. The world scales it by the
// object's lossy scale when it builds the body, and again whenever that scale changes.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vector3 size{1, 1, 1};
    float radius = 0.5f;
    // End to end, caps included.
    float height = 2.f;
    // 0 = x, 1 = y, 2 = z.
    int axis = 1;
    const Mesh* mesh = nullptr;
};

// Base of the collider components. A collider is in the physics world exactly while it is
// enabled on an active object (and the engine provides a PhysicsWorld): switching it off or
// deactivating its object takes its body out at once, and it reports nothing until it is
// back. The body is parked meanwhile, not freed, so a pooled object switched on and off
// allocates nothing. Without a Rigidbody on its object or above, it is static; with a kinematic
// one, or a dynamic one on an ancestor, it follows its transform; the first collider on the object
// of a dynamic Rigidbody is the body that Rigidbody moves.
class Collider : public Component {
  public:
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);
    // Offset of the shape in the object's local space.
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center);

    // The nearest enabled Rigidbody on this object or an ancestor; null when static.
    Rigidbody* attachedRigidbody() const;
    // The world box around the shape where the world last placed it. Out of the world the
    // box is empty, at the object's position.
    Bounds bounds() const;
    // False while switched off, and when the world refused the shape (a bad mesh).
    bool inWorld() const { return body_ != nullptr; }

    virtual ColliderShape shape() const = 0;

    void OnActivate() override;
    void OnDeactivate() override;

  protected:
    explicit Collider(Vector3 center = {}) : center_(center) {}
    // The subclasses' setters call this, so a body in the world is rebuilt to the new shape.
    void ShapeChanged();

  private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    void JoinWorld();
    void RebuildBody();

    Vector3 center_;
    bool trigger_ = false;
    // Between OnActivate and OnDeactivate: a shape refused before may be tried again.
    bool wantsWorld_ = false;
    PhysicsWorld* world_ = nullptr;
    detail::PhysicsBody* body_ = nullptr;
    // While switched off: the body kept for its return (world_ stays set).
    detail::PhysicsBody* parked_ = nullptr;
    // Which stay in the world this is: every entry gets a new one, so a contact that was
    // reported before the collider left is a new contact when it comes back.
    uint32_t serial_ = 0;
};

}  // namespace engine
