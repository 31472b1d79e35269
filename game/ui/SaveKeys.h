#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace game {

// Everything the game remembers between launches, as keys of the key-value store. A key keeps
// the type it is written with; reading it as the other type gives the default, so the types
// here are part of the saved format.
namespace save {

// float, 0 when absent: the coin balance (may hold a fraction).
inline constexpr std::string_view Coins = "Coins";
// float, 20 when absent: the bought maxima of health and ammunition.
inline constexpr std::string_view Health = "Health";
inline constexpr std::string_view Ammo = "Ammo";
inline constexpr float kDefaultHealth = 20.f;
inline constexpr float kDefaultAmmo = 20.f;
// int, 0 when absent: the layout index the next run builds (0..28 as written by the game).
inline constexpr std::string_view CurrentLevel = "CurrentLevel";
// int, 0 when absent: level advances made so far; the label shows it plus 1.
inline constexpr std::string_view LevelNumber = "LevelNumber";
// int, 0 when absent: the equipped hat and cloth.
inline constexpr std::string_view CurrentHat = "CurrentHat";
inline constexpr std::string_view CurrentCloth = "CurrentCloth";

// "Cloth" or "Hat" followed by the index in plain decimal: 1 when that item is owned.
std::string ClothKey(int index);
std::string HatKey(int index);

// The reads and writes with the types and defaults above.
float ReadCoins(const engine::KeyValueStore& store);
void WriteCoins(engine::KeyValueStore& store, float coins);
float ReadHealth(const engine::KeyValueStore& store);
float ReadAmmo(const engine::KeyValueStore& store);
int32_t ReadInt(const engine::KeyValueStore& store, std::string_view key);
void WriteInt(engine::KeyValueStore& store, std::string_view key, int32_t value);

}  // namespace save
}  // namespace game
