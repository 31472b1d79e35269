#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A cylinder with half-sphere caps along one local axis. The height is end to end; one below
// twice the radius leaves a sphere. The height scales with the axis' scale, the radius with
// the larger of the other two.
class CapsuleCollider final : public Collider {
  public:
    enum Direction { X = 0, Y = 1, Z = 2 };

    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, int direction = Y, Vector3 center = {})
        : Collider(center), radius_(radius), height_(height), direction_(Clamp(direction)) {}

    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void SetRadius(float radius) {
        radius_ = radius;
        ShapeChanged();
    }
    void SetHeight(float height) {
        height_ = height;
        ShapeChanged();
    }
    void SetDirection(int direction) {
        direction_ = Clamp(direction);
        ShapeChanged();
    }

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Capsule;
        s.radius = radius_;
        s.height = height_;
        s.axis = direction_;
        return s;
    }

  private:
    static int Clamp(int direction) { return direction < X ? X : (direction > Z ? Z : direction); }

    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = Y;
};

}  // namespace engine
