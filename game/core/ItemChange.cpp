/*
 * Start-up gathers objects by tag and works on their parents: a trash pile or door frame has one
 * child hidden and a copy placed in it, and a pedestrian's parent is switched off. Each frame then
 * turns the active trap enemies of this scene toward the player object, batch by batch. Within a
 * batch the needed directions are gathered first, their rotations computed in one call, and then
 * each enemy is faced.
 */
#include "game/core/ItemChange.h"

#include <array>
#include <span>

#include "engine/math/Quaternion.h"
#include "game/combat/TrapObject.h"
#include "game/core/Tags.h"

namespace game {

namespace {

void DeactivateChild(engine::SceneObject& parent, int index) {
    if (engine::Transform* child = parent.transform().GetChild(index))
        child->gameObject().SetActive(false);
}

}  // namespace

engine::SceneObject* ItemChange::PlaceUnder(const engine::Template& t, engine::SceneObject& parent,
                                            engine::Vector3 localPosition,
                                            engine::Vector3 localEuler) {
    if (!t.valid())
        return nullptr;
    engine::SceneObject& copy =
        scene().Instantiate(t, engine::Vector3{}, engine::Quaternion::Identity());
    copy.transform().SetParent(&parent.transform(), true);
    // The local placement is relative to the parent, so it is set after SetParent, which keeps the
    // world placement and would otherwise change these values.
    copy.transform().SetLocalPosition(localPosition);
    copy.transform().SetLocalEulerAngles(localEuler);
    return &copy;
}

void ItemChange::Collect(std::string_view tag) {
    // The list is shared and refilled by each call, so a caller must be done with one tag before
    // collecting the next.
    found_.clear();
    scene().FindAllWithTag(tag, found_);
}

void ItemChange::OnStart() {
    TrapOffSet = kTrapOffset;
    Collect(tags::Trash);
    // Slot i belongs to found_[i] and stays null when that object has no parent or Trap has no
    // template.
    Traps.assign(found_.size(), nullptr);
    for (size_t i = 0; i < found_.size(); ++i) {
        engine::SceneObject* pile = found_[i]->parent();
        if (pile == nullptr)
            continue;
        DeactivateChild(*pile, 0);
        Traps[i] = PlaceUnder(Trap, *pile, TrapOffSet, kTrapTurn);
    }
    Collect(tags::Npc);
    for (engine::SceneObject* npc : found_) {
        if (engine::SceneObject* walker = npc->parent())
            walker->SetActive(false);
    }
    DressDoors(tags::GoodDoor, Meat1);
    DressDoors(tags::BadDoor, Trap1);
    found_.clear();
    found_.shrink_to_fit();
}

void ItemChange::DressDoors(std::string_view tag, const engine::Template& marker) {
    Collect(tag);
    for (engine::SceneObject* door : found_) {
        engine::SceneObject* frame = door->parent();
        if (frame == nullptr)
            continue;
        DeactivateChild(*frame, 2);
        PlaceUnder(marker, *frame, kDoorOffset, kDoorTurn);
    }
}

void ItemChange::OnFrame() {
    if (!player_)
        player_ = scene().FindByName(names::Player);
    const engine::SceneObject* player = player_.get();
    if (player == nullptr)
        return;
    const engine::Vector3 target = player->transform().position();
    const auto faces = [this](const TrapObject* trap) {
        return trap != nullptr && &trap->scene() == &scene() &&
               trap->gameObject().activeInHierarchy();
    };
    // Turning an enemy starts, stops or removes nothing, so a batch can be picked before
    // any of it turns.
    const std::vector<engine::Ref<TrapObject>>& all = TrapObject::All();
    for (size_t i = 0; i < all.size();) {
        // The outer index carries on across batches: 20 active enemies are faced as 16 and then 4.
        size_t n = 0;
        for (; i < all.size() && n < batch_.size(); ++i) {
            if (TrapObject* trap = all[i].get(); faces(trap))
                batch_[n++] = trap;
        }
        FaceTogether(target, n);
    }
}

// The turns first, all together: each is one long chain of roots and quotients, and worked
// out side by side a pair takes little longer than one. Face takes a turn only for the very
// forward it needs, so nothing rests on the guess being right.
void ItemChange::FaceTogether(engine::Vector3 target, size_t n) {
    size_t planned = 0;
    for (size_t k = 0; k < n; ++k) {
        // The slot is written before it is known to be needed; when NextForward returns false,
        // planned stays and the next enemy overwrites it. If the middle one of three needs no
        // turn, whose_ holds 0, 2.
        whose_[planned] = k;
        planned += batch_[k]->NextForward(target, forwards_[planned]) ? 1 : 0;
    }
    engine::Quaternion::LookRotations(std::span(forwards_.data(), planned),
                                      std::span(turns_.data(), planned));
    size_t next = 0;
    for (size_t k = 0; k < n; ++k) {
        // whose_ is in ascending order, so one cursor is enough: with 0, 2 the enemies 0 and 2 get
        // turns 0 and 1, and enemy 1 faces without one.
        if (next < planned && whose_[next] == k) {
            const TrapObject::Turn turn{forwards_[next], turns_[next]};
            ++next;
            batch_[k]->Face(target, &turn);
        } else {
            batch_[k]->Face(target);
        }
    }
}

}  // namespace game
