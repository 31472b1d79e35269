/*
 * Walks the pedestrian between its two waypoints, turning and stepping once a frame and swapping
 * the goal on arrival.
 */
#include "game/core/NpcController.h"

#include "engine/Engine.h"

namespace game {

void NpcController::OnStart() {
    trigger = gameObject().GetComponentInChildren<engine::Collider>();
    rightDirection = true;
    engine::Transform* third = transform().GetChild(2);
    anim = third != nullptr ? third->gameObject().GetComponent<engine::Animator>() : nullptr;
    if (patroll) {
        if (engine::Animator* a = anim.get())
            a->SetFloat("Speed", kSpeedParameter);
    }
}

void NpcController::OnFrame() {
    if (!patroll)
        return;
    const engine::SceneObject* goal = (rightDirection ? right : left).get();
    if (goal == nullptr)
        return;
    engine::Transform& t = transform();
    const engine::Vector3 self = t.localPosition();
    const engine::Vector3 there = goal->transform().localPosition();
    // Reversed on the way to `left`, so that in the layout the header asks for both legs step
    // along the figure's own +z.
    const engine::Vector3 d = rightDirection ? there - self : self - there;
    t.LookAt(goal->transform().position(), engine::Vector3::Up());
    const engine::Vector3 step = engine::Normalize(d) * engine().clock().deltaTime();
    t.Translate(t.TransformDirection(step));
    // A 0.02 s frame moves 0.02 units, so an ordinary step cannot jump over the 0.1 radius.
    if (engine::Distance(t.localPosition(), there) < kArrived)
        rightDirection = !rightDirection;
}

}  // namespace game
