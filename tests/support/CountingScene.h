#pragma once

#include "engine/Engine.h"

namespace testsupport {

// A component with the kind of small per-frame work the game's behaviours do.
class Spinner final : public engine::Component {
  public:
    void OnFrame() override {
        angle += engine().clock().deltaTime() * 90.f;
        if (angle > 360.f)
            angle -= 360.f;
    }
    float angle = 0.f;
};

class Drifter final : public engine::Component {
  public:
    void OnFrame() override {
        engine::Vector3 p = transform().localPosition();
        p.x += 0.01f;
        transform().SetLocalPosition(p);
    }
};

// `count` objects in trees of ten (a root and nine children), every tenth tagged "Cash",
// each with a Spinner and a Drifter.
void BuildBusyScene(engine::Scene& scene, int count);

}  // namespace testsupport
