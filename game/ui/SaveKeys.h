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
inline constexpr std::string_view ClothPrefix = "Cloth";
inline constexpr std::string_view HatPrefix = "Hat";

enum class SaveType { Int, Float };

// What a known key may hold. A stored value of the other type, outside the range, or not a
// number at all (a hand-edited store) reads as `absent` with one error line naming the key and
// the value; nothing saved is changed by the read.
struct SaveKey {
    std::string_view name;  // the key, or for a composed key its prefix
    bool composed;          // `name` followed by an index in plain decimal ("Hat12")
    SaveType type;
    double absent;  // what the key reads as when absent or unusable
    double lo, hi;  // allowed values, both included
};

// The one table of keys the game keeps. A balance may go below zero and is shown truncated
// toward zero; a current level outside the layouts wraps onto one (and the next advance from
// above the last turns it into 0); owned items are 1 and any other whole number means not
// owned. So those keys only have to hold a number of their type.
inline constexpr double kMaxStoredFloat = 3.4028234663852886e38;
inline constexpr SaveKey kSaveKeys[] = {
    {Coins, false, SaveType::Float, 0.0, -kMaxStoredFloat, kMaxStoredFloat},
    {Health, false, SaveType::Float, kDefaultHealth, 1.0, 1e6},
    {Ammo, false, SaveType::Float, kDefaultAmmo, 1.0, 1e6},
    {CurrentLevel, false, SaveType::Int, 0.0, -2147483648.0, 2147483647.0},
    {LevelNumber, false, SaveType::Int, 0.0, 0.0, 2147483647.0},
    {CurrentHat, false, SaveType::Int, 0.0, 0.0, 2147483647.0},
    {CurrentCloth, false, SaveType::Int, 0.0, 0.0, 2147483647.0},
    {ClothPrefix, true, SaveType::Int, 0.0, -2147483648.0, 2147483647.0},
    {HatPrefix, true, SaveType::Int, 0.0, -2147483648.0, 2147483647.0},
};

// The table's row for a key, or null for a key the game does not know.
const SaveKey* FindSaveKey(std::string_view key);

// The reads and writes with the types and defaults above; reads check what they find against
// the table.
float ReadCoins(const engine::KeyValueStore& store);
void WriteCoins(engine::KeyValueStore& store, float coins);
float ReadHealth(const engine::KeyValueStore& store);
float ReadAmmo(const engine::KeyValueStore& store);
int32_t ReadInt(const engine::KeyValueStore& store, std::string_view key);
float ReadFloat(const engine::KeyValueStore& store, std::string_view key);
void WriteInt(engine::KeyValueStore& store, std::string_view key, int32_t value);
void WriteFloat(engine::KeyValueStore& store, std::string_view key, float value);
// An index into a list of `count` `items` ("hats"), such as "CurrentHat": one past the list (a
// hand-edited store, or a list that became shorter) reads as 0 with one error line.
int32_t ReadIndex(const engine::KeyValueStore& store, std::string_view key, int32_t count,
                  std::string_view items);

}  // namespace save
}  // namespace game
