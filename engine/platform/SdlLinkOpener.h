#pragma once

#include "engine/services/LinkOpener.h"

namespace engine {

// Hands links to the desktop's browser through SDL (which starts the opener program
// directly, without a shell). For the window build's LinkOpener.
LinkOpener::OpenFunction SdlLinkOpener();

}  // namespace engine
