#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/draw/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class SceneObject;
class Transform;
class Scene;
}  // namespace engine

namespace content {

// Meshes and materials every scene shares. Made once per launch: the meshes never change, and
// sharing them (and the materials) lets the renderer draw the copies of a prop together.
struct Assets {
    engine::SharedMesh box;
    engine::SharedMesh sphere;
    engine::SharedMesh cylinder;
    engine::SharedMesh cone;
    engine::SharedMesh capsule;
    engine::SharedMesh plane;

    // One material per name and colour, made on first use. The same name in another colour is
    // another material.
    std::shared_ptr<engine::Material> Material(std::string_view name, engine::Color color);
};

Assets& SharedAssets();

// A child object drawing `mesh` with `material`, placed and scaled in its parent's space.
engine::SceneObject& AddPart(engine::Scene& scene, engine::Transform* parent, const char* name,
                             const engine::SharedMesh& mesh,
                             std::shared_ptr<engine::Material> material, engine::Vector3 position,
                             engine::Vector3 scale);

}  // namespace content
