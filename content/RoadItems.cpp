/*
 * Gives the built road elements their visible parts and their trigger boxes, out of shared meshes
 * and named materials. DressRoadItems walks the built list, takes the first child of each
 * element's object as the item's root and hands it to the dressing function for its kind. Those
 * functions look up named child slots under the root, hang boxes, spheres and cylinders on them
 * and add a trigger collider. Nothing here checks for parts added earlier, so a list is to be
 * dressed once, after its elements and their children exist.
 */
#include "content/RoadItems.h"

#include <string>

#include "content/Assets.h"
#include "content/Figures.h"
#include "content/FinalScene.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "game/core/Element.h"
#include "game/core/NpcController.h"

namespace content {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector3;
using RoadCreator::ElementKind;

// Distance from the walker's starting point to each of its two markers, so the markers stand 6
// units apart.
constexpr float kNpcWalk = 3.f;

// Callers pass a centre at half the box's height, so that the box stands on the object's own
// ground level: a height of 1.2 goes with a centre of 0.6. Keep the two in step when resizing.
void Trigger(SceneObject& object, Vector3 size, Vector3 center) {
    object.AddComponent<engine::BoxCollider>(size, center).SetTrigger(true);
}

// Falls back to the root when the path isn't found, so callers can use the result without a null
// check; the parts or collider meant for the slot then land on the root itself.
SceneObject& Slot(SceneObject& root, const char* path) {
    engine::Transform* t = root.transform().Find(path);
    return t != nullptr ? t->gameObject() : root;
}

void DressCash(engine::Scene& scene, SceneObject& root) {
    Assets& a = SharedAssets();
    engine::Transform* look = &Slot(root, "look").transform();
    auto bill = a.Material("cash", Color::FromBytes(70, 200, 90, 255));
    // A material name goes with the same colour wherever it is asked for, as "prop gold" does here
    // and in DressPickUp. Change the colour in every place or pick a new name.
    auto band = a.Material("prop gold", Color::FromBytes(250, 205, 60, 255));
    AddPart(scene, look, "bill", a.box, bill, {0, 0.7f, 0}, {0.9f, 0.12f, 0.5f});
    AddPart(scene, look, "bill", a.box, bill, {0.05f, 0.83f, 0.02f}, {0.9f, 0.12f, 0.5f});
    // Taller than the two bills together, so it wraps the stack: the bills fill heights 0.64 to
    // 0.89, the band 0.625 to 0.895.
    AddPart(scene, look, "band", a.box, band, {0, 0.76f, 0}, {0.2f, 0.27f, 0.52f});
    Trigger(Slot(root, "trigger"), {1.f, 1.2f, 0.8f}, {0, 0.6f, 0});
}

// Both kinds use the same slots and the same trigger, so the flag changes only the look.
void DressPickUp(engine::Scene& scene, SceneObject& root, bool medkit) {
    Assets& a = SharedAssets();
    engine::Transform* look = &Slot(root, "model/look").transform();
    if (medkit) {
        auto box = a.Material("prop white", Color::FromBytes(245, 245, 245, 255));
        auto red = a.Material("prop red", Color::FromBytes(225, 40, 45, 255));
        AddPart(scene, look, "case", a.box, box, {0, 0.45f, 0}, {0.8f, 0.6f, 0.6f});
        // The case's top is at 0.75, and the bars span 0.74 to 0.78: sunk slightly in, so no gap
        // shows, and raised enough to be seen.
        AddPart(scene, look, "cross", a.box, red, {0, 0.76f, 0}, {0.5f, 0.04f, 0.16f});
        AddPart(scene, look, "cross", a.box, red, {0, 0.76f, 0}, {0.16f, 0.04f, 0.5f});
    } else {
        auto crate = a.Material("prop olive", Color::FromBytes(75, 120, 65, 255));
        auto brass = a.Material("prop gold", Color::FromBytes(250, 205, 60, 255));
        AddPart(scene, look, "crate", a.box, crate, {0, 0.3f, 0}, {0.9f, 0.6f, 0.6f});
        // The rounds stand at x = -0.25, 0 and 0.25. Each is 0.36 tall around 0.78, so its foot
        // rests at 0.6, the top of the crate.
        for (int i = 0; i < 3; ++i) {
            AddPart(scene, look, "round", a.cylinder, brass, {-0.25f + 0.25f * i, 0.78f, 0},
                    {0.14f, 0.36f, 0.14f});
        }
    }
    Trigger(Slot(root, "model/trigger"), {1.f, 1.2f, 1.f}, {0, 0.6f, 0});
}

void DressTrash(engine::Scene& scene, SceneObject& root) {
    Assets& a = SharedAssets();
    // A plywood guard stands watch until an armed one is posted there.
    engine::Transform* guard = &Slot(root, "decoration").transform();
    auto plywood = a.Material("prop card", Color::FromBytes(195, 155, 105, 255));
    AddPart(scene, guard, "board", a.box, plywood, {0, 1.f, 0.6f}, {0.6f, 1.5f, 0.08f});
    AddPart(scene, guard, "head", a.sphere, plywood, {0, 1.95f, 0.6f}, {0.4f, 0.4f, 0.1f});
    engine::Transform* pile = &Slot(root, "pile").transform();
    auto bag = a.Material("prop dark", Color::FromBytes(45, 48, 60, 255));
    auto bin = a.Material("prop olive", Color::FromBytes(75, 120, 65, 255));
    AddPart(scene, pile, "bag", a.sphere, bag, {-0.6f, 0.4f, 0}, {1.f, 0.8f, 0.9f});
    AddPart(scene, pile, "bag", a.sphere, bag, {0.55f, 0.35f, 0.2f}, {0.9f, 0.7f, 0.8f});
    AddPart(scene, pile, "bag", a.sphere, bag, {0.f, 0.75f, -0.1f}, {0.8f, 0.65f, 0.8f});
    AddPart(scene, pile, "bin", a.cylinder, bin, {1.1f, 0.55f, -0.4f}, {0.6f, 1.1f, 0.6f});
    Trigger(Slot(root, "trigger"), {2.4f, 1.6f, 2.f}, {0, 0.8f, 0});
}

void DressDoor(engine::Scene& scene, SceneObject& door, bool good) {
    Assets& a = SharedAssets();
    auto metal = a.Material("prop dark", Color::FromBytes(45, 48, 60, 255));
    engine::Transform* frame = &Slot(door, "frame").transform();
    for (float x : {-1.35f, 1.35f})
        AddPart(scene, frame, "post", a.box, metal, {x, 1.45f, 0}, {0.14f, 2.9f, 0.2f});
    // The beam's width reaches the outer faces of the posts: 2 * (1.35 + 0.07) = 2.84. The glass
    // below fits between their inner faces: 2 * (1.35 - 0.07) = 2.56. Moving the posts means
    // changing both.
    AddPart(scene, frame, "beam", a.box, metal, {0, 2.9f, 0}, {2.84f, 0.18f, 0.22f});
    auto glass = good ? a.Material("good door glass", Color::FromBytes(60, 150, 255, 150))
                      : a.Material("bad door glass", Color::FromBytes(240, 70, 70, 150));
    AddPart(scene, &Slot(door, "panel").transform(), "glass", a.box, glass, {0, 1.4f, 0},
            {2.56f, 2.7f, 0.06f});
    // Plus on the good door, minus on the bad one, readable from far down the road.
    auto sign = good ? a.Material("good door sign", Color::FromBytes(120, 255, 140, 255))
                     : a.Material("prop white", Color::FromBytes(245, 245, 245, 255));
    engine::Transform* mark = &Slot(door, "sign").transform();
    // The bar's back lies at z = -0.035, just in front of the glass face at -0.03, so the two
    // surfaces don't coincide and flicker.
    AddPart(scene, mark, "bar", a.box, sign, {0, 1.6f, -0.06f}, {0.9f, 0.22f, 0.05f});
    if (good)
        AddPart(scene, mark, "bar", a.box, sign, {0, 1.6f, -0.06f}, {0.22f, 0.9f, 0.05f});
    Trigger(Slot(door, "trigger"), {2.8f, 2.8f, 0.6f}, {0, 1.4f, 0});
}

void DressNpc(engine::Scene& scene, SceneObject& root) {
    Assets& a = SharedAssets();
    SceneObject& walker = Slot(root, "pedestrian");
    // A translucent disc from 0.01 to 0.03 above the ground, clear of the road surface.
    auto shade = a.Material("shadow", Color::FromBytes(20, 20, 30, 110));
    AddPart(scene, &Slot(walker, "shadow").transform(), "disc", a.cylinder, shade, {0, 0.02f, 0},
            {0.9f, 0.02f, 0.9f});
    auto paper = a.Material("prop card", Color::FromBytes(195, 155, 105, 255));
    AddPart(scene, &Slot(walker, "bag").transform(), "bag", a.box, paper, {0.42f, 0.55f, 0},
            {0.22f, 0.3f, 0.14f});
    BuildFigure(scene, &Slot(walker, "figure").transform(), "figure",
                {Color::FromBytes(230, 190, 160, 255), Color::FromBytes(255, 170, 40, 255),
                 Color::FromBytes(60, 60, 80, 255), Color::FromBytes(30, 30, 30, 255),
                 Color::FromBytes(40, 30, 20, 255)});
    // The trigger sits on the walker and not on the root, so it travels with the pedestrian.
    Trigger(walker, {0.9f, 1.9f, 0.9f}, {0, 0.95f, 0});
    Slot(walker, "figure").AddComponent<engine::Animator>().SetController(WalkerController());
    // To and fro along the road, three units either way of where it stands.
    auto& npc = walker.AddComponent<game::NpcController>();
    npc.patroll = true;
    const Vector3 home = walker.transform().localPosition();
    SceneObject& right = Slot(root, "right");
    SceneObject& left = Slot(root, "left");
    // The markers are placed in local coordinates around the walker's own starting position, which
    // works because all three are looked up directly under the root. With home at z = 0 they stand
    // at z = 3 and z = -3.
    right.transform().SetLocalPosition(home + Vector3{0, 0, kNpcWalk});
    left.transform().SetLocalPosition(home - Vector3{0, 0, kNpcWalk});
    npc.right = &right;
    npc.left = &left;
}

void DressFinish(engine::Scene& scene, SceneObject& root) {
    Assets& a = SharedAssets();
    engine::Transform* at = &root.transform();
    auto banner = a.Material("prop white", Color::FromBytes(245, 245, 245, 255));
    auto check = a.Material("prop black", Color::FromBytes(22, 22, 28, 255));
    // High enough to clear the camera's view once the runner stands at the line.
    AddPart(scene, at, "banner", a.box, banner, {0, 6.9f, 0}, {6.6f, 0.8f, 0.3f});
    // Eight checks run from x = -2.8 to 2.8, even ones centred at 6.7 and odd ones at 7.1, two
    // rows that fill the banner's height. The shift of -0.02 brings their front to -0.17, ahead of
    // the banner's -0.15; at the back they stay inside it.
    for (int i = 0; i < 8; ++i) {
        AddPart(scene, at, "check", a.box, check,
                {-2.8f + 0.8f * i, 6.9f + (i % 2 ? 0.2f : -0.2f), -0.02f}, {0.4f, 0.4f, 0.3f});
    }
    auto post = a.Material("prop dark", Color::FromBytes(45, 48, 60, 255));
    for (float x : {-3.3f, 3.3f})
        AddPart(scene, at, "post", a.cylinder, post, {x, 3.6f, 0}, {0.35f, 7.2f, 0.35f});
    Trigger(root, {6.f, 4.f, 1.f}, {0, 2.f, 0});
}

}  // namespace

