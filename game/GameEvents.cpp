/*
 * Finds the engine's event sink, falling back to one shared do-nothing object so that callers need
 * no null check.
 */
#include "game/GameEvents.h"

#include "engine/Engine.h"

namespace game {

GameEvents& Events(const engine::Engine* engine) {
    static GameEvents nowhere;
    GameEvents* sink = engine != nullptr ? engine->Find<GameEvents>() : nullptr;
    return sink != nullptr ? *sink : nowhere;
}

GameEvents& Events(const engine::Component& component) {
    return Events(component.scene().engine());
}

}  // namespace game
