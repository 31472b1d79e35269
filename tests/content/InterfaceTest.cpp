#include "content/Interface.h"

#include <gtest/gtest.h>

#include "app/PlayControls.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "game/core/Gameplay.h"
#include "game/ui/UiManager.h"
#include "support/RunFixture.h"

namespace {

using Screen = game::UiManager::Screen;

class Interface : public ::testing::Test {
  protected:
    Interface() : run({testsupport::StraightLayout(80.f)}) {
        run.Load();
        run.Frame();
    }
    game::UiManager& ui() { return *game::UiManager::instance.get(); }
    testsupport::RunFixture run;
};

// The banner takes the bottom 96 reference pixels during play: no control of any screen may
// lie under it, shown or not yet shown.
TEST_F(Interface, NoControlLiesUnderTheBannerStrip) {
    int buttons = 0;
    for (engine::Button* b : run.engine().scene().FindObjectsOfType<engine::Button>(true)) {
        if (b->gameObject().transform().root().gameObject().name() != "Interface")
            continue;
        const auto* rect = b->GetComponent<engine::UiRect>();
        ASSERT_NE(rect, nullptr) << b->gameObject().name();
        EXPECT_GE(rect->ReferenceRect().y, 96.f) << b->gameObject().name();
        ++buttons;
    }
    // Play, free coins, shop, rate, more, fire, next, retry, collect, the pause panel's three,
    // and the shop screen's twelve: back, reset, four arrows, buy and equip for a hat and for a
    // cloth, health and ammunition.
    EXPECT_EQ(buttons, 24);
}

// Enter presses the screen's main button; Escape pauses the run under the pause panel and
// resumes it; the panel's restart reloads the level.
TEST_F(Interface, DesktopKeysPressTheSameButtons) {
    app::DesktopKeys keys(run.engine());
    run.engine().AddSystem(&keys);
    const uint64_t now = run.input.frame();
    run.input.KeyState(now, engine::Key::Enter, true);
    run.input.KeyState(now + 1, engine::Key::Enter, false);
    run.Frame(2);
    EXPECT_EQ(ui().screen(), Screen::Run);

    auto* directory = ui().GetComponent<content::InterfaceDirectory>();
    ASSERT_NE(directory, nullptr);
    content::PausePanel* pause = directory->pause.get();
    ASSERT_NE(pause, nullptr);
    run.input.KeyState(now + 3, engine::Key::Escape, true);
    run.input.KeyState(now + 4, engine::Key::Escape, false);
    run.Frame(3);
    EXPECT_TRUE(run.engine().paused());
    EXPECT_TRUE(pause->shown());
    const float travelled = game::Gameplay::Instance->GetLevel()->GlobalTravelDistance();
    run.Frame(30);
    EXPECT_EQ(game::Gameplay::Instance->GetLevel()->GlobalTravelDistance(), travelled);

    run.input.KeyState(now + 40, engine::Key::Escape, true);
    run.input.KeyState(now + 41, engine::Key::Escape, false);
    run.Frame(10);
    EXPECT_FALSE(run.engine().paused());
    EXPECT_FALSE(pause->shown());
    EXPECT_GT(game::Gameplay::Instance->GetLevel()->GlobalTravelDistance(), travelled);

    pause->Pause();
    directory->Find("restart")->Click();
    run.Frame(2);
    EXPECT_FALSE(run.engine().paused());
    EXPECT_EQ(ui().screen(), Screen::Start);
    run.engine().RemoveSystem(&keys);
}

}  // namespace
