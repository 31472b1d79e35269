#pragma once

#include "engine/ui/AdOverlay.h"

namespace game {

// What the ad overlay says to the player.
inline engine::AdOverlayTexts AdOverlayWording() {
    return {.banner = "Advertisement",
            .interstitialTitle = "Advertisement",
            .rewardedTitle = "Watch to earn coins",
            .close = "Close"};
}

}  // namespace game
