#pragma once

#include <string_view>

namespace game {

// Who this application is to the outside world, and the pages the start screen links to.
inline constexpr std::string_view kApplicationId = "com.coinroad.game";
// The application's own page is this prefix with the identifier appended.
inline constexpr std::string_view kApplicationPagePrefix = "https://coinroad.example/app/";
inline constexpr std::string_view kApplicationPageUrl =
    "https://coinroad.example/app/com.coinroad.game";
inline constexpr std::string_view kDeveloperPageUrl = "https://coinroad.example/developer";

static_assert(kApplicationPageUrl.substr(0, kApplicationPagePrefix.size()) ==
                      kApplicationPagePrefix &&
                  kApplicationPageUrl.substr(kApplicationPagePrefix.size()) == kApplicationId,
              "the application page must be the prefix followed by the identifier");

constexpr std::string_view ApplicationId() {
    return kApplicationId;
}

// The window's title, and the folder under the user's data directory that holds progress.
inline constexpr std::string_view kProductName = "coinroad";

}  // namespace game
