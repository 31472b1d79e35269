#include "game/road/RoadSectionBuilder.h"

#include <memory>
#include <utility>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/core/Element.h"
#include "game/core/Tags.h"
#include "game/road/GroupPath.h"

namespace RoadCreator {

namespace {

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

engine::SceneObject& Item(engine::Scene& scene, engine::SceneObject& anchor, std::string_view tag,
                          float x) {
    engine::SceneObject& item = scene.CreateObject(std::string(tag), &anchor);
    item.SetTag(std::string(tag));
    item.transform().SetLocalPosition({x, 0.0f, 0.0f});
    return item;
}

void BuildElements(engine::Scene& scene, engine::SceneObject& parent,
                   const std::vector<ElementLayout>& elements, float groupOffset,
                   std::vector<BuiltElement>* built) {
    for (const ElementLayout& e : elements) {
        engine::SceneObject& anchor = scene.CreateObject(std::string(KindName(e.kind)), &parent);
        auto& element = anchor.AddComponent<game::GroupElement>();
        element.SetPosition(e.position);
        const float offset = groupOffset + e.offset;
        if (built != nullptr)
            built->push_back({e.kind, &element, offset});
        switch (e.kind) {
            case ElementKind::Group:
                BuildElements(scene, anchor, e.children, offset, built);
                break;
            case ElementKind::Doors: {
                const float good = e.goodSide == DoorSide::Left ? -1.0f : 1.0f;
                Item(scene, anchor, game::tags::GoodDoor, offset + good * kDoorHalfSpacing);
                Item(scene, anchor, game::tags::BadDoor, offset - good * kDoorHalfSpacing);
                break;
            }
            default:
                Item(scene, anchor, TagOf(e.kind), offset);
                break;
        }
    }
}

}  // namespace

GroupPath& BuildRoadSection(engine::Scene& scene, const RoadLayout& layout,
                            engine::Transform* parent, std::vector<BuiltElement>* built) {
    engine::Scene::BuildScope scope(scene);
    engine::SceneObject& object =
        scene.CreateObject("RoadSection", parent != nullptr ? &parent->gameObject() : nullptr);
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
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
    return engine::Template(
        std::move(name),
        [layout = std::move(layout)](engine::Scene& scene) -> engine::SceneObject& {
            return BuildRoadSection(scene, layout).gameObject();
        });
}

}  // namespace RoadCreator