void DressRoadItems(engine::Scene& scene, const std::vector<RoadCreator::BuiltElement>& built) {
    for (const RoadCreator::BuiltElement& e : built) {
        game::GroupElement* anchor = e.element.get();
        if (anchor == nullptr || e.kind == ElementKind::Group)
            continue;
        // Only the first child is dressed; an element without children is skipped.
        engine::Transform* first = anchor->transform().GetChild(0);
        if (first == nullptr)
            continue;
        SceneObject& root = first->gameObject();
        switch (e.kind) {
            case ElementKind::Cash:
                DressCash(scene, root);
                break;
            case ElementKind::Ammo:
                DressPickUp(scene, root, false);
                break;
            case ElementKind::Medkit:
                DressPickUp(scene, root, true);
                break;
            case ElementKind::Trash:
                DressTrash(scene, root);
                break;
            case ElementKind::Doors:
                // Each door is looked up without Slot's fallback, so a missing one is left out
                // instead of being dressed on the root.
                if (engine::Transform* doors = root.transform().Find("doors")) {
                    if (engine::Transform* good = doors->Find("GoodDoor"))
                        DressDoor(scene, good->gameObject(), true);
                    if (engine::Transform* bad = doors->Find("BadDoor"))
                        DressDoor(scene, bad->gameObject(), false);
                }
                break;
            case ElementKind::Npc:
                DressNpc(scene, root);
                break;
            case ElementKind::Finish:
                DressFinish(scene, root);
                // The final scene is given the anchor, the parent of the root that carries the
                // banner and trigger.
                BuildFinalScene(scene, anchor->gameObject());
                break;
            // Groups are already passed over at the top of the loop.
            case ElementKind::Group:
                break;
        }
    }
}

}  // namespace content
