/*
 * Adapts SDL_OpenURL to LinkOpener's function type: SDL's 0 becomes true, and a failure is logged
 * and returned as false.
 */
#include "engine/platform/SdlLinkOpener.h"

#include <SDL.h>

#include <string>

#include "engine/services/Log.h"

namespace engine {

LinkOpener::OpenFunction SdlLinkOpener() {
    return [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) == 0)
            return true;
        Log::Error(std::string("SDL could not open a link: ") + SDL_GetError());
        return false;
    };
}

}  // namespace engine
