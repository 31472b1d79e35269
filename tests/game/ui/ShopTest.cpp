/*
 * Drives the shop through its button handlers and checks the result in four places: the store, the
 * labels and buttons, the outfit shown on the shop's model and the one worn by the runner. Paging
 * changes the model alone, while buying or equipping writes to the store and then reaches the
 * runner too. The fixture builds a new scene for each case, so a balance or an owned item does not
 * carry over.
 */
#include "game/ui/Shop.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/services/Log.h"
#include "game/GameFixture.h"
#include "game/ui/PlayerOutfit.h"
#include "game/ui/SaveKeys.h"

namespace save = game::save;
using game::PlayerOutfit;
using game::Shop;

namespace {

constexpr float kClothPrice = 300.f;
constexpr float kHatPrice = 200.f;

// The cut-down run scene with a shop on it: the model tagged "Shop" and the runner each with
// three clothes and three hats, and the shop's labels and buttons.
struct ShopFixture {
    // The order matters. Coins are saved before the first frame, so the scene starts with that
    // balance. The outfits, labels, buttons and prices are in place before the second frame, so
    // the shop has its references when that frame runs. With no coins given, the store keeps no
    // balance and the default applies.
    explicit ShopFixture(std::optional<float> coins = std::nullopt) {
        if (coins)
            save::WriteCoins(*f.store, *coins);
        f.Frame();
        model = &Outfit(f.Make("model", nullptr, "Shop"), true);
        runner = &Outfit(f.Make("outfit", f.body), false);
        engine::SceneObject& panel = f.Make("shop", nullptr);
        shop = &panel.AddComponent<Shop>();
        for (auto* label : {&shop->TotalHealth, &shop->HealthPriceText, &shop->TotalAmmo,
                            &shop->AmmoPriceText, &shop->TotalCoin, &shop->TotalCoin1})
            *label = &f.Make("label", &panel).AddComponent<engine::Text>();
        for (auto* button : {&shop->HealthBtn, &shop->AmmoBtn, &shop->ClothBuy, &shop->ClothEquip,
                             &shop->HatBuy, &shop->HatEquip})
            *button = &f.Make("button", &panel).AddComponent<engine::Button>();
        shop->ClothPrice = kClothPrice;
        shop->HatPrice = kHatPrice;
        f.Frame();
    }

    // The paging flag sets the two outfits apart: the model gets true and can be leafed through,
    // the runner gets false and ignores the paging calls.
    PlayerOutfit& Outfit(engine::SceneObject& object, bool paging) {
        auto& outfit = object.AddComponent<PlayerOutfit>();
        outfit.Shop = paging;
        for (int i = 0; i < 3; ++i) {
            outfit.Cloth.emplace_back(&f.Make("cloth", &object));
            outfit.Hats.emplace_back(&f.Make("hat", &object));
        }
        return outfit;
    }
    static bool Shown(const engine::Ref<engine::Button>& b) { return b->gameObject().activeSelf(); }
    // The index of the one item shown, or -1 when none or several are.
    static int Worn(const std::vector<engine::Ref<engine::SceneObject>>& list) {
        // -1 means nothing found yet and -2 means more than one. With items 0, 1 and 2 all shown,
        // the value goes -1, 0, -2, -2, and since -2 is not -1 a later item cannot restart the
        // count.
        int worn = -1;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i]->activeSelf())
                worn = worn == -1 ? static_cast<int>(i) : -2;
        }
        return worn < 0 ? -1 : worn;
    }

    gametest::GameFixture f;
    PlayerOutfit* model = nullptr;
    PlayerOutfit* runner = nullptr;
    Shop* shop = nullptr;
};

