#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace RurevurazEdozodaved {

// A stack of gifts: the slots 0 to GiftPoints - 1 show, every other slot is hidden. The last
// slot never shows; it is where a flying snow gift lands while the stack is full.
class GiftHandler : public engine::Component {
  public:
    // The slots in the order they fill.
    std::vector<engine::Ref<engine::SceneObject>> Gifts;
    // How many gifts show; kept between 0 and the number of slots - 1.
    int GiftPoints = 0;

    // One gift more (a snow gift arriving).
    void GiftPlus();
    // One gift less: the top gift still shown falls off as a loose copy of the scene's
    // ItemChange "Meat" template. With no gift left shown there is nothing to drop.
    void GiftMinus();
    // The slot a gift would fill next; null without one.
    engine::SceneObject* FreeSlot() const;

  private:
    void ShowStack();
};

}  // namespace RurevurazEdozodaved
