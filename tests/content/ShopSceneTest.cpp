/*
 * Loads a whole run, then plays one shop visit as a chain of button presses, so each step needs
 * the state left by the one before. Buttons are looked up by operation name, and a null answer is
 * read as "not on offer now". Two outfits are followed: the one on the shop's tagged model and the
 * one under the runner's object, which must list the same items for a purchase to show on both.
 */
#include <gtest/gtest.h>

#include "content/Interface.h"
#include "content/ShopScreen.h"
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/core/Tags.h"
#include "game/player/PlayerController.h"
#include "game/ui/PlayerOutfit.h"
#include "game/ui/SaveKeys.h"
#include "game/ui/UiManager.h"
#include "support/RunFixture.h"

namespace {

std::vector<std::string> Names(const std::vector<engine::Ref<engine::SceneObject>>& list) {
    std::vector<std::string> names;
    for (const auto& item : list)
        names.push_back(item->name());
    return names;
}

// The shop button turns the start screen into the shop, through the shop's camera; a hat bought
// there is on the runner at once, in place of the money ladder's own headwear, and the way back
// brings the start screen and an up-to-date balance.
TEST(ShopScene, TheShopOpensFromTheStartScreenAndTheRunnerWearsWhatIsBought) {
    testsupport::RunFixture run({testsupport::StraightLayout(60.f)});
    // Written before Load and equal to one hat's price, so the purchase below must leave a balance
    // of exactly "0".
    game::save::WriteCoins(*run.store, content::kHatPrice);
    run.Load();
    run.Frame();
    engine::Scene& scene = run.engine().scene();
    game::UiManager& ui = *game::UiManager::instance.get();
    auto& keys = *ui.GetComponent<content::InterfaceDirectory>();
    const auto press = [&](const char* operation) {
        engine::Button* b = keys.Find(operation);
        // A failed ASSERT here returns from the lambda only; the test body carries on after it.
        ASSERT_NE(b, nullptr) << operation;
        b->Click();
        // The frame after the click lets the scene take up the change before the next check or
        // press.
        run.Frame();
    };
    engine::SceneObject* purse = ui.transform().Find("purse") != nullptr
                                     ? &ui.transform().Find("purse")->gameObject()
                                     : nullptr;
    ASSERT_NE(purse, nullptr);

    const engine::SceneObject* model = scene.FindWithTag(game::tags::Shop);
    ASSERT_NE(model, nullptr);
    const auto* shown = model->GetComponent<game::PlayerOutfit>();
    const auto* worn =
        game::PlayerController::instance->gameObject().GetComponentInChildren<game::PlayerOutfit>();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(worn, nullptr);
    EXPECT_TRUE(shown->Shop);
    EXPECT_FALSE(worn->Shop);
    EXPECT_GE(shown->Cloth.size(), 7u);
    EXPECT_GE(shown->Hats.size(), 7u);
    EXPECT_EQ(Names(shown->Cloth), Names(worn->Cloth));
    EXPECT_EQ(Names(shown->Hats), Names(worn->Hats));

    press("ShopBtn");
    EXPECT_EQ(&engine::Camera::main(scene)->gameObject(), ui.ShopCamera.get());
    EXPECT_FALSE(ui.playUi->activeSelf());
    EXPECT_FALSE(purse->activeSelf());
    EXPECT_EQ(keys.Find("startPlay"), nullptr);
    EXPECT_NE(keys.Find("HatEquipBtn"), nullptr);

    engine::SceneObject& body = worn->gameObject();
    const auto on = [&](const char* path) {
        engine::Transform* t = body.transform().Find(path);
        return t != nullptr && t->gameObject().activeInHierarchy();
    };
    // With no hat bought yet, the money ladder's beanie is showing. It has to be seen on here, or
    // its absence after the purchase would prove nothing.
    EXPECT_TRUE(on("torso/head/beanie"));
    // Two steps to the right lead to the hat at index 2, which is the HatNumber expected once it
    // is bought.
    press("RightHat");
    press("RightHat");
    press("HatBuyBtn");
    EXPECT_EQ(worn->HatNumber, 2);
    EXPECT_TRUE(on("torso/head/TOP HAT"));
    EXPECT_FALSE(on("torso/head/beanie"));
    // Buying also puts the hat on, so neither buying nor equipping it is left to offer.
    EXPECT_EQ(keys.Find("HatBuyBtn"), nullptr);
    EXPECT_EQ(keys.Find("HatEquipBtn"), nullptr);

    press("ShopExit");
    EXPECT_EQ(&engine::Camera::main(scene)->gameObject(), ui.MainCamera.get());
    EXPECT_TRUE(ui.playUi->activeSelf());
    EXPECT_TRUE(purse->activeSelf());
    EXPECT_EQ(ui.CoinText->text(), "0");
    EXPECT_NE(keys.Find("startPlay"), nullptr);
}

}  // namespace
