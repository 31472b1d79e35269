#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class PlayerOutfit;

// The shop behind the shop screen's buttons: larger maxima of health and ammunition, and the
// clothes and hats of the shop's model (the object tagged "Shop"). Every purchase is written to
// the store at once; the maxima reach the runner when the shop closes or a run starts, a hat or
// cloth the moment it is equipped.
class Shop : public engine::Component {
  public:
    engine::Ref<engine::Text> TotalHealth;
    engine::Ref<engine::Text> HealthPriceText;
    engine::Ref<engine::Text> TotalAmmo;
    engine::Ref<engine::Text> AmmoPriceText;
    // Two labels showing the same balance.
    engine::Ref<engine::Text> TotalCoin;
    engine::Ref<engine::Text> TotalCoin1;
    engine::Ref<engine::Button> HealthBtn;
    engine::Ref<engine::Button> AmmoBtn;
    // Of each pair at most one is shown: buy for an item not owned, equip for one owned.
    engine::Ref<engine::Button> ClothBuy;
    engine::Ref<engine::Button> ClothEquip;
    engine::Ref<engine::Button> HatBuy;
    engine::Ref<engine::Button> HatEquip;
    // The shop's copies of the store, read at its start and after each purchase attempt.
    float Coins = 0.f;
    float Health = 0.f;
    float Ammo = 0.f;
    float HealthPrice = 0.f;
    float AmmoPrice = 0.f;
    // The cloth and hat the model shows.
    int CurrentCloth = 0;
    int CurrentHat = 0;
    engine::Ref<engine::SceneObject> ShopPlayer;
    // One price for every cloth and one for every hat.
    float ClothPrice = 0.f;
    float HatPrice = 0.f;

    void OnStart() override;

    void HealthBuy();
    void AmmoBuy();
    void LeftCloth();
    void RightCloth();
    void LeftHat();
    void RightHat();
    void ResetCloth();
    void ClothBuyBtn();
    void ClothEquipBtn();
    void HatBuyBtn();
    void HatEquipBtn();

    void CoinPrint();
    void HealthPrint();
    void AmmoPrint();
    void CheckClothUnlock();
    void CheckHatUnlock();
    // Every label and button read again from the store, as when the shop opens.
    void Refresh();

    // 50 coins a point of health; about 41.667 a point of ammunition. In single precision, in
    // this order, so prices and balances come out the same on every machine.
    static float HealthPriceFor(float health);
    static float AmmoPriceFor(float ammo);

  private:
    PlayerOutfit* ModelOutfit() const;
    // The half of a cloth or hat purchase the two share: when the balance covers the price,
    // take it, mark the item owned and tell of it.
    void Pay(float price, const std::string& key);
    // After any read of the balance: each buy button can be pressed exactly when it is
    // affordable, so no button stays pressable on a balance a purchase has since spent.
    void UpdateAffordable();
};

}  // namespace game