// Prices in the table follow the current maximum: health costs 50 per point, so 1000 at 20 and
// 1500 at 30, and ammunition costs 833.33 at 20 and 1250 at 30. A purchase raises the maximum by
// 10, and the label shows the next price without its fraction.
TEST(Shop, BuysAMaximumOnlyWithCoinsEnoughAndPricesTheNextFromIt) {
    enum class Buy { Health, Ammo };
    struct Case {
        std::optional<float> coins;
        Buy buy;
        float coinsAfter;
        const char* shownAfter;
        float maxAfter, priceAfter;
    };
    // The price comes from the shop's own function, so the row that starts with exactly this many
    // coins tests equality: the purchase goes through and leaves 0.
    const float ammoAt20 = Shop::AmmoPriceFor(20.f);
    const Case cases[] = {
        {std::nullopt, Buy::Health, 0.f, "0", 20.f, 1000.f},
        {std::nullopt, Buy::Ammo, 0.f, "0", 20.f, ammoAt20},
        {1000.f, Buy::Health, 0.f, "0", 30.f, 1500.f},
        {999.99f, Buy::Health, 999.99f, "999", 20.f, 1000.f},
        {1000.f, Buy::Ammo, 1000.f - ammoAt20, "166", 30.f, 1250.f},
        {ammoAt20, Buy::Ammo, 0.f, "0", 30.f, 1250.f},
    };
    EXPECT_FLOAT_EQ(ammoAt20, 833.333333f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins.value_or(-1.f) << " " << int(c.buy));
        ShopFixture s(c.coins);
        const bool health = c.buy == Buy::Health;
        health ? s.shop->HealthBuy() : s.shop->AmmoBuy();
        EXPECT_FLOAT_EQ(save::ReadCoins(*s.f.store), c.coinsAfter);
        EXPECT_EQ(s.shop->TotalCoin->text(), c.shownAfter);
        EXPECT_EQ(s.shop->TotalCoin1->text(), c.shownAfter);
        const std::string_view key = health ? save::Health : save::Ammo;
        // A refused purchase must not write the maximum, not even with the default value, so the
        // key exists just in the rows that end at 30.
        EXPECT_EQ(s.f.store->HasKey(key), c.maxAfter != 20.f);
        EXPECT_FLOAT_EQ(health ? save::ReadHealth(*s.f.store) : save::ReadAmmo(*s.f.store),
                        c.maxAfter);
        EXPECT_FLOAT_EQ(health ? s.shop->HealthPrice : s.shop->AmmoPrice, c.priceAfter);
        EXPECT_EQ((health ? s.shop->HealthPriceText : s.shop->AmmoPriceText)->text(),
                  std::to_string(static_cast<int>(c.priceAfter)));
        // In each row the coins left fall short of the next price, so the button is expected to be
        // off, for example with 166.67 coins against 1250.
        EXPECT_EQ((health ? s.shop->HealthBtn : s.shop->AmmoBtn)->interactable(),
                  c.coinsAfter >= c.priceAfter);
    }
}

TEST(Shop, TheFirstClothAndHatAreOwnedAndEquippableFromTheFirstStart) {
    ShopFixture s;
    // Ownership is stored as 1 under the item's own key, and the shop writes it for index 0
    // without a purchase.
    EXPECT_EQ(s.f.store->GetInt("Cloth0"), 1);
    EXPECT_EQ(s.f.store->GetInt("Hat0"), 1);
    EXPECT_TRUE(ShopFixture::Shown(s.shop->ClothEquip));
    EXPECT_FALSE(ShopFixture::Shown(s.shop->ClothBuy));
    EXPECT_TRUE(ShopFixture::Shown(s.shop->HatEquip));
    EXPECT_FALSE(ShopFixture::Shown(s.shop->HatBuy));
    EXPECT_EQ(s.shop->HealthPriceText->text(), "1000");
    EXPECT_EQ(s.shop->AmmoPriceText->text(), "833");
    EXPECT_FALSE(s.shop->HealthBtn->interactable());
    EXPECT_FALSE(s.shop->AmmoBtn->interactable());
}

// Paging stops at both ends, and does nothing on the runner; the buttons follow the model.
TEST(Shop, PagingStopsAtTheEndsAndNeverMovesTheRunner) {
    ShopFixture s(kHatPrice);
    s.shop->LeftHat();
    EXPECT_EQ(s.model->HatNumber, 0);
    // Five steps over three hats: the index goes to 1, then 2, and stays there.
    for (int i = 0; i < 5; ++i)
        s.shop->RightHat();
    EXPECT_EQ(s.model->HatNumber, 2);
    EXPECT_EQ(ShopFixture::Worn(s.model->Hats), 2);
    EXPECT_TRUE(ShopFixture::Shown(s.shop->HatBuy));
    EXPECT_TRUE(s.shop->HatBuy->interactable());
    // One step right and two left would give -1 without the lower stop.
    s.shop->RightCloth();
    s.shop->LeftCloth();
    s.shop->LeftCloth();
    EXPECT_EQ(s.model->ClothNumber, 0);
    s.runner->RightHat();
    s.runner->RightCloth();
    EXPECT_EQ(s.runner->HatNumber, 0);
    EXPECT_EQ(s.runner->ClothNumber, 0);
    EXPECT_EQ(ShopFixture::Worn(s.runner->Hats), 0);
    // Reset puts the equipped hat back on the model, and its buttons with it.
    s.shop->ResetCloth();
    EXPECT_EQ(ShopFixture::Worn(s.model->Hats), 0);
    EXPECT_TRUE(ShopFixture::Shown(s.shop->HatEquip));
    // Paging and resetting are previews, so no equipped index has been saved.
    EXPECT_FALSE(s.f.store->HasKey(save::CurrentHat));
}

