#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/Engine.h"
#include "engine/input/InputFrame.h"
#include "game/core/Gameplay.h"
#include "game/core/Tags.h"
#include "game/player/PlayerController.h"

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

}  // namespace

float AutoplayBot::PickLane(float current) {
    game::PlayerController* runner = game::PlayerController::instance.get();
    if (runner == nullptr)
        return current;
    const engine::Transform& frame = runner->transform();
    constexpr int kLanes = 39;
    float score[kLanes] = {};
    engine::Scene& scene = engine_.scene();
    for (const Worth& w : kWorth) {
        found_.clear();
        scene.FindAllWithTag(w.tag, found_);
        for (engine::SceneObject* item : found_) {
            const engine::Vector3 local = frame.InverseTransformPoint(item->transform().position());
            if (local.z < 0.2f || local.z > kLookAhead)
                continue;
            const float weight = w.value / (1.f + local.z * 0.25f);
            for (int i = 0; i < kLanes; ++i) {
                const float x = -kRoadHalfWidth + 0.1f * static_cast<float>(i);
                if (std::fabs(x - local.x) < w.reach)
                    score[i] += weight;
            }
        }
    }
    float best = current;
    float bestScore = -1e9f;
    for (int i = 0; i < kLanes; ++i) {
        const float x = -kRoadHalfWidth + 0.1f * static_cast<float>(i);
        // A small pull toward the middle and toward staying put breaks ties calmly.
        const float s = score[i] - 0.02f * std::fabs(x - current) - 0.01f * std::fabs(x);
        if (s > bestScore) {
            bestScore = s;
            best = x;
        }
    }
    return best;
}

void AutoplayBot::Sample(engine::InputFrame& frame) {
    game::Gameplay* director = game::Gameplay::Instance.get();
    game::PlayerController* runner = game::PlayerController::instance.get();
    if (director == nullptr || runner == nullptr) {
        held_ = false;
        started_ = false;
    } else if (!started_) {
        // A press is an edge: let go for a frame if the finger is still down from before.
        if (director->Finished()) {
            held_ = !held_;
            started_ = held_;
        }
    } else if (engine::SceneObject* body = runner->head.get()) {
        const float x = body->transform().localPosition().x;
        target_ = PickLane(x);
        // About 100 pixels move the body one unit sideways; half of the error per frame keeps
        // the correction smooth as the camera turns with the road.
        pointer_.x = std::clamp(pointer_.x + (target_ - x) * 50.f, 40.f, 680.f);
        if (pointer_.x <= 40.f || pointer_.x >= 680.f) {
            // Out of room at the screen edge: lift the finger and put it down in the middle;
            // the drag is relative, so the body stays where it is.
            held_ = !held_;
            if (held_)
                pointer_.x = 360.f;
        } else {
            held_ = true;
        }
    }
    frame.pointerHeld = held_;
    frame.pointerPosition = pointer_;
}

}  // namespace app
