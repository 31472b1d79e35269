/*
 * Turns a parsed layout into a tree of scene objects: the section with its renderer and path, then
 * an anchor per element with a bare item hierarchy below. BuildElements walks the element list and
 * calls itself for groups, while Item and Door shape what hangs under an anchor. Distance along
 * the road goes to the anchor's GroupElement; sideways offset is summed down the recursion and
 * applied only at an item's root. Layout values are copied as given, with no checks here.
 */
#include "game/road/RoadSectionBuilder.h"

#include <memory>
#include <utility>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/core/ChoiseDoorController.h"
#include "game/core/Element.h"
#include "game/core/Tags.h"
#include "game/road/GroupPath.h"

namespace RoadCreator {

namespace {

// Doors and groups yield an empty view: a pair needs two tags, which BuildElements passes to Door,
// and a group has no item of its own.
std::string_view TagOf(ElementKind kind) {
    switch (kind) {
        case ElementKind::Cash:
            return game::tags::Cash;
        case ElementKind::Npc:
            return game::tags::Npc;
        case ElementKind::Ammo:
            return game::tags::Ammo;
        case ElementKind::Medkit:
            return game::tags::Medkit;
        case ElementKind::Trash:
            return game::tags::Trash;
        case ElementKind::Finish:
            return game::tags::Finish;
        case ElementKind::Doors:
        case ElementKind::Group:
            break;
    }
    return {};
}

// Creation order matters to callers: the sibling indices listed in the header come from the
// sequence of these calls, so reordering them changes which child is found.
engine::SceneObject& Child(engine::Scene& scene, engine::SceneObject& parent, std::string name,
                           float x = 0.0f) {
    engine::SceneObject& child = scene.CreateObject(std::move(name), &parent);
    child.transform().SetLocalPosition({x, 0.0f, 0.0f});
    return child;
}

engine::SceneObject& Trigger(engine::Scene& scene, engine::SceneObject& parent,
                             std::string_view tag) {
    engine::SceneObject& trigger = Child(scene, parent, "trigger");
    trigger.SetTag(std::string(tag));
    return trigger;
}

// The item root at the element's offset, with the shape its kind's contact and dressing
// expect below it (see the header for each kind).
void Item(engine::Scene& scene, engine::SceneObject& anchor, ElementKind kind, float x) {
    const std::string_view tag = TagOf(kind);
    // The tag serves as the root's name here; as a tag it goes on a descendant, except for Finish,
    // where the root itself carries it.
    engine::SceneObject& root = Child(scene, anchor, std::string(tag), x);
    switch (kind) {
        case ElementKind::Cash:
            Child(scene, root, "look");
            Trigger(scene, root, tag);
            break;
        case ElementKind::Ammo:
        case ElementKind::Medkit: {
            engine::SceneObject& model = Child(scene, root, "model");
            Child(scene, model, "look");
            Trigger(scene, model, tag);
            break;
        }
        case ElementKind::Trash:
            // Must come first, so that it is child 0 beside the trigger.
            Child(scene, root, "decoration");
            Child(scene, root, "pile");
            Trigger(scene, root, tag);
            break;
        case ElementKind::Npc: {
            Child(scene, root, "right");
            Child(scene, root, "left");
            engine::SceneObject& walker = Child(scene, root, "pedestrian");
            // The walker itself is tagged, so this kind has no separate trigger object.
            walker.SetTag(std::string(tag));
            Child(scene, walker, "shadow");
            Child(scene, walker, "bag");
            Child(scene, walker, "figure");
            break;
        }
        case ElementKind::Finish:
            root.SetTag(std::string(tag));
            break;
        case ElementKind::Doors:
        case ElementKind::Group:
            break;
    }
}

// x is measured from the pair's centre, not the road's, because the pair already carries the
// element's offset.
void Door(engine::Scene& scene, engine::SceneObject& doors, engine::SceneObject& pair,
          std::string_view tag, float x) {
    engine::SceneObject& door = Child(scene, doors, std::string(tag), x);
    Child(scene, door, "frame");
    Child(scene, door, "panel");
    Child(scene, door, "sign");
    engine::SceneObject& trigger = Trigger(scene, door, tag);
    if (tag == game::tags::BadDoor)
        trigger.AddComponent<game::ChoiseDoorController>().parent = &pair;
}

// Positions are handed on relative to the group, but offsets are added up: a group at offset 2
// holding cash at -1.5 puts the cash root at local x 0.5.
void BuildElements(engine::Scene& scene, engine::SceneObject& parent,
                   const std::vector<ElementLayout>& elements, float groupOffset,
                   std::vector<BuiltElement>* built) {
    for (const ElementLayout& e : elements) {
        engine::SceneObject& anchor = scene.CreateObject(std::string(KindName(e.kind)), &parent);
        auto& element = anchor.AddComponent<game::GroupElement>();
        element.SetPosition(e.position);
        const float offset = groupOffset + e.offset;
        // Recorded before descending, so a group precedes its children. Its entry holds the summed
        // offset although its own anchor is not shifted.
        if (built != nullptr)
            built->push_back({e.kind, &element, offset});
        switch (e.kind) {
            case ElementKind::Group:
                BuildElements(scene, anchor, e.children, offset, built);
                break;
            case ElementKind::Doors: {
                // With the good door on the left, good is -1: the good door stands at -1.5 and the
                // bad one at 1.5 from the pair's centre.
                const float good = e.goodSide == DoorSide::Left ? -1.0f : 1.0f;
                engine::SceneObject& pair = Child(scene, anchor, "DoorPair", offset);
                engine::SceneObject& doors = Child(scene, pair, "doors");
                Door(scene, doors, pair, game::tags::GoodDoor, good * kDoorHalfSpacing);
                Door(scene, doors, pair, game::tags::BadDoor, -good * kDoorHalfSpacing);
                break;
            }
            default:
                Item(scene, anchor, e.kind, offset);
                break;
        }
    }
}

}  // namespace

// Entries are appended to `built` without clearing it, so a list reused across sections keeps the
// earlier ones.
GroupPath& BuildRoadSection(engine::Scene& scene, const RoadLayout& layout,
                            engine::Transform* parent, std::vector<BuiltElement>* built) {
    engine::Scene::BuildScope scope(scene);
    engine::SceneObject& object =
        scene.CreateObject("RoadSection", parent != nullptr ? &parent->gameObject() : nullptr);
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    // The order matches the sub-meshes CreateRoadMesh fills: 0 is the top with the start cap, 1
    // the walls, 2 a placeholder whose indices are all zero.
    renderer.materials = {engine::Material::Create("RoadSurface", engine::Color::Gray()),
                          engine::Material::Create("RoadWall", {0.3f, 0.3f, 0.35f, 1.0f}), nullptr};
    auto& section = object.AddComponent<GroupPath>();
    section.points = layout.points;
    section.SetTurnCurvePercent(layout.turnCurvePercent);
    section.SetThickness(layout.thickness);
    section.speed = layout.speed;
    BuildElements(scene, object, layout.elements, 0.0f, built);
    return section;
}

engine::Template RoadSectionTemplate(std::string name, RoadLayout layout) {
    // The lambda owns the layout, so the caller's copy need not outlive the template.
    return engine::Template(
        std::move(name),
        [layout = std::move(layout)](engine::Scene& scene) -> engine::SceneObject& {
            return BuildRoadSection(scene, layout).gameObject();
        });
}

}  // namespace RoadCreator
