/*
 * Runs the game headless on a prepared progress.db and checks what buying in the shop leaves
 * behind. A case seeds the coins, opens the shop at frame 5 and presses its buttons in order. Once
 * the game has exited, the store is reopened to compare balance and purchase, and the trace file
 * is read for purchase and equip events.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "content/ShopScreen.h"
#include "engine/store/KeyValueStore.h"
#include "support/Process.h"

namespace {

using testsupport::RunGame;
using testsupport::TempDir;

// The shop through --press as a player would use it, on a data directory prepared beforehand:
// what the store holds afterwards, and the trace's purchases and equips.
TEST(ShopPress, PurchasesThroughTheShopScreenAreStoredAndTraced) {
    struct Case {
        std::optional<float> coins;
        std::vector<const char*> ops;
        float coinsAfter;
        const char* key;  // what the purchase stored, or null when nothing was bought
        float stored;     // the new maximum
        int equipped;     // the hat stored as worn, or -1 for none
    };
    // AmmoBuy on 1000 coins costs 20 / 12 * 1000 * 0.5, about 833.33, so about 166.67 stay. The
    // hat case steps right twice to reach hat 2 and has exactly its price to spend.
    const Case cases[] = {
        {std::nullopt, {"HealthBuy"}, 0.f, nullptr, 0.f, -1},
        {1000.f, {"HealthBuy"}, 0.f, "Health", 30.f, -1},
        {1000.f, {"AmmoBuy"}, 1000.f - 20.f / 12.f * 1000.f * 0.5f, "Ammo", 30.f, -1},
        {content::kHatPrice, {"RightHat", "RightHat", "HatBuyBtn"}, 0.f, "Hat2", 1.f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key != nullptr ? c.key : "nothing");
        TempDir dir;
        // Without coins no store is written beforehand and the game starts on an empty directory.
        // Otherwise the seeding store is destroyed at the end of this block, before the game opens
        // the same file.
        if (c.coins) {
            std::string error;
            auto store = engine::KeyValueStore::Open(dir.path() / "progress.db", &error);
            ASSERT_TRUE(store) << error;
            store->SetFloat("Coins", *c.coins);
        }
        const std::string trace = (dir.path() / "trace.jsonl").string();
        std::vector<std::string> args = {"--headless", "--frames", "60",
                                         "--data-dir", dir.str(),  "--trace",
                                         trace,        "--press",  "ShopBtn@5"};
        // Presses land three frames apart, after the shop button: the hat case clicks at 10, 13
        // and 16, well inside the 60 frames.
        int frame = 10;
        for (const char* op : c.ops) {
            args.push_back("--press");
            args.push_back(std::string(op) + "@" + std::to_string(frame));
            frame += 3;
        }
        auto r = RunGame(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(nlohmann::json::parse(r.out, nullptr, false)["screen"], "shop");

        std::string error;
        auto store = engine::KeyValueStore::Open(dir.path() / "progress.db", &error);
        ASSERT_TRUE(store) << error;
        // The fallback of -1 tells a missing balance from a stored 0, so even the case without
        // coins must end with Coins written.
        EXPECT_FLOAT_EQ(store->GetFloat("Coins", -1.f), c.coinsAfter);
        EXPECT_EQ(store->HasKey("Health"), c.key != nullptr && std::string(c.key) == "Health");
        if (c.equipped >= 0) {
            EXPECT_EQ(store->GetInt(c.key), 1);
            EXPECT_EQ(store->GetInt("CurrentHat"), c.equipped);
        } else if (c.key != nullptr) {
            EXPECT_FLOAT_EQ(store->GetFloat(c.key, -1.f), c.stored);
        }

        std::vector<std::string> said;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            const auto e = nlohmann::json::parse(line, nullptr, false);
            if (e["event"] == "purchase")
                said.push_back("purchase " + e["key"].get<std::string>());
            else if (e["event"] == "equip")
                said.push_back("equip " + std::to_string(e["index"].get<int>()));
        }
        // Whole lists are compared, so an extra or repeated event fails too, and a hat's purchase
        // has to come before its equip.
        std::vector<std::string> want;
        if (c.key != nullptr)
            want.push_back(std::string("purchase ") + c.key);
        if (c.equipped >= 0)
            want.push_back("equip " + std::to_string(c.equipped));
        EXPECT_EQ(said, want);
    }
}

}  // namespace
