#pragma once

#include "engine/draw/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace game {

// A floating label over a collected item: shows the coins it paid (or "-1"), drifts up and to
// the right, and is gone a second later.
class MultiTextController : public engine::Component {
  public:
    engine::Color subsData = engine::Color::FromBytes(255, 60, 60, 255);
    engine::Ref<engine::Text> text;
    engine::Color positData = engine::Color::FromBytes(255, 220, 60, 255);

    void OnStart() override;
    void OnFrame() override;

    void setData(float value);
};

}  // namespace game
