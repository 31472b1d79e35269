#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace RoadCreator {
class GroupPath;
}

namespace game {

class GroupElement;

// Something that stands at a distance along a road section instead of at a free position. In a
// group its distance counts from the group's, so moving the group moves everything in it.
class Element : public engine::Component {
  public:
    // The distance along the section, with the distances of the groups around it added.
    float Position() const;
    float LocalPosition() const { return position; }
    void SetPosition(float p) { position = p; }
    // Puts the element on its road section, unless its own distance is the one it was last
    // placed at (a moved group alone does not count: the section's refresh re-places those).
    void UpdatePosition();

    virtual void Init() = 0;
    virtual void OnHit(engine::SceneObject& collider) = 0;

  protected:
    Element() = default;
    virtual void ManualValidate() {}

    engine::Ref<RoadCreator::GroupPath> groupPath;
    engine::Ref<GroupElement> groupElement;

  private:
    float position = 0.0f;
    float lastPosition = 0.001f;
};

// A group of elements; also the element kind that every placed item carries.
class GroupElement final : public Element {
  public:
    // Places every active element below this object, the group itself first.
    void Init() override;
    void OnHit(engine::SceneObject& collider) override;
    // The summed distance of the last active element below this object (the group included).
    float GetLength() const;
};

}  // namespace game
