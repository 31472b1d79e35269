/*
 * Works the interface from a script and from the keyboard. PressScript lets its inner source fill
 * the frame first and then overrides the pointer, so its presses travel the same way as other
 * input, while DesktopKeys calls the buttons and panels directly. Both look the interface up anew
 * through the UiManager instance whenever they need it and keep no pointer to it between frames.
 */
#include "app/PlayControls.h"

#include "content/Interface.h"
#include "engine/audio/AudioMixer.h"
#include "engine/input/InputFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "game/combat/BarMeter.h"
#include "game/ui/UiManager.h"

namespace app {

namespace {

// Null while there is no UiManager or it carries no directory; callers check for that.
content::InterfaceDirectory* Directory() {
    game::UiManager* ui = game::UiManager::instance.get();
    return ui != nullptr ? ui->GetComponent<content::InterfaceDirectory>() : nullptr;
}

}  // namespace

PressScript::PressScript(engine::Engine& engine, engine::InputSource* inner,
                         std::vector<Press> presses)
    : engine_(engine), inner_(inner), presses_(std::move(presses)) {}

void PressScript::Sample(engine::InputFrame& frame) {
    if (inner_ != nullptr)
        inner_->Sample(frame);
    // Frames are counted in calls to Sample from 0, release frames included. A press due on a
    // release frame is passed over, so after a press on frame 10 the next can come on 12.
    const int64_t now = frame_++;
    if (releasing_) {
        releasing_ = false;
        frame.pointerHeld = false;
        // Lifts at the spot that was pressed, even if the inner source points elsewhere by now.
        frame.pointerPosition = at_;
        return;
    }
    for (const Press& p : presses_) {
        if (p.frame != now)
            continue;
        content::InterfaceDirectory* keys = Directory();
        engine::Button* button = keys != nullptr ? keys->Find(p.operation) : nullptr;
        const auto* rect = button != nullptr ? button->GetComponent<engine::UiRect>() : nullptr;
        if (rect == nullptr)
            continue;
        const engine::Rect r = rect->ScreenRect();
        at_ = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        // A finger already down lifts first, so the press is a fresh one.
        frame.pointerHeld = false;
        // The press is dropped, not put off: its frame number matches just this one call, and the
        // frame carries only the lift.
        if (engine_.input().GetMouseButton())
            continue;
        frame.pointerHeld = true;
        frame.pointerPosition = at_;
        releasing_ = true;
        return;
    }
}

void DesktopKeys::LateFrame(float) {
    const engine::Input& input = engine_.input();
    // Handled before the interface is looked up, so muting works without one.
    if (input.GetKeyDown(engine::Key::M)) {
        muted_ = !muted_;
        if (auto* mixer = engine_.Find<engine::AudioMixer>())
            mixer->SetMasterVolume(muted_ ? 0.f : 1.f);
    }
    content::InterfaceDirectory* keys = Directory();
    game::UiManager* ui = game::UiManager::instance.get();
    if (keys == nullptr || ui == nullptr)
        return;
    using Screen = game::UiManager::Screen;
    content::PausePanel* pause = keys->pause.get();
    // Escape also leaves the shop, by its back button.
    if (input.GetKeyDown(engine::Key::Escape)) {
        // The shop's button is tried before the pause panel, and the return keeps one key press
        // from doing both.
        if (engine::Button* back = keys->Find("ShopExit")) {
            back->Click();
            return;
        }
    }
    if (input.GetKeyDown(engine::Key::Escape) && pause != nullptr) {
        // This has to stay ahead of the paused() test below, or Escape could not resume a paused
        // run. On screens other than Run and Finale, Escape does nothing here.
        if (pause->shown())
            pause->Resume();
        else if (ui->screen() == Screen::Run || ui->screen() == Screen::Finale)
            pause->Pause();
        return;
    }
    // The system also runs during a pause, so without this Space and Enter would act on the paused
    // game.
    if (engine_.paused())
        return;
    if (input.GetKeyDown(engine::Key::Space) && ui->screen() == Screen::Finale) {
        if (game::BarMeter* bar = game::BarMeter::instance.get();
            bar != nullptr && bar->isActiveAndEnabled())
            bar->Tap();
    }
    if (input.GetKeyDown(engine::Key::Enter)) {
        if (engine::Button* main = keys->MainButton())
            main->Click();
    }
}

}  // namespace app
