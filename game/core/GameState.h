#pragma once

#include <cstdint>

namespace game {

// Run states as stored numbers. The run's progress is carried by the director's Finished flag;
// this enumeration only names the states (the director offers it as Gameplay::GameState).
enum class GameState : int32_t {
    Init = 0,
    Play = 1,
    Lose = 2,
    Win = 3,
    Pause = 4,
    Resume = 5,
    Revive = 6,
};

}  // namespace game
