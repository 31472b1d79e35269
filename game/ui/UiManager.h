#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/draw/Texture.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/StaticRef.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdEvent.h"

namespace game {

// The run scene's interface: the start screen, the heads-up display, the win and lose screens,
// the level counters, the coin balance, the floating labels over collected items, the shop
// camera switch, the video that pays coins and the store links. Its object should lie under a
// root Canvas, so that the floating labels made below it land in the interface.
class UiManager : public engine::Component {
  public:
    // Where the player is, for the trace, bots and screenshots.
    enum class Screen : uint8_t { Start, Run, Finale, Won, Lost };
    static const char* ScreenName(Screen screen);

    engine::Ref<engine::SceneObject> playUi;
    engine::Ref<engine::SceneObject> winUi;
    engine::Ref<engine::SceneObject> looseUi;
    // Floating label: a UiRect, a Text and a MultiTextController on its root.
    engine::Template coinadder;
    engine::Ref<engine::Text> LevelNo;
    engine::Ref<engine::Text> CoinText;
    engine::Ref<engine::Text> RankText;
    engine::Ref<engine::Image> HealthBar;
    engine::Ref<engine::Image> AmmoBar;
    engine::Ref<engine::Image> RankImage;
    engine::Ref<engine::Button> FireButon;
    engine::Ref<engine::SceneObject> PowerBar;
    engine::Ref<engine::SceneObject> Progrees;
    engine::Ref<engine::SceneObject> InGameUI;
    // Carries the camera through which item positions become screen points.
    engine::Ref<engine::SceneObject> MainCamera;
    engine::Ref<engine::SceneObject> ShopCamera;
    // Shows "+" and the coins paid in the first text among its children.
    engine::Ref<engine::SceneObject> Reward;
    float Coin = 0.f;
    bool Play = false;
    std::shared_ptr<const engine::Texture> Hacker;
    std::shared_ptr<const engine::Texture> Pro;

    static engine::StaticRef<UiManager> instance;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroyed() override;

    void startPlay();
    void win();
    void loose();
    void next();
    void retry();
    void newCollected(engine::Vector3 pos, float value);
    int getCurrentLevel() const;
    void Rate();
    void more();
    void HealthBarFill(float i);
    void AmmoBarFill(float i);
    void CoinsAdd(float i);
    void ShopBtn();
    void ShopExit();
    void PlayRewardVideo();
    void OnCompleteRewardedAdToEarnCoins();

    // The finish line: the timing bar up, the level progress away.
    void ShowFinale();
    Screen screen() const { return screen_; }
    // The text the balance label shows for a balance: truncated toward zero.
    static void FormatCoins(float coins, std::string& out);

  private:
    void EnterScreen(Screen screen);
    void ReloadActiveScene();

    Screen screen_ = Screen::Start;
    // A second loss in one scene (the ladder's, then its dying's end) changes nothing.
    bool lost_ = false;
    // At most one waiting subscription to the coins video, whatever the presses.
    AdEvent::Id rewardSubscription_ = 0;
    std::string coinScratch_;
};

}  // namespace game
