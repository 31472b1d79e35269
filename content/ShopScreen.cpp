/*
 * Builds the shop's interface and ties it to the showroom, the game's Shop and the UiManager.
 * BuildShop creates the widgets and stores them in the Shop's fields, and the buttons call the
 * Shop's methods. Two components then keep the screen in step: ShopLabels compares the outfit on
 * the model with the runner's and rewrites the labels that changed, and ShopView, which sits on
 * the shop camera, swaps the start screen and the shop screen as that camera goes on and off. The
 * showroom has to be built first, because both components refer to objects in it.
 */
#include "content/ShopScreen.h"

#include <functional>
#include <string>
#include <vector>

#include "content/Interface.h"
#include "content/ShopRoom.h"
#include "content/ShopWardrobe.h"
#include "content/UiArt.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "game/player/PlayerController.h"
#include "game/ui/PlayerOutfit.h"
#include "game/ui/Shop.h"
#include "game/ui/UiManager.h"

namespace content {

namespace {

using engine::Color;
using engine::UiPlace;
using engine::Vector2;

const Color kGold = Color::FromBytes(255, 206, 60, 255);
const Color kGreen = Color::FromBytes(60, 200, 100, 255);
const Color kBlue = Color::FromBytes(70, 160, 240, 255);
const Color kOrange = Color::FromBytes(255, 140, 40, 255);
// The alpha of 235 lets a little of the showroom show through the cards.
const Color kCard = Color::FromBytes(34, 40, 74, 235);
const Color kDimText = Color::FromBytes(190, 200, 235, 255);

// Shows the shop screen while the shop's camera is on, in place of the start screen and the
// balance pill (which only the run's credits update), and brings the pill up to date on the
// way out.
class ShopView final : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> screen;
    engine::Ref<engine::SceneObject> purse;
    engine::Ref<game::Shop> shop;
    engine::Ref<game::UiManager> manager;
    std::vector<engine::Ref<engine::Component>> whileOpen;

    // Runs when the shop camera is switched on. Whether the start screen was showing is noted
    // before it is hidden, so that closing the shop brings back only what was there.
    void OnActivate() override {
        open_ = true;
        Enable(true);
        engine::SceneObject* start = Start();
        startShown_ = start != nullptr && start->activeSelf();
        if (start != nullptr)
            start->SetActive(false);
        Set(purse, false);
        Set(screen, true);
        // Coins a video paid since the last visit show at once.
        if (game::Shop* s = shop.get())
            s->Refresh();
    }
    // Undoes OnActivate. Without the check on open_, a deactivation with no opening before it
    // would show the balance pill and touch the manager for nothing. The pill is shown again
    // before CoinsAdd, which adds zero and is called only for the update.
    void OnDeactivate() override {
        if (!open_)
            return;
        open_ = false;
        Enable(false);
        Set(screen, false);
        Set(purse, true);
        if (engine::SceneObject* start = Start(); start != nullptr && startShown_)
            start->SetActive(true);
        if (game::UiManager* m = manager.get())
            m->CoinsAdd(0.f);
    }

  private:
    // Asks the manager each time rather than keeping a pointer; null when either the manager or
    // its start screen is gone, which both callers check for.
    engine::SceneObject* Start() const {
        game::UiManager* m = manager.get();
        return m != nullptr ? m->playUi.get() : nullptr;
    }
    // Switches the components the showroom handed over, the model's animation and sway, and skips
    // those whose reference is empty.
    void Enable(bool on) {
        for (const auto& c : whileOpen) {
            if (engine::Component* component = c.get())
                component->SetEnabled(on);
        }
    }
    // An empty reference is skipped, so the view still works when BuildShop finds no balance pill.
    static void Set(const engine::Ref<engine::SceneObject>& object, bool shown) {
        if (engine::SceneObject* o = object.get())
            o->SetActive(shown);
    }
    bool open_ = false;
    bool startShown_ = false;
};

// The names of the cloth and hat on the model, their place in the lists, and a tag on the one
// the runner wears.
class ShopLabels final : public engine::Component {
  public:
    // The three labels of one card plus the two indices last written to them. Starting at -1 makes
    // the first real index, 0 included, count as a change and fill the labels.
    struct Row {
        engine::Ref<engine::Text> name;
        engine::Ref<engine::Text> count;
        engine::Ref<engine::Text> worn;
        int shown = -1;
        int wornIndex = -1;
    };
    engine::Ref<game::PlayerOutfit> model;
    Row cloth, hat;

