/*
 * Keeps the label listed in the engine's Drawables from its activation until its deactivation.
 */
#include "engine/ui/WorldText.h"

#include "engine/Engine.h"

namespace engine {

void WorldText::OnActivate() {
    if (Engine* e = scene().engine())
        e->drawables().Add(*this);
}

void WorldText::OnDeactivate() {
    if (Engine* e = scene().engine())
        e->drawables().Remove(*this);
}

}  // namespace engine
