#pragma once

#include <cstdint>

namespace game {

// The scenery look a level shows; an environment part keeps one scenery object per value.
enum class EnvironmentTheme : int32_t {
    BlueCity = 0,
    PurpleCity = 1,
    Abstract = 2,
    ConeAbstract = 3,
    Water = 4,
};

inline constexpr int kEnvironmentThemeCount = 5;

}  // namespace game