    // Fills the labels as the screen comes on, so it doesn't show the last visit's text until the
    // next frame.
    void OnActivate() override { OnFrame(); }
    // Polls both outfits instead of being told of changes, so paging, equipping and resetting need
    // no link to the labels. With no runner, or a runner with no outfit, index 0 counts as worn:
    // the first cloth and no hat.
    void OnFrame() override {
        const game::PlayerOutfit* m = model.get();
        if (m == nullptr)
            return;
        const game::PlayerController* runner = game::PlayerController::instance.get();
        const game::PlayerOutfit* worn =
            runner != nullptr ? runner->gameObject().GetComponentInChildren<game::PlayerOutfit>()
                              : nullptr;
        Update(cloth, m->ClothNumber, worn != nullptr ? worn->ClothNumber : 0, ClothNames());
        Update(hat, m->HatNumber, worn != nullptr ? worn->HatNumber : 0, HatNames());
    }

  private:
    // Text is set only when one of the indices has changed. For hat 2 of the 8 names, with the
    // runner wearing hat 0, the labels read "TOP HAT", "3 / 8" and an empty tag; once the runner
    // wears 2 the tag reads "WEARING". An index outside the list gives an empty name rather than a
    // read past its end.
    static void Update(Row& row, int shown, int wornIndex, std::span<const char* const> names) {
        if (shown == row.shown && wornIndex == row.wornIndex)
            return;
        row.shown = shown;
        row.wornIndex = wornIndex;
        const int total = static_cast<int>(names.size());
        if (engine::Text* t = row.name.get())
            t->SetText(shown >= 0 && shown < total ? names[static_cast<size_t>(shown)] : "");
        if (engine::Text* t = row.count.get())
            t->SetText(std::to_string(shown + 1) + " / " + std::to_string(total));
        if (engine::Text* t = row.worn.get())
            t->SetText(shown == wornIndex ? "WEARING" : "");
    }
};

// Takes the style by value, so the caller's style keeps its own alignment.
engine::UiTextStyle Aligned(engine::UiTextStyle style, engine::TextAnchor anchor) {
    style.alignment = anchor;
    return style;
}

using ShopOperation = void (game::Shop::*)();

// Turns a Shop method into a click handler. The handler keeps a Ref and not the bare reference, so
// a click after the shop is gone does nothing.
std::function<void()> Call(game::Shop& shop, ShopOperation operation) {
    return [self = engine::Ref<game::Shop>(&shop), operation] {
        if (game::Shop* s = self.get())
            (s->*operation)();
    };
}

// The name is used twice, for the object and for Bind; the operation is what a click runs. The
// buttons that call a single Shop method are made here, directly or through Arrow, ItemCard and
// Upgrade.
engine::Button& ShopButton(engine::UiBuilder& ui, engine::SceneObject& parent, game::Shop& shop,
                           const char* name, const UiPlace& place, Color color, const char* caption,
                           float size, ShopOperation operation) {
    engine::Button& b = Bind(PillButton(ui, parent, name, place, color, caption, size), name);
    b.AddListener(Call(shop, operation));
    return b;
}

// A shop button whose pill picture is swapped for a disc, which looks round because the callers
// pass square places of 100 by 100.
engine::Button& Arrow(engine::UiBuilder& ui, engine::SceneObject& parent, game::Shop& shop,
                      const char* name, const UiPlace& place, const char* caption,
                      ShopOperation operation) {
    engine::Button& b = ShopButton(ui, parent, shop, name, place, kOrange, caption, 64, operation);
    if (auto* image = b.GetComponent<engine::Image>())
        image->sprite = SharedUiArt().disc;
    return b;
}

// A price on a button: the coin, then the amount, which the shop writes.
engine::Text& PriceTag(engine::UiBuilder& ui, engine::Button& button, float size) {
    engine::SceneObject& b = button.gameObject();
    CoinIcon(ui, b, UiPlace::At({0.f, 0.5f}, {size, size}, {14, 0}), size);
    engine::Text& price = ui.AddLabel(
        b, "price", UiPlace::Span({0, 0}, {1, 1}, {-size - 24, 0}, {size * 0.5f + 8, 0}), "0",
        Caption(size * 0.8f));
    return price;
}

// Returns the card's object rather than its image, since callers use it as the parent of the
// card's contents.
engine::SceneObject& Card(engine::UiBuilder& ui, engine::SceneObject& parent, const char* name,
                          const UiPlace& place) {
    engine::Image& card = ui.AddImage(parent, name, place, kCard);
    card.sprite = SharedUiArt().panel;
    return card.gameObject();
}

// What a card hands back to BuildShop: the buttons go to the Shop, the labels to ShopLabels.
struct ItemRow {
    engine::Button* buy = nullptr;
    engine::Button* equip = nullptr;
    ShopLabels::Row labels;
};

// One of the two item cards: the kind, the item's name and place in the list, and its buy or
// equip button with a tag under them for the item already worn.
ItemRow ItemCard(engine::UiBuilder& ui, engine::SceneObject& screen, game::Shop& shop,
                 const char* kind, float x, float price, const char* buyOp, const char* equipOp,
                 ShopOperation buy, ShopOperation equip) {
    engine::SceneObject& card =
        Card(ui, screen, kind, UiPlace::At({0.5f, 0.f}, {334, 192}, {x, 380}));
    ItemRow row;
    ui.AddLabel(card, "kind", UiPlace::At({0.5f, 1.f}, {300, 30}, {0, -8}), kind,
                Caption(28, kDimText));
    row.labels.name = &ui.AddLabel(card, "name", UiPlace::At({0.5f, 1.f}, {320, 46}, {0, -34}), "",
                                   Caption(42, kGold));
    row.labels.count = &ui.AddLabel(card, "count", UiPlace::At({0.5f, 1.f}, {300, 26}, {0, -78}),
                                    "", Caption(24, kDimText));
    // Has the same size and place as the two buttons below, so the tag fills their slot when
    // neither of them is showing.
    row.labels.worn = &ui.AddLabel(card, "worn", UiPlace::At({0.5f, 0.f}, {280, 76}, {0, 14}), "",
                                   Caption(36, kGreen));
    // Buy and equip share one slot, so at most one of them should be active at a time. Both are
    // left active here, and BuildShop passes them to the Shop as its buy and equip buttons.
    const UiPlace slot = UiPlace::At({0.5f, 0.f}, {280, 76}, {0, 14});
    row.buy = &ShopButton(ui, card, shop, buyOp, slot, kGreen, "", 36, buy);
    // The price is written once and its fraction dropped, 2000.f becoming "2000". It comes from
    // the same constant that BuildShop gives the Shop, so the card and the charge agree.
    PriceTag(ui, *row.buy, 46).SetText(std::to_string(static_cast<int>(price)));
    row.equip = &ShopButton(ui, card, shop, equipOp, slot, kBlue, "EQUIP", 40, equip);
    return row;
}

// A row of the upgrades card: an icon, the maximum, and the button that buys 10 more.
struct UpgradeRow {
    engine::Text* total = nullptr;
    engine::Text* price = nullptr;
    engine::Button* button = nullptr;
};

// Lays out one row downwards from y, measured from the card's top. The button spans y + 6 to y -
// 74, so rows at -56 and -142 take -50 to -130 and -136 to -216 of a card 232 high.
UpgradeRow Upgrade(engine::UiBuilder& ui, engine::SceneObject& card, game::Shop& shop,
                   const char* what, float y, Color color, const char* op,
                   ShopOperation operation) {
    UpgradeRow row;
    engine::Image& icon =
        ui.AddImage(card, "icon", UiPlace::At({0.f, 1.f}, {64, 64}, {24, y}), color);
    icon.sprite = SharedUiArt().disc;
    // The icon is only decoration and must not catch clicks.
    icon.raycastTarget = false;
    ui.AddLabel(icon.gameObject(), "sign", UiPlace::Fill(), "+", Caption(50));
    ui.AddLabel(card, "what", UiPlace::At({0.f, 1.f}, {200, 30}, {100, y + 2}), what,
                Aligned(Caption(26, kDimText), engine::TextAnchor::MiddleLeft));
    // Left empty here: the Shop gets this label and the price label through the returned row and
    // writes both.
    row.total = &ui.AddLabel(card, "total", UiPlace::At({0.f, 1.f}, {200, 40}, {100, y - 28}), "",
                             Aligned(Caption(40), engine::TextAnchor::MiddleLeft));
    row.button = &ShopButton(ui, card, shop, op, UiPlace::At({1.f, 1.f}, {300, 80}, {-20, y + 6}),
                             kGreen, "", 36, operation);
    row.price = &PriceTag(ui, *row.button, 46);
    // A child of the button, but placed outside it: from 82 to 6 units left of its edge.
    ui.AddLabel(row.button->gameObject(), "more", UiPlace::At({0.f, 0.5f}, {76, 40}, {-82, 0}),
                "+10", Caption(34, kGold));
    return row;
}

}  // namespace

