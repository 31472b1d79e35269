/*
 * Moves the rocket toward the first child of the tagged car once Fire is set, and on arrival calls
 * the blast a single time.
 */
#include "game/combat/FinalRocket.h"

#include <cmath>

#include "game/combat/FinalFight.h"
#include "game/core/Tags.h"

namespace game {

void FinalRocket::OnFrame() {
    if (!Fire)
        return;
    const engine::SceneObject* car = scene().FindWithTag(tags::Car);
    const engine::Transform* target = car != nullptr ? car->transform().GetChild(0) : nullptr;
    if (target == nullptr)
        return;
    const engine::Vector3 goal = target->position();
    // The step ignores the frame time: from 8 units away the flight takes about 100 frames.
    const engine::Vector3 at = engine::MoveTowards(transform().position(), goal, 0.08f);
    transform().SetPosition(at);
    // Ontime stays set after the blast, so later frames still move the rocket but stop here.
    if (std::hypot(at.x - goal.x, at.y - goal.y) > 0.01f || Ontime)
        return;
    if (FinalFight* fight = scene().FindObjectOfType<FinalFight>())
        fight->Blast();
    if (engine::Transform* first = transform().GetChild(0))
        first->gameObject().SetActive(false);
    Ontime = true;
}

}  // namespace game
