#include "game/ui/SaveKeys.h"

#include <gtest/gtest.h>

#include "engine/store/KeyValueStore.h"

using namespace game;

TEST(SaveKeys, FreshStoreReadsTheDefaults) {
    auto store = engine::KeyValueStore::OpenInMemory();
    EXPECT_EQ(save::ReadCoins(*store), 0.f);
    EXPECT_EQ(save::ReadHealth(*store), 20.f);
    EXPECT_EQ(save::ReadAmmo(*store), 20.f);
    for (auto key : {save::CurrentLevel, save::LevelNumber, save::CurrentHat, save::CurrentCloth}) {
        EXPECT_EQ(save::ReadInt(*store, key), 0) << key;
    }
    EXPECT_EQ(save::ReadInt(*store, save::ClothKey(0)), 0);
}

TEST(SaveKeys, ValuesKeepTheirTypes) {
    auto store = engine::KeyValueStore::OpenInMemory();
    save::WriteCoins(*store, 166.667f);
    save::WriteInt(*store, save::CurrentLevel, 28);
    EXPECT_EQ(save::ReadCoins(*store), 166.667f);
    EXPECT_EQ(save::ReadInt(*store, save::CurrentLevel), 28);
    // A key written with one type reads as absent through the other.
    EXPECT_EQ(save::ReadInt(*store, save::Coins), 0);
    store->SetInt(save::Health, 30);
    EXPECT_EQ(save::ReadHealth(*store), 20.f);
    store->SetFloat(save::CurrentLevel, 3.f);
    EXPECT_EQ(save::ReadInt(*store, save::CurrentLevel), 0);
}

TEST(SaveKeys, ComposedKeysArePrefixAndPlainDecimal) {
    EXPECT_EQ(save::ClothKey(0), "Cloth0");
    EXPECT_EQ(save::HatKey(12), "Hat12");
    EXPECT_EQ(save::ClothKey(7), "Cloth7");
}
