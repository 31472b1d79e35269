#include "content/Assets.h"

#include <map>
#include <tuple>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Scene.h"

namespace content {

namespace {
// By name and colour: two looks may share a name (a figure's "skin" in another tone), and each
// must get its own colour.
using MaterialKey = std::tuple<std::string, float, float, float, float>;

std::map<MaterialKey, std::shared_ptr<engine::Material>>& MaterialTable() {
    static std::map<MaterialKey, std::shared_ptr<engine::Material>> table;
    return table;
}
}  // namespace

std::shared_ptr<engine::Material> Assets::Material(const std::string& name, engine::Color color) {
    auto& table = MaterialTable();
    MaterialKey key{name, color.r, color.g, color.b, color.a};
    auto it = table.find(key);
    if (it != table.end())
        return it->second;
    auto material = engine::Material::Create(name, color);
    table.emplace(std::move(key), material);
    return material;
}

Assets& SharedAssets() {
    static Assets assets = [] {
        Assets a;
        a.box = engine::MakeBoxMesh();
        a.sphere = engine::MakeSphereMesh(0.5f, 16, 10);
        a.cylinder = engine::MakeCylinderMesh(0.5f, 1.f, 16);
        a.cone = engine::MakeConeMesh(0.5f, 1.f, 16);
        a.capsule = engine::MakeCapsuleMesh(0.5f, 2.f, 12, 3);
        a.plane = engine::MakePlaneMesh({1.f, 1.f}, 1);
        return a;
    }();
    return assets;
}

engine::SceneObject& AddPart(engine::Scene& scene, engine::Transform* parent, const char* name,
                             const engine::SharedMesh& mesh,
                             std::shared_ptr<engine::Material> material, engine::Vector3 position,
                             engine::Vector3 scale) {
    engine::SceneObject& part =
        scene.CreateObject(name, parent != nullptr ? &parent->gameObject() : nullptr);
    part.transform().SetLocalPosition(position);
    part.transform().SetLocalScale(scale);
    auto& renderer = part.AddComponent<engine::MeshRenderer>();
    renderer.mesh = mesh;
    renderer.materials = {std::move(material)};
    return part;
}

}  // namespace content
