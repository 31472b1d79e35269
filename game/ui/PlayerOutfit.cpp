/*
 * Shows one item from each of two object lists and hides the rest, starting from the indexes kept
 * in the key-value store. Start and reset take the stored index through Equipped, while paging
 * moves only the index in memory, so a reset drops whatever was paged to. Each index is the sole
 * record of which object is visible, so the old item is hidden before the index changes.
 */
#include "game/ui/PlayerOutfit.h"

#include "engine/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/ui/SaveKeys.h"

namespace game {

namespace {

using List = std::vector<engine::Ref<engine::SceneObject>>;

void Show(const List& list, int index, bool shown) {
    // An empty list still yields index 0, so the range is tested here and callers need no check of
    // their own.
    if (index < 0 || index >= static_cast<int>(list.size()))
        return;
    if (engine::SceneObject* o = list[static_cast<size_t>(index)].get())
        o->SetActive(shown);
}

// The equipped index for a list; one past the list reads as its first item (with one error
// line from the store's reader), so a hand-edited store or a shorter list never reads past it.
int Equipped(const engine::Engine& engine, std::string_view key, const List& list,
             const char* what) {
    const engine::KeyValueStore* store = engine.store();
    return store != nullptr ? save::ReadIndex(*store, key, static_cast<int32_t>(list.size()), what)
                            : 0;
}

}  // namespace

void PlayerOutfit::OnStart() {
    for (int i = 0; i < static_cast<int>(Hats.size()); ++i)
        Show(Hats, i, false);
    for (int i = 0; i < static_cast<int>(Cloth.size()); ++i)
        Show(Cloth, i, false);
    HatNumber = Equipped(engine(), save::CurrentHat, Hats, "hats");
    ClothNumber = Equipped(engine(), save::CurrentCloth, Cloth, "clothes");
    Show(Hats, HatNumber, true);
    Show(Cloth, ClothNumber, true);
}

void PlayerOutfit::ResetCloth() {
    Show(Hats, HatNumber, false);
    HatNumber = Equipped(engine(), save::CurrentHat, Hats, "hats");
    Show(Hats, HatNumber, true);
    Show(Cloth, ClothNumber, false);
    ClothNumber = Equipped(engine(), save::CurrentCloth, Cloth, "clothes");
    Show(Cloth, ClothNumber, true);
}

void PlayerOutfit::Page(List& list, int& number, int step) {
    // From index 2 in a list of 3, a step of 1 gives 3, which is past the end, so the item stays.
    const int next = number + step;
    if (!Shop || next < 0 || next >= static_cast<int>(list.size()))
        return;
    Show(list, number, false);
    number = next;
    Show(list, number, true);
}

void PlayerOutfit::LeftCloth() {
    Page(Cloth, ClothNumber, -1);
}
void PlayerOutfit::RightCloth() {
    Page(Cloth, ClothNumber, 1);
}
void PlayerOutfit::LeftHat() {
    Page(Hats, HatNumber, -1);
}
void PlayerOutfit::RightHat() {
    Page(Hats, HatNumber, 1);
}

}  // namespace game
