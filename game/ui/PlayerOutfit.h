#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// What a figure wears from its lists of clothes and hats: one of each shown, the rest hidden.
// It shows the equipped cloth and hat from the store when it starts and whenever it is reset;
// on the shop's model (`Shop` true) the player may also page through both lists. The runner and
// the shop's model carry lists that match item for item, since the indexes stored from the
// model are worn by the runner.
class PlayerOutfit : public engine::Component {
  public:
    std::vector<engine::Ref<engine::SceneObject>> Cloth;
    std::vector<engine::Ref<engine::SceneObject>> Hats;
    int ClothNumber = 0;
    int HatNumber = 0;
    // Paging works only where this is true.
    bool Shop = false;

    void OnStart() override;

    // Back to the equipped cloth and hat.
    void ResetCloth();
    // One step along a list; the ends stop it, it does not wrap.
    void LeftCloth();
    void RightCloth();
    void LeftHat();
    void RightHat();

  private:
    void Page(std::vector<engine::Ref<engine::SceneObject>>& list, int& number, int step);
};

}  // namespace game
