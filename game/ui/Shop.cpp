/*
 * Sells larger health and ammunition maxima, and pages, sells and equips the model's clothes and
 * hats, with the key-value store as the shared record. Purchases change the fields and the store
 * together, then the print methods read the store again and set labels, prices and buttons from
 * it. For outfits, the model's index decides which item is on offer, and CheckClothUnlock and
 * CheckHatUnlock copy it before they choose between the buy and equip buttons. Equipping writes
 * the index first and then has the runner's outfit reset itself from the store.
 */
#include "game/ui/Shop.h"

#include <string>

#include "engine/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameEvents.h"
#include "game/core/Tags.h"
#include "game/player/PlayerController.h"
#include "game/ui/PlayerOutfit.h"
#include "game/ui/SaveKeys.h"
#include "game/ui/UiManager.h"

namespace game {

namespace {

void Print(const engine::Ref<engine::Text>& label, float value) {
    engine::Text* text = label.get();
    if (text == nullptr)
        return;
    std::string shown;
    UiManager::FormatCoins(value, shown);
    text->SetText(shown);
}

void Show(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.get())
        b->gameObject().SetActive(shown);
}

void Enable(const engine::Ref<engine::Button>& button, bool interactable) {
    if (engine::Button* b = button.get())
        b->SetInteractable(interactable);
}

// Only a stored 1 counts as owned; without a store nothing is owned.
bool Owned(const engine::KeyValueStore* store, const std::string& key) {
    return store != nullptr && save::ReadInt(*store, key) == 1;
}

PlayerOutfit* RunnerOutfit() {
    PlayerController* runner = PlayerController::instance.get();
    return runner != nullptr ? runner->gameObject().GetComponentInChildren<PlayerOutfit>()
                             : nullptr;
}

}  // namespace

// A health of 20 costs 20 / 10 * 1000 * 0.5 = 1000 coins.
float Shop::HealthPriceFor(float health) {
    return health / 10.f * 1000.f * 0.5f;
}

// An ammunition value of 20 costs about 833.33, which the label shows as 833.
float Shop::AmmoPriceFor(float ammo) {
    return ammo / 12.f * 1000.f * 0.5f;
}

void Shop::OnStart() {
    // HealthPrice and AmmoPrice are not worked out yet at this point; HealthPrint and AmmoPrint
    // set those two buttons again once they are.
    CoinPrint();
    HealthPrint();
    AmmoPrint();
    ShopPlayer = scene().FindWithTag(tags::Shop);
    // The first cloth and the first hat are always owned.
    if (engine::KeyValueStore* store = engine().store()) {
        // Written before the unlock checks below, which read these keys to pick the button.
        save::WriteInt(*store, save::ClothKey(0), 1);
        save::WriteInt(*store, save::HatKey(0), 1);
    }
    CheckClothUnlock();
    CheckHatUnlock();
}

void Shop::Refresh() {
    CoinPrint();
    HealthPrint();
    AmmoPrint();
    CheckClothUnlock();
    CheckHatUnlock();
}

PlayerOutfit* Shop::ModelOutfit() const {
    engine::SceneObject* model = ShopPlayer.get();
    return model != nullptr ? model->GetComponentInChildren<PlayerOutfit>() : nullptr;
}

void Shop::CoinPrint() {
    const engine::KeyValueStore* store = engine().store();
    Coins = store != nullptr ? save::ReadCoins(*store) : 0.f;
    Print(TotalCoin, Coins);
    Print(TotalCoin1, Coins);
    UpdateAffordable();
}

void Shop::UpdateAffordable() {
    Enable(HealthBtn, Coins >= HealthPrice);
    Enable(AmmoBtn, Coins >= AmmoPrice);
    Enable(ClothBuy, ClothPrice <= Coins);
    Enable(HatBuy, HatPrice <= Coins);
}

void Shop::HealthPrint() {
    const engine::KeyValueStore* store = engine().store();
    Health = store != nullptr ? save::ReadHealth(*store) : save::kDefaultHealth;
    Print(TotalHealth, Health);
    HealthPrice = HealthPriceFor(Health);
    Print(HealthPriceText, HealthPrice);
    Enable(HealthBtn, Coins >= HealthPrice);
}

void Shop::AmmoPrint() {
    const engine::KeyValueStore* store = engine().store();
    Ammo = store != nullptr ? save::ReadAmmo(*store) : save::kDefaultAmmo;
    Print(TotalAmmo, Ammo);
    AmmoPrice = AmmoPriceFor(Ammo);
    Print(AmmoPriceText, AmmoPrice);
    Enable(AmmoBtn, Coins >= AmmoPrice);
}

