#pragma once

#include "engine/scene/Component.h"

namespace game {

// A marker the run scene carries; it has no behaviour of its own.
class GameStateManager final : public engine::Component {};

}  // namespace game
