/*
 * Holds a box's size and hands it to the physics world through shape(). SetSize stores the new
 * size before calling ShapeChanged(), so a rebuild reads the new one.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
  public:
    BoxCollider() = default;
    explicit BoxCollider(Vector3 size, Vector3 center = {}) : Collider(center), size_(size) {}

    Vector3 size() const { return size_; }
    void SetSize(Vector3 size) {
        size_ = size;
        ShapeChanged();
    }

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Box;
        s.size = size_;
        return s;
    }

  private:
    Vector3 size_{1, 1, 1};
};

}  // namespace engine
