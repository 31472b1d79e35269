#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// Scaled by the largest of the object's scale components, so it stays a sphere.
class SphereCollider final : public Collider {
  public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, Vector3 center = {})
        : Collider(center), radius_(radius) {}

    float radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        ShapeChanged();
    }

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Sphere;
        s.radius = radius_;
        return s;
    }

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
