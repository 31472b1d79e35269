/*
 * Flies a gift to the stack once Gift() has set Move. Each frame asks the stack for its free slot,
 * steps toward it and checks the distance left. Without a stack or slot the gift waits where it is
 * and tries again next frame.
 */
#include "game/village/SnowFX.h"

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "game/village/GiftHandler.h"

namespace RurevurazEdozodaved {

void SnowFX::Gift() {
    Move = true;
    if (auto* drift = GetComponent<engine::Animator>())
        drift->SetEnabled(false);
}

void SnowFX::OnFrame() {
    if (!Move)
        return;
    GiftHandler* stack = scene().FindObjectOfType<GiftHandler>();
    if (stack == nullptr)
        return;
    Target = stack->FreeSlot();
    const engine::SceneObject* target = Target.get();
    if (target == nullptr)
        return;
    const engine::Vector3 goal = target->transform().position();
    transform().SetPosition(
        engine::MoveTowards(transform().position(), goal, kSpeed * engine().clock().deltaTime()));
    if (engine::Distance(transform().position(), goal) < kLandingDistance) {
        // On a full stack the count stays put, yet the gift still hides.
        stack->GiftPlus();
        gameObject().SetActive(false);
    }
}

}  // namespace RurevurazEdozodaved
