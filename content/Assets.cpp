#include "content/Assets.h"

#include <bit>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Scene.h"

namespace content {

namespace {
// By name and colour: two looks may share a name (a figure's "skin" in another tone), and each
// must get its own colour.
struct MaterialKey {
    std::string_view name;
    engine::Color color;

    bool operator==(const MaterialKey& o) const {
        return name == o.name && color.r == o.color.r && color.g == o.color.g &&
               color.b == o.color.b && color.a == o.color.a;
    }
};

struct MaterialKeyHash {
    size_t operator()(const MaterialKey& k) const {
        // FNV-1a over the name and the channels' bits; both zeros hash alike, as they compare.
        uint64_t h = 14695981039346656037ull;
        const auto add = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        for (char c : k.name)
            add(static_cast<unsigned char>(c));
        for (float c : {k.color.r, k.color.g, k.color.b, k.color.a})
            add(c == 0.0f ? 0u : std::bit_cast<uint32_t>(c));
        return static_cast<size_t>(h);
    }
};

struct MaterialEntry {
    // The key's name views this.
    std::unique_ptr<const std::string> name;
    std::shared_ptr<engine::Material> material;
};

// Looked up for every part a scene builds, so by hash: no key string is made to find one.
std::unordered_map<MaterialKey, MaterialEntry, MaterialKeyHash>& MaterialTable() {
    static std::unordered_map<MaterialKey, MaterialEntry, MaterialKeyHash> table;
    return table;
}
}  // namespace

std::shared_ptr<engine::Material> Assets::Material(std::string_view name, engine::Color color) {
    auto& table = MaterialTable();
    auto it = table.find(MaterialKey{name, color});
    if (it != table.end())
        return it->second.material;
    auto owned = std::make_unique<const std::string>(name);
    auto material = engine::Material::Create(*owned, color);
    const MaterialKey key{*owned, color};
    table.emplace(key, MaterialEntry{std::move(owned), material});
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
    // Moved in: a list made from braces copies the pointer, a count up and down for nothing.
    renderer.materials.push_back(std::move(material));
    return part;
}

}  // namespace content
