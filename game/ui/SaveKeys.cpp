#include "game/ui/SaveKeys.h"

#include "engine/store/KeyValueStore.h"

namespace game::save {

std::string ClothKey(int index) {
    return "Cloth" + std::to_string(index);
}
std::string HatKey(int index) {
    return "Hat" + std::to_string(index);
}

float ReadCoins(const engine::KeyValueStore& store) {
    return store.GetFloat(Coins, 0.f);
}
void WriteCoins(engine::KeyValueStore& store, float coins) {
    store.SetFloat(Coins, coins);
}
float ReadHealth(const engine::KeyValueStore& store) {
    return store.GetFloat(Health, kDefaultHealth);
}
float ReadAmmo(const engine::KeyValueStore& store) {
    return store.GetFloat(Ammo, kDefaultAmmo);
}
int32_t ReadInt(const engine::KeyValueStore& store, std::string_view key) {
    return store.GetInt(key, 0);
}
void WriteInt(engine::KeyValueStore& store, std::string_view key, int32_t value) {
    store.SetInt(key, value);
}

}  // namespace game::save
