#include "app/AutoplayBot.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/input/InputFrame.h"
#include "game/core/Gameplay.h"
#include "game/player/PlayerController.h"

namespace app {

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
        // About 100 pixels move the body one unit sideways; half of the error per frame keeps
        // the correction smooth as the camera turns with the road.
        const float error = 0.f - body->transform().localPosition().x;
        pointer_.x = std::clamp(pointer_.x + error * 50.f, 40.f, 680.f);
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
