#pragma once

namespace RurevurazEdozodaved {

// The six houses of the village, in the order of their spawn points in the interior.
enum class ChristmasHouseTypesEnum : int {
    HouseA = 0,
    HouseB = 1,
    HouseC = 2,
    HouseD = 3,
    HouseE = 4,
    HouseF = 5,
};

}  // namespace RurevurazEdozodaved
