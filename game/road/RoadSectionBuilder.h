#pragma once

#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "game/road/RoadLayout.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine
namespace game {
class GroupElement;
}

namespace RoadCreator {

class GroupPath;

// One element as built, in hierarchy order. `element` sits on the anchor object, which the
// section places on the road's centre line at the element's distance, turned with the road.
// The tagged item is a child of the anchor at local x = `offset`: the offset rides in the
// anchor's frame, so it is applied after every placement along the road and always points to
// the right of travel. A group's offset is summed into the offsets of everything in it.
struct BuiltElement {
    ElementKind kind = ElementKind::Cash;
    engine::Ref<game::GroupElement> element;
    float offset = 0.0f;
};

// How far each door of a pair stands from the pair's centre: the pair fills the road.
inline constexpr float kDoorHalfSpacing = 1.5f;

// Builds a road section's object tree in the scene: an object "RoadSection" with a mesh
// holder (surface and walls drawn, the third sub-mesh left without material) and the
// GroupPath, and below it one anchor object per element carrying a GroupElement; groups hold
// their children's anchors. Below each anchor stands the item's root, at the element's offset,
// shaped so the runner's contacts and the obstacle dressing find what they reach for by depth
// (the anchor itself is never switched off by either):
//
//   Cash      root "Cash" > look, trigger [Cash]                 the trigger's parent is the item
//   Ammo      root "Ammo" > model > look, trigger [Ammo]         grandparent: the pick-up's root
//   Medkit    root "Medkit" > model > look, trigger [Medkit]     likewise
//   Trash     root "Trash" > decoration, pile, trigger [Trash]   child 0 of the trigger's
//             parent is the decoration the dressing may hide; the trap enemy goes beside it
//   Doors     root "DoorPair" > doors > GoodDoor, BadDoor, each > frame, panel, sign,
//             trigger [GoodDoor / BadDoor]: the door trigger's great-grandparent is the pair,
//             child 2 of its parent the sign the dressing may hide; the bad door's trigger
//             carries a ChoiseDoorController naming the pair
//   Npc       root "Npc" > right, left, pedestrian [Npc] > shadow, bag, figure: the
//             waypoints share the pedestrian's parent, its third child is the animated figure
//   Finish    root "Finish" [Finish]
//
// The slots are bare: the scene's content puts the looks and the trigger volumes in them. The
// section is left unbuilt: the level's Init (or InitEditor) builds it.
GroupPath& BuildRoadSection(engine::Scene& scene, const RoadLayout& layout,
                            engine::Transform* parent = nullptr,
                            std::vector<BuiltElement>* built = nullptr);

// The same as a template, for levels that copy their road sections.
engine::Template RoadSectionTemplate(std::string name, RoadLayout layout);

}  // namespace RoadCreator
