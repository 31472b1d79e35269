#pragma once

#include <string_view>

namespace game {

// Tags that scene objects carry and components compare with (exactly, case-sensitively).
namespace tags {
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Finish = "Finish";
inline constexpr std::string_view Cash = "Cash";
inline constexpr std::string_view Trash = "Trash";
inline constexpr std::string_view Ammo = "Ammo";
inline constexpr std::string_view Medkit = "Medkit";
inline constexpr std::string_view FX = "FX";
inline constexpr std::string_view GoodDoor = "GoodDoor";
inline constexpr std::string_view BadDoor = "BadDoor";
inline constexpr std::string_view Npc = "Npc";
inline constexpr std::string_view Bullet = "Bullet";
inline constexpr std::string_view FNAF = "FNAF";
inline constexpr std::string_view Car = "Car";
inline constexpr std::string_view Shop = "Shop";
}  // namespace tags

// Objects found by exact name (the first active one).
namespace names {
// The runner's object in the run scene.
inline constexpr std::string_view Player = "Player";
// The village manager's object.
inline constexpr std::string_view GameManager = "__GameManager";
}  // namespace names

}  // namespace game