// A bought item is equipped at once and the runner wears it; a buy that fails equips nothing,
// even from a button left pressable by an earlier purchase.
TEST(Shop, BuyingAnItemEquipsItOnTheRunnerAtOnce) {
    // 200 + 300 - 1 = 499 coins pay for either item but not for both: after the hat, 299 are left
    // against a cloth price of 300.
    ShopFixture s(kHatPrice + kClothPrice - 1.f);
    s.shop->RightHat();
    s.shop->RightHat();
    s.shop->RightCloth();
    EXPECT_TRUE(s.shop->ClothBuy->interactable());
    s.shop->HatBuyBtn();
    EXPECT_EQ(s.f.store->GetInt("Hat2"), 1);
    EXPECT_EQ(s.f.store->GetInt("CurrentHat"), 2);
    EXPECT_FLOAT_EQ(save::ReadCoins(*s.f.store), kClothPrice - 1.f);
    EXPECT_EQ(ShopFixture::Worn(s.runner->Hats), 2);
    EXPECT_FALSE(ShopFixture::Shown(s.shop->HatBuy));
    EXPECT_FALSE(ShopFixture::Shown(s.shop->HatEquip));
    EXPECT_EQ(s.f.events.Count("purchase Hat2 200"), 1);
    EXPECT_EQ(s.f.events.Count("equip CurrentHat 2"), 1);

    // Buying the hat must refresh the cloth button as well, because both draw on the same balance.
    EXPECT_FALSE(s.shop->ClothBuy->interactable());
    // The handler is called directly although its button is off, so the refusal has to come from
    // its own check of the balance.
    s.shop->ClothBuyBtn();
    EXPECT_FALSE(s.f.store->HasKey("Cloth1"));
    EXPECT_FALSE(s.f.store->HasKey(save::CurrentCloth));
    EXPECT_EQ(ShopFixture::Worn(s.runner->Cloth), 0);

    // An owned cloth is equipped by its button, and worn as the hat is.
    s.f.store->SetInt("Cloth1", 1);
    // Writing to the store does not notify the shop, so the buttons are brought up to date by
    // hand. The model still shows cloth 1 from the earlier paging step, and that is the one
    // equipped next.
    s.shop->CheckClothUnlock();
    s.shop->ClothEquipBtn();
    EXPECT_EQ(s.f.store->GetInt("CurrentCloth"), 1);
    EXPECT_EQ(ShopFixture::Worn(s.runner->Cloth), 1);
    EXPECT_EQ(ShopFixture::Worn(s.model->Cloth), 1);
}

// A stored index past a list (a hand-edited store, or a list that became shorter) shows the
// first item, said once however many outfits read it.
TEST(Shop, AnEquippedIndexPastTheListWearsTheFirstItem) {
    engine::ScopedLogCapture log;
    struct Case {
        int hat, cloth;
        int errors;
    };
    // Index 3 is the first one past a list of three, and 99 is far past it. The last case has both
    // indices in range and must log nothing.
    for (const Case c : {Case{99, 0, 1}, Case{2, 3, 1}, Case{2, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.hat << " " << c.cloth);
        log.sink().Clear();
        ShopFixture fixture;
        ShopFixture* s = &fixture;
        s->f.store->SetInt("CurrentHat", c.hat);
        s->f.store->SetInt("CurrentCloth", c.cloth);
        // The outfits read their indices from the store again on each reset. Three resets over two
        // outfits must still give a single line for the bad index.
        s->runner->ResetCloth();
        s->model->ResetCloth();
        s->runner->ResetCloth();
        const int hat = c.hat < 3 ? c.hat : 0;
        const int cloth = c.cloth < 3 ? c.cloth : 0;
        for (const PlayerOutfit* o : {s->runner, s->model}) {
            EXPECT_EQ(o->HatNumber, hat);
            EXPECT_EQ(o->ClothNumber, cloth);
            EXPECT_EQ(ShopFixture::Worn(o->Hats), hat);
            EXPECT_EQ(ShopFixture::Worn(o->Cloth), cloth);
        }
        EXPECT_EQ(log->CountContaining("past the last of the 3"), c.errors);
        // The fallback affects what is worn, not what is saved: 99 stays 99 in the store.
        EXPECT_EQ(s->f.store->GetInt("CurrentHat"), c.hat) << "nothing saved is changed";
    }
}

}  // namespace
