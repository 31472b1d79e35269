#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"

namespace game {

class TrapObject;

// Dresses the road once the scene has started: a trap enemy on every trash pile, a marker on
// every good and bad door, and every pedestrian hidden. From then on it keeps every trap
// enemy facing the runner.
class ItemChange : public engine::Component {
  public:
    static constexpr engine::Vector3 kTrapOffset{0.f, -0.29f, 0.f};
    static constexpr engine::Vector3 kTrapTurn{0.f, 90.f, 0.f};
    static constexpr engine::Vector3 kDoorOffset{0.f, 0.56f, 0.f};
    static constexpr engine::Vector3 kDoorTurn{0.f, 180.f, 0.f};
    // Enemies whose turns are worked out together; more are taken in batches of this many.
    static constexpr size_t kTurnsAhead = 16;

    engine::Vector3 MeatOffSet;
    // Overwritten when the dressing runs: the placed enemies always stand at kTrapOffset.
    engine::Vector3 TrapOffSet;
    // The loose gift a lost gift drops; the dressing does not use it.
    engine::Template Meat;
    // The trap enemy placed on each trash pile.
    engine::Template Trap;
    // The markers of good and bad doors.
    engine::Template Meat1;
    engine::Template Trap1;
    // The enemies placed, in the order of the piles found.
    std::vector<engine::Ref<engine::SceneObject>> Traps;

    void OnStart() override;
    void OnFrame() override;

  private:
    // A copy of t under parent at the given local placement; null without a template.
    engine::SceneObject* PlaceUnder(const engine::Template& t, engine::SceneObject& parent,
                                    engine::Vector3 localPosition, engine::Vector3 localEuler);
    // found_ := the active objects with the tag.
    void Collect(std::string_view tag);
    void DressDoors(std::string_view tag, const engine::Template& marker);

    // Faces batch_[0, n) toward the point.
    void FaceTogether(engine::Vector3 target, size_t n);

    // The runner's object, found by name and looked up again only when it is gone.
    engine::Ref<engine::SceneObject> player_;
    std::vector<engine::SceneObject*> found_;
    // Room for a batch of enemies to face and the turns worked out for them ahead.
    std::array<TrapObject*, kTurnsAhead> batch_;
    std::array<engine::Vector3, kTurnsAhead> forwards_;
    std::array<engine::Quaternion, kTurnsAhead> turns_;
    std::array<size_t, kTurnsAhead> whose_;
};

}  // namespace game
