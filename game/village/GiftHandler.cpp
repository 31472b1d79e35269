/*
 * Keeps a count of gifts and shows that many slots from the bottom of the list. Adding and
 * removing both change the count first and then redraw the whole stack from it. A removal also
 * drops a loose copy at the top slot still showing.
 */
#include "game/village/GiftHandler.h"

#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/ItemChange.h"

namespace RurevurazEdozodaved {

namespace {

// Callers may pass an index past either end: GiftMinus asks for -1 once the count is 0.
engine::SceneObject* Slot(const std::vector<engine::Ref<engine::SceneObject>>& slots, int index) {
    if (index < 0 || index >= static_cast<int>(slots.size()))
        return nullptr;
    return slots[static_cast<size_t>(index)].get();
}

}  // namespace

void GiftHandler::ShowStack() {
    for (const auto& slot : Gifts) {
        if (engine::SceneObject* gift = slot.get())
            gift->SetActive(false);
    }
    for (int i = 0; i < GiftPoints; ++i) {
        if (engine::SceneObject* gift = Slot(Gifts, i))
            gift->SetActive(true);
    }
}

void GiftHandler::GiftPlus() {
    // With five slots the count stops at 4. The cast comes before the subtraction, so an empty
    // list gives -1 rather than a huge unsigned number.
    if (GiftPoints < static_cast<int>(Gifts.size()) - 1)
        ++GiftPoints;
    ShowStack();
}

void GiftHandler::GiftMinus() {
    if (GiftPoints > 0)
        --GiftPoints;
    ShowStack();
    // Read after the decrement: going from 3 gifts to 2 drops the copy at slot 1.
    const engine::SceneObject* top = Slot(Gifts, GiftPoints - 1);
    if (top == nullptr)
        return;
    const game::ItemChange* items = scene().FindObjectOfType<game::ItemChange>();
    if (items == nullptr || !items->Meat.valid())
        return;
    engine::SceneObject& loose = scene().Instantiate(items->Meat, top->transform().position(),
                                                     engine::Quaternion::Identity());
    if (loose.GetComponent<engine::Rigidbody>() == nullptr)
        loose.AddComponent<engine::Rigidbody>();
}

engine::SceneObject* GiftHandler::FreeSlot() const {
    return Slot(Gifts, GiftPoints);
}

}  // namespace RurevurazEdozodaved
