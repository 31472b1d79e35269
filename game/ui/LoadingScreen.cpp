/*
 * Requests scene 1 unconditionally when its component starts.
 */
#include "game/ui/LoadingScreen.h"

#include "engine/Engine.h"

namespace game {

void LoadingScreen::OnStart() {
    engine().scenes().Load(1);
}

}  // namespace game
