/*
 * Checks what the save layer hands back for missing, mistyped and out-of-range values. The first
 * tests go through the typed read and write calls on an in-memory store. The last one edits a
 * database file with plain SQL, opens that file as a store and reads it back. In both, a value
 * that cannot be used comes back as the key's default and the read does not fail. The file must be
 * opened as a store once before the SQL runs, so that the table exists to be edited.
 */
#include "game/ui/SaveKeys.h"

#include <gtest/gtest.h>

#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/services/Log.h"
#include "support/Process.h"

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
    // The raw setter leaves an int under a float key. 30 is within the range for health, so the
    // type alone makes the read fall back to 20.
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

namespace {

// A fatal ASSERT leaves just this helper, not the test that called it.
void RawExec(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

}  // namespace

TEST(SaveKeys, AValueOfTheWrongTypeOrOutOfRangeReadsAsTheDefaultWithOneLine) {
    struct Case {
        std::string key;
        std::string sql;  // how the hand edit stored it
        double reads;
        const char* says;  // empty: a sound value, nothing said
    };
    // Type 1 rows carry their value in ival and type 2 rows in fval. Health below 1 and a level
    // counter below 0 are refused, while a coin balance of -1.5 is accepted. 99999999999 does not
    // fit a 32-bit int and must read as 0, not as a number cut down to fit.
    const Case cases[] = {
        {"Health", "VALUES('Health', 1, 30, NULL)", 20, "not a float"},
        {"Health", "VALUES('Health', 2, NULL, -5.0)", 20, "-5, outside 1 to 1000000"},
        {"Ammo", "VALUES('Ammo', 2, NULL, 40.0)", 40, ""},
        {"Coins", "VALUES('Coins', 2, NULL, NULL)", 0, "nan"},
        {"Coins", "VALUES('Coins', 2, NULL, 'lots\nof')", 0, "\"lots\\nof\""},
        {"Coins", "VALUES('Coins', 2, NULL, 1e300)", 0, "e+300"},
        {"CurrentLevel", "VALUES('CurrentLevel', 2, NULL, 3.0)", 0, "not a whole number"},
        {"LevelNumber", "VALUES('LevelNumber', 1, -4, NULL)", 0, "-4, outside 0 to"},
        {"Coins", "VALUES('Coins', 2, NULL, -1.5)", -1.5, ""},
        {"CurrentLevel", "VALUES('CurrentLevel', 1, 35, NULL)", 35, ""},
        {"LevelNumber", "VALUES('LevelNumber', 1, 99999999999, NULL)", 0, "99999999999"},
        {"Hat3", "VALUES('Hat3', 2, NULL, 1.0)", 0, "not a whole number"},
        {"Cloth2", "VALUES('Cloth2', 7, 1, NULL)", 0, "a row of type 7"},
        {"Cloth02", "VALUES('Cloth02', 2, NULL, 1.0)", 0, ""},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        const auto file = dir.path() / "progress.db";
        { ASSERT_NE(engine::KeyValueStore::Open(file, nullptr), nullptr); }
        RawExec(file, "REPLACE INTO kv(key, type, ival, fval) " + c.sql);
        auto store = engine::KeyValueStore::Open(file, nullptr);
        ASSERT_NE(store, nullptr);
        // A key without a rule goes through the int read below, just like a key with an int rule.
        const game::save::SaveKey* rule = save::FindSaveKey(c.key);
        engine::ScopedLogCapture log;
        // Two reads against one expected line show that a bad value is reported once, not on each
        // read.
        for (int read = 0; read < 2; ++read) {
            const double got = rule != nullptr && rule->type == save::SaveType::Float
                                   ? save::ReadFloat(*store, c.key)
                                   : save::ReadInt(*store, c.key);
            EXPECT_EQ(got, c.reads) << c.sql;
        }
        if (*c.says == '\0') {
            EXPECT_TRUE(log->Lines().empty()) << c.sql;
            continue;
        }
        ASSERT_EQ(log->Lines().size(), 1u) << c.sql;
        const std::string& line = log->Lines()[0].text;
        EXPECT_NE(line.find("\"" + c.key + "\""), std::string::npos) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        // The coin text holds a real newline, which has to be escaped for the report to stay on
        // one line.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}
