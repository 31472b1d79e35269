#pragma once

#include "engine/scene/Component.h"

namespace game {

// Marks the finish line object. It is not a level part, so it adds nothing to a level's length.
class FinishLineController final : public engine::Component {};

}  // namespace game