// Expects the manager's object to be the root of the interface, since the screen and the Shop are
// attached to it. The steps depend on each other: showroom, screen, Shop, widgets, and last the
// ShopView that refers to them all.
void BuildShop(engine::Scene& scene, game::UiManager& manager) {
    const Showroom room = BuildShowroom(scene);
    manager.ShopCamera = room.camera;
    engine::SceneObject& root = manager.gameObject();
    engine::UiBuilder ui(scene);

    engine::SceneObject& screen = ui.Panel(root, "ShopScreen", UiPlace::Fill());
    // The shop lives beside the manager, so it starts with the scene and its screen is right
    // from the first frame it shows.
    auto& shop = root.AddComponent<game::Shop>();
    // Set from the constants that the item cards print, so a price is changed in one place.
    shop.ClothPrice = kClothPrice;
    shop.HatPrice = kHatPrice;
    auto& labels = screen.AddComponent<ShopLabels>();
    labels.model = room.model->GetComponent<game::PlayerOutfit>();

    // Top bar: the way back, the title and the balance.
    engine::Button& back =
        Bind(PillButton(ui, screen, "back", UiPlace::At({0.f, 1.f}, {170, 80}, {20, -24}), kBlue,
                        "< BACK", 38),
             "ShopExit");
    // Has its own listener because it calls two objects, the outfit reset first and then the exit.
    // Each is held by a Ref and checked on its own, so one missing doesn't stop the other.
    back.AddListener([shopRef = engine::Ref<game::Shop>(&shop),
                      managerRef = engine::Ref<game::UiManager>(&manager)] {
        // The model puts the equipped look back on for the next visit.
        if (game::Shop* s = shopRef.get())
            s->ResetCloth();
        if (game::UiManager* m = managerRef.get())
            m->ShopExit();
    });
    ui.AddLabel(screen, "title", UiPlace::At({0.5f, 1.f}, {300, 90}, {0, -18}), "SHOP",
                Caption(80, kGold));
    engine::Image& wallet =
        ui.AddImage(screen, "wallet", UiPlace::At({1.f, 1.f}, {230, 72}, {-20, -28}),
                    Color(0.08f, 0.09f, 0.16f, 0.7f));
    wallet.sprite = SharedUiArt().pill;
    CoinIcon(ui, wallet.gameObject(), UiPlace::At({0.f, 0.5f}, {56, 56}, {8, 0}), 56);
    // The balance appears twice, here and on the upgrades card as TotalCoin1; the Shop holds both
    // labels.
    shop.TotalCoin =
        &ui.AddLabel(wallet.gameObject(), "TotalCoin",
                     UiPlace::Span({0, 0}, {1, 1}, {-80, 0}, {30, 0}), "0", Caption(42));
    ShopButton(ui, screen, shop, "ResetCloth", UiPlace::At({1.f, 1.f}, {150, 56}, {-20, -112}),
               Color::FromBytes(150, 90, 230, 255), "RESET", 30, &game::Shop::ResetCloth);

    // Paging beside the model: hats at its head, clothes at its chest.
    Arrow(ui, screen, shop, "LeftHat", UiPlace::At({0.f, 1.f}, {100, 100}, {16, -186}), "<",
          &game::Shop::LeftHat);
    Arrow(ui, screen, shop, "RightHat", UiPlace::At({1.f, 1.f}, {100, 100}, {-16, -186}), ">",
          &game::Shop::RightHat);
    Arrow(ui, screen, shop, "LeftCloth", UiPlace::At({0.f, 1.f}, {100, 100}, {16, -342}), "<",
          &game::Shop::LeftCloth);
    Arrow(ui, screen, shop, "RightCloth", UiPlace::At({1.f, 1.f}, {100, 100}, {-16, -342}), ">",
          &game::Shop::RightCloth);
    // The sign of x picks the side: 16 is measured from the left edge, -16 from the right. The
    // hints start 2 units under the arrows, which end at -286 and -442, so moving an arrow row
    // means moving its hint too.
    for (float x : {16.f, -16.f}) {
        const float anchor = x > 0 ? 0.f : 1.f;
        ui.AddLabel(screen, "hat hint", UiPlace::At({anchor, 1.f}, {100, 30}, {x, -288}), "HAT",
                    Caption(26, kDimText));
        ui.AddLabel(screen, "cloth hint", UiPlace::At({anchor, 1.f}, {100, 30}, {x, -444}),
                    "OUTFIT", Caption(26, kDimText));
    }

    // Cards 334 wide at -176 and 176 leave a gap of 18 between them and line up with the edges of
    // the upgrades card, 688 wide. They start at 380, just above its top at 136 + 232 = 368.
    const ItemRow hat = ItemCard(ui, screen, shop, "HAT", -176, kHatPrice, "HatBuyBtn",
                                 "HatEquipBtn", &game::Shop::HatBuyBtn, &game::Shop::HatEquipBtn);
    const ItemRow cloth =
        ItemCard(ui, screen, shop, "OUTFIT", 176, kClothPrice, "ClothBuyBtn", "ClothEquipBtn",
                 &game::Shop::ClothBuyBtn, &game::Shop::ClothEquipBtn);
    shop.HatBuy = hat.buy;
    shop.HatEquip = hat.equip;
    shop.ClothBuy = cloth.buy;
    shop.ClothEquip = cloth.equip;
    // Copies the whole row, including the -1 indices, so the next update writes all the labels.
    labels.hat = hat.labels;
    labels.cloth = cloth.labels;

    // Upgrades, clear of the banner strip.
    engine::SceneObject& upgrades =
        Card(ui, screen, "upgrades", UiPlace::At({0.5f, 0.f}, {688, 232}, {0, 136}));
    ui.AddLabel(upgrades, "title", UiPlace::At({0.f, 1.f}, {300, 40}, {24, -10}), "UPGRADES",
                Aligned(Caption(32, kGold), engine::TextAnchor::MiddleLeft));
    engine::SceneObject& purse =
        ui.Panel(upgrades, "balance", UiPlace::At({1.f, 1.f}, {300, 40}, {-20, -10}));
    ui.AddLabel(purse, "have", UiPlace::At({0.f, 0.5f}, {130, 40}, {0, 0}), "YOU HAVE",
                Aligned(Caption(24, kDimText), engine::TextAnchor::MiddleRight));
    CoinIcon(ui, purse, UiPlace::At({0.f, 0.5f}, {34, 34}, {140, 0}), 34);
    shop.TotalCoin1 =
        &ui.AddLabel(purse, "TotalCoin1", UiPlace::At({0.f, 0.5f}, {130, 40}, {182, 0}), "0",
                     Aligned(Caption(32), engine::TextAnchor::MiddleLeft));
    const UpgradeRow health =
        Upgrade(ui, upgrades, shop, "MAX HEALTH", -56, Color::FromBytes(235, 60, 70, 255),
                "HealthBuy", &game::Shop::HealthBuy);
    const UpgradeRow ammo =
        Upgrade(ui, upgrades, shop, "MAX AMMO", -142, kGold, "AmmoBuy", &game::Shop::AmmoBuy);
    shop.TotalHealth = health.total;
    shop.HealthPriceText = health.price;
    shop.HealthBtn = health.button;
    shop.TotalAmmo = ammo.total;
    shop.AmmoPriceText = ammo.price;
    shop.AmmoBtn = ammo.button;
    // Hidden once everything is in place; from here on the ShopView decides when the screen shows.
    screen.SetActive(false);

    // Sits on the camera, so switching the camera on or off is what opens or closes the screen.
    // The camera is inactive at this point, so the references below are filled in before the first
    // opening.
    auto& view = room.camera->AddComponent<ShopView>();
    view.screen = &screen;
    view.shop = &shop;
    view.manager = &manager;
    for (engine::Component* c : room.whileOpen)
        view.whileOpen.emplace_back(c);
    // This is the balance pill directly under the interface's root, found by its name, and not the
    // local purse panel of the upgrades card. If it is renamed, the view no longer hides it.
    if (engine::Transform* pill = root.transform().Find("purse"))
        view.purse = &pill->gameObject();
}

}  // namespace content
