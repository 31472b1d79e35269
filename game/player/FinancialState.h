#pragma once

#include <cstdint>

namespace game {

// The numbers are not the order of the ladder: poor is its lowest rung, poorLity the next.
enum class FinancialState : int32_t {
    poorLity = 0,
    poor = 1,
    normal = 2,
    buisiness = 3,
    rich = 4,
    richBilling = 5,
    cocktail = 6,
};

}  // namespace game
