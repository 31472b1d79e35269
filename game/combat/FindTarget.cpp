#include "game/combat/FindTarget.h"

#include <vector>

#include "engine/math/Vector3.h"
#include "game/core/Tags.h"

namespace game {

void FindTarget::FindTargetNear() {
    // Once per shot object, on its first flight: kept as a member it would only hold memory.
    std::vector<engine::SceneObject*> piles;
    scene().FindAllWithTag(tags::Trash, piles);
    const engine::Vector3 self = transform().position();
    for (engine::SceneObject* pile : piles) {
        Distance = engine::Distance(self, pile->transform().position());
        if (Distance < NearDistance)
            MYEnemy = pile;
    }
}

}  // namespace game
