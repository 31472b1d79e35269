#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "content/Interface.h"
#include "engine/Engine.h"
#include "engine/ui/AdOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "game/combat/BarMeter.h"
#include "game/combat/GunHolder.h"
#include "game/combat/TrapObject.h"
#include "game/core/Gameplay.h"
#include "game/core/Tags.h"
#include "game/player/PlayerController.h"
#include "game/ui/UiManager.h"

namespace app {

namespace {

// What each kind of item is worth to the bot, and how far to each side of its centre it
// reaches (the runner's own half-width and a little margin included).
struct Worth {
    std::string_view tag;
    float value;
    float reach;
};
constexpr Worth kWorth[] = {
    {game::tags::Cash, 1.f, 0.9f},      {game::tags::GoodDoor, 4.f, 1.6f},
    {game::tags::Ammo, 0.6f, 0.9f},     {game::tags::Medkit, 0.6f, 0.9f},
    {game::tags::BadDoor, -8.f, 1.95f}, {game::tags::Npc, -8.f, 0.95f},
    {game::tags::Trash, -3.f, 1.6f},
};
// Only what lies this far ahead counts: nearer items matter more, and beyond this the road
// may have turned.
constexpr float kLookAhead = 16.f;
constexpr float kRoadHalfWidth = 1.9f;
// Trap enemies fire from this far; so does the runner.
constexpr float kFireRange = 20.f;
// An enemy this far ahead or farther is worth lining the gun up with (a little more than a
// door is); nearer, its pile is dodged instead, since touching it stops the run. The bullets
// fly straight ahead from the muzzle, and the enemy's trigger is 1.4 wide.
constexpr float kAimFrom = 7.f;
constexpr float kAimWorth = 2.5f;
constexpr float kAimReach = 0.45f;
// Where the finger taps the timing bar: above the fire button, clear of every control.
constexpr engine::Vector2 kTapPoint{360.f, 760.f};
// How long the bot looks at a start, win or lose screen before pressing its button.
constexpr int kLookFrames = 30;

constexpr int kLanes = 39;

// The sideways offsets the bot weighs, a tenth apart across the road.
struct LaneOffsets {
    float x[kLanes];
    constexpr LaneOffsets() : x{} {
        for (int i = 0; i < kLanes; ++i)
            x[i] = -kRoadHalfWidth + 0.1f * static_cast<float>(i);
    }
};
constexpr LaneOffsets kLane;

// Adds weight to every lane whose offset, moved by shift, lies within reach of at. The offsets
// grow with the index, so those lanes are one run: it is found from a guess and walked, instead
// of every lane being asked, with the very comparisons a walk over all of them would make.
void AddInReach(float (&score)[kLanes], float shift, float at, float reach, float weight) {
    const float guess = (at - reach + kRoadHalfWidth) * 10.f;
    int i =
        guess > 0.f ? (guess < static_cast<float>(kLanes) ? static_cast<int>(guess) : kLanes) : 0;
    while (i > 0 && kLane.x[i - 1] + shift - at > -reach)
        --i;
    while (i < kLanes && kLane.x[i] + shift - at <= -reach)
        ++i;
    for (; i < kLanes && std::fabs(kLane.x[i] + shift - at) < reach; ++i)
        score[i] += weight;
}

engine::Vector2 Centre(const engine::Button& button) {
    const auto* rect = button.GetComponent<engine::UiRect>();
    if (rect == nullptr)
        return {};
    const engine::Rect r = rect->ScreenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

}  // namespace

AutoplayBot::AutoplayBot(engine::Engine& engine, float tapAt)
    : engine_(engine), tapAt_(tapAt), fire_(engine.input().RegisterButton("Fire1")) {}

const std::vector<engine::Vector3>& AutoplayBot::LiveEnemies(
    const engine::Transform::InversePoints& toRunner) {
    std::vector<engine::Vector3>& out = enemies_;
    out.clear();
    for (const engine::Ref<game::TrapObject>& ref : game::TrapObject::All()) {
        const game::TrapObject* trap = ref.get();
        if (trap != nullptr && trap->IsAlive && trap->gameObject().activeInHierarchy())
            out.push_back(toRunner(trap->transform().position()));
    }
    return out;
}

float AutoplayBot::PickLane(float current) {
    enemies_.clear();
    game::PlayerController* runner = game::PlayerController::instance.get();
    if (runner == nullptr)
        return current;
    const engine::Transform::InversePoints toRunner(runner->transform());
    float score[kLanes] = {};
    engine::Transform::Positions positionOf;
    for (size_t k = 0; k < std::size(kWorth); ++k) {
        const Worth& w = kWorth[k];
        for (engine::SceneObject* item : Tagged(k)) {
            if (!item->activeInHierarchy())
                continue;
            const engine::Vector3 local = toRunner(positionOf(item->transform()));
            if (local.z < 0.2f || local.z > kLookAhead)
                continue;
            AddInReach(score, 0.f, local.x, w.reach, w.value / (1.f + local.z * 0.25f));
        }
    }
    // Where the muzzle sits beside the body, so the gun rather than the body lines up.
    float muzzle = 0.f;
    const engine::SceneObject* body = runner->head.get();
    if (gun_.get() == nullptr)
        gun_ = runner->gameObject().GetComponentInChildren<game::GunHolder>();
    if (const game::GunHolder* gun = gun_.get();
        gun != nullptr && gun->ShellExtrutor.get() != nullptr && body != nullptr) {
        muzzle = toRunner(gun->ShellExtrutor->transform().position()).x -
                 body->transform().localPosition().x;
    }
    for (const engine::Vector3 local : LiveEnemies(toRunner)) {
        if (local.z < kAimFrom || local.z > kFireRange)
            continue;
        AddInReach(score, muzzle, local.x, kAimReach, kAimWorth);
    }
    float best = current;
    float bestScore = -1e9f;
    for (int i = 0; i < kLanes; ++i) {
        const float x = kLane.x[i];
        // A small pull toward the middle and toward staying put breaks ties calmly.
        const float s = score[i] - 0.02f * std::fabs(x - current) - 0.01f * std::fabs(x);
        if (s > bestScore) {
            bestScore = s;
            best = x;
        }
    }
    return best;
}

void AutoplayBot::Gather() {
    // The pointers stay good while the tree's version does: freeing an object changes it,
    // and one destroyed but not yet freed reads as inactive.
    static_assert(std::tuple_size_v<decltype(tagged_)> == std::size(kWorth));
    const engine::Scene& scene = engine_.scene();
    if (treeVersion_ == scene.treeVersion())
        return;
    treeVersion_ = scene.treeVersion();
    // In hierarchy order, inactive objects included, from the scene's index of tags.
    for (size_t k = 0; k < std::size(kWorth); ++k) {
        tagged_[k].clear();
        scene.FindAllWithTag(kWorth[k].tag, tagged_[k], true);
    }
    if (overlay_.get() == nullptr)
        overlay_ = scene.FindObjectOfType<engine::AdOverlay>(true);
}

const std::vector<engine::SceneObject*>& AutoplayBot::Tagged(size_t slot) {
    Gather();
    return tagged_[slot];
}

engine::AdOverlay* AutoplayBot::Overlay() {
    Gather();
    engine::AdOverlay* overlay = overlay_.get();
    return overlay != nullptr && overlay->gameObject().activeInHierarchy() ? overlay : nullptr;
}

bool AutoplayBot::TargetAhead() const {
    const game::PlayerController* runner = game::PlayerController::instance.get();
    if (runner == nullptr || runner->Ammo <= 0.f)
        return false;
    for (const engine::Vector3 local : enemies_) {
        // On the road ahead: one beside a corner behind or beside the road is out of the
        // bullets' way.
        if (local.z > 0.f && local.z < kFireRange && std::fabs(local.x) < kRoadHalfWidth + 1.f)
            return true;
    }
    return false;
}

bool AutoplayBot::ClickUnderWay() {
    switch (clickStep_) {
        case 1:
            held_ = false;
            pointer_ = clickAt_;
            clickStep_ = 2;
            return true;
        case 2:
            held_ = true;
            clickStep_ = 3;
            return true;
        case 3:
            held_ = false;
            clickStep_ = 0;
            // Let the screen change before looking for the next button.
            cooldown_ = 6;
            return true;
        default:
            return false;
    }
}

bool AutoplayBot::Click(engine::Button* button) {
    if (button == nullptr || !button->interactable() || !button->isActiveAndEnabled())
        return false;
    clickAt_ = Centre(*button);
    clickStep_ = 1;
    steering_ = false;
    ClickUnderWay();
    return true;
}

void AutoplayBot::TapBar(float marker) {
    // The marker swings at a steady pace: tap on the frame it is nearest the mark, which is
    // the one after which the next step would take it farther away.
    const float step = haveMarker_ ? marker - lastMarker_ : 0.f;
    lastMarker_ = marker;
    haveMarker_ = true;
    if (tapped_ || step == 0.f)
        return;
    const float now = std::fabs(marker - tapAt_);
    const float next = std::fabs(marker + step - tapAt_);
    if (now <= next && now <= std::fabs(step)) {
        pointer_ = kTapPoint;
        held_ = true;
        tapped_ = true;
    }
}

void AutoplayBot::Steer(engine::InputFrame& frame) {
    game::PlayerController* runner = game::PlayerController::instance.get();
    engine::SceneObject* body = runner != nullptr ? runner->head.get() : nullptr;
    if (body == nullptr)
        return;
    if (!steering_) {
        // Put the finger down in the middle; the drag is relative, so the body stays put.
        steering_ = true;
        held_ = false;
        pointer_ = {360.f, 420.f};
        return;
    }
    const float x = body->transform().localPosition().x;
    target_ = PickLane(x);
    // About 100 pixels move the body one unit sideways; half of the error per frame keeps the
    // correction smooth as the camera turns with the road.
    pointer_.x = std::clamp(pointer_.x + (target_ - x) * 50.f, 40.f, 680.f);
    if (pointer_.x <= 40.f || pointer_.x >= 680.f) {
        // Out of room at the screen edge: lift the finger and put it down in the middle.
        held_ = !held_;
        if (held_)
            pointer_.x = 360.f;
    } else {
        held_ = true;
    }
    frame.SetButton(fire_, TargetAhead());
}

void AutoplayBot::Sample(engine::InputFrame& frame) {
    frame.SetButton(fire_, false);
    if (ClickUnderWay()) {
        // The click's own steps.
    } else if (cooldown_ > 0) {
        --cooldown_;
        held_ = false;
    } else if (auto* overlay = Overlay(); overlay != nullptr && overlay->panelShown()) {
        steering_ = false;
        held_ = false;
        if (overlay->closeShown())
            Click(overlay->closeButton());
    } else if (game::UiManager* ui = game::UiManager::instance.get()) {
        if (keys_.get() == nullptr || &keys_->gameObject() != &ui->gameObject())
            keys_ = ui->GetComponent<content::InterfaceDirectory>();
        const content::InterfaceDirectory* keys = keys_.get();
        using Screen = game::UiManager::Screen;
        const Screen screen = ui->screen();
        if (screen == Screen::Run || screen == Screen::Finale)
            shownScreen_ = static_cast<int>(screen);
        if (keys != nullptr && keys->rewardClose.get() != nullptr &&
            keys->rewardClose->isActiveAndEnabled()) {
            Click(keys->rewardClose.get());
        } else if (screen == Screen::Run) {
            tapped_ = false;
            haveMarker_ = false;
            Steer(frame);
        } else if (screen == Screen::Finale) {
            steering_ = false;
            held_ = false;
            if (game::BarMeter* bar = game::BarMeter::instance.get();
                bar != nullptr && bar->isActiveAndEnabled()) {
                TapBar(bar->MarkerPosition());
            }
        } else if (static_cast<int>(screen) != shownScreen_) {
            // A moment to take in a new screen before pressing on.
            shownScreen_ = static_cast<int>(screen);
            cooldown_ = kLookFrames;
        } else {
            steering_ = false;
            held_ = false;
            tapped_ = false;
            haveMarker_ = false;
            if (keys != nullptr)
                Click(keys->MainButton());
        }
    } else {
        held_ = false;
        steering_ = false;
    }
    frame.pointerHeld = held_;
    frame.pointerPosition = pointer_;
}

}  // namespace app
