#pragma once

#include <string_view>

namespace game {

// The fixed numbers a run is built on. The layer numbers, FlyHeight, BABY_VALUE and ObstacleTag
// belong to the declared set although nothing reads them; they stay so scenes and tools that
// know the set find it whole.
struct GameConstanst {
    GameConstanst() = delete;

    static constexpr int Gameplay = 8;
    static constexpr int Player = 9;
    static constexpr int Element = 10;
    static constexpr int Obstacle = 11;
    static constexpr int UILayer = 5;
    static constexpr std::string_view ObstacleTag = "Obstacle";

    // The fog eases toward the near pair once the run enters the second-to-last level part;
    // the far pair is set when a run starts. They are equal, so that ease ends where it began.
    static constexpr float FogStartDistanceNear = 80.f;
    static constexpr float FogEndDistanceNear = 150.f;
    static constexpr float FogStartDistanceFar = 80.f;
    static constexpr float FogEndDistanceFar = 150.f;

    static constexpr float FlyHeight = 5.f;
    // Distance along the first level part at which every run starts.
    static constexpr float StartPosition = 5.f;
    static constexpr int BABY_VALUE = 1;
};

}  // namespace game
