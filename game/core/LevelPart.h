#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// One stretch of a level that the runner travels from start to end. The level asks a part only
// for fractions of its length (0 at its start, 1 at its end) and for how it joins the next part.
class LevelPart : public engine::Component {
  public:
    // Half the width of every road; the road mesh is built with the same half-width.
    static constexpr float kWidth = 3.0f;

    // Read by the run director as the base of its speed; the level's own travel rate is separate.
    float speed = 10.0f;
    engine::Ref<LevelPart> Backward;
    engine::Ref<LevelPart> Next;

    float Width() const { return kWidth; }
    float Speed() const { return speed; }
    // Shows or hides the scenery that belongs to this part, inactive scenery included.
    void SetActiveEnvironment(bool _active);

    virtual void Init() = 0;
    virtual engine::Vector3 GetPointAtTime(float t) = 0;
    virtual engine::Quaternion GetDirectionAtTime(float t) = 0;
    virtual float Length() const = 0;
    virtual engine::Vector3 EndPoint() const = 0;
    virtual engine::Vector3 OutDirection() const = 0;
    virtual bool IsAirLine() const = 0;
    virtual void Enter() {}
    virtual void Exit() {}

  protected:
    LevelPart() = default;
};

}  // namespace game