// The price charged is the one worked out for the old maximum: going from 20 to 30 takes 1000
// coins, and the next step then costs 1500.
void Shop::HealthBuy() {
    engine::KeyValueStore* store = engine().store();
    if (store != nullptr && Coins >= HealthPrice) {
        Health += 10.f;
        save::WriteFloat(*store, save::Health, Health);
        Coins -= HealthPrice;
        save::WriteCoins(*store, Coins);
        Events(*this).Purchase(save::Health, HealthPrice, save::ReadCoins(*store));
    }
    // The new price has to be in place before CoinPrint, which compares the balance with both
    // prices. A refused purchase comes through here too and just reads the stored values again.
    HealthPrint();
    CoinPrint();
}

void Shop::AmmoBuy() {
    engine::KeyValueStore* store = engine().store();
    if (store != nullptr && Coins >= AmmoPrice) {
        Ammo += 10.f;
        save::WriteFloat(*store, save::Ammo, Ammo);
        Coins -= AmmoPrice;
        save::WriteCoins(*store, Coins);
        Events(*this).Purchase(save::Ammo, AmmoPrice, save::ReadCoins(*store));
    }
    AmmoPrint();
    CoinPrint();
}

void Shop::LeftCloth() {
    if (PlayerOutfit* model = ModelOutfit())
        model->LeftCloth();
    CheckClothUnlock();
}

void Shop::RightCloth() {
    if (PlayerOutfit* model = ModelOutfit())
        model->RightCloth();
    CheckClothUnlock();
}

void Shop::LeftHat() {
    if (PlayerOutfit* model = ModelOutfit())
        model->LeftHat();
    CheckHatUnlock();
}

void Shop::RightHat() {
    if (PlayerOutfit* model = ModelOutfit())
        model->RightHat();
    CheckHatUnlock();
}

void Shop::ResetCloth() {
    if (PlayerOutfit* model = ModelOutfit())
        model->ResetCloth();
    // The buttons follow the model back, so a buy never buys an item that is no longer shown.
    CheckClothUnlock();
    CheckHatUnlock();
}

void Shop::CheckClothUnlock() {
    // With no model the last known index is kept.
    if (const PlayerOutfit* model = ModelOutfit())
        CurrentCloth = model->ClothNumber;
    const bool owned = Owned(engine().store(), save::ClothKey(CurrentCloth));
    Show(ClothBuy, !owned);
    Show(ClothEquip, owned);
    if (!owned)
        Enable(ClothBuy, ClothPrice <= Coins);
}

void Shop::CheckHatUnlock() {
    if (const PlayerOutfit* model = ModelOutfit())
        CurrentHat = model->HatNumber;
    const bool owned = Owned(engine().store(), save::HatKey(CurrentHat));
    Show(HatBuy, !owned);
    Show(HatEquip, owned);
    if (!owned)
        Enable(HatBuy, HatPrice <= Coins);
}

// Leaves the balance and ownership alone when there is no store or the price is above the balance;
// callers learn the outcome by testing ownership afterwards.
void Shop::Pay(float price, const std::string& key) {
    engine::KeyValueStore* store = engine().store();
    if (store != nullptr && price <= Coins) {
        Coins -= price;
        save::WriteCoins(*store, Coins);
        save::WriteInt(*store, key, 1);
        Events(*this).Purchase(key, price, save::ReadCoins(*store));
    }
    CoinPrint();
}

void Shop::ClothBuyBtn() {
    Pay(ClothPrice, save::ClothKey(CurrentCloth));
    CheckClothUnlock();
    // A purchase that did not go through equips nothing: the cloth is still not owned.
    if (Owned(engine().store(), save::ClothKey(CurrentCloth)))
        ClothEquipBtn();
}

void Shop::ClothEquipBtn() {
    if (engine::KeyValueStore* store = engine().store()) {
        // Has to be stored before the runner's ResetCloth, which reads the equipped indexes back
        // from the store.
        save::WriteInt(*store, save::CurrentCloth, CurrentCloth);
        Events(*this).Equip(save::CurrentCloth, CurrentCloth);
    }
    CheckClothUnlock();
    if (PlayerOutfit* runner = RunnerOutfit())
        runner->ResetCloth();
    // Comes last because CheckClothUnlock has just shown this button for an owned cloth. Paging
    // away and back shows it again.
    Show(ClothEquip, false);
}

void Shop::HatBuyBtn() {
    Pay(HatPrice, save::HatKey(CurrentHat));
    CheckHatUnlock();
    if (Owned(engine().store(), save::HatKey(CurrentHat)))
        HatEquipBtn();
}

// Same order as for a cloth: store the index, set the buttons, dress the runner, then hide the
// equip button. The runner's reset reads both the hat and the cloth again.
void Shop::HatEquipBtn() {
    if (engine::KeyValueStore* store = engine().store()) {
        save::WriteInt(*store, save::CurrentHat, CurrentHat);
        Events(*this).Equip(save::CurrentHat, CurrentHat);
    }
    CheckHatUnlock();
    if (PlayerOutfit* runner = RunnerOutfit())
        runner->ResetCloth();
    Show(HatEquip, false);
}

}  // namespace game
