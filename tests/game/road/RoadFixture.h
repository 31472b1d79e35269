#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/road/GroupPath.h"

namespace roadtest {

// A road section on an object of its own in a bare scene, with a mesh holder unless told not to.
class Section {
  public:
    explicit Section(std::vector<engine::Vector3> points, bool meshHolder = true) {
        object = &scene.CreateObject("section");
        if (meshHolder)
            holder = &object->AddComponent<engine::MeshRenderer>();
        path = &object->AddComponent<RoadCreator::GroupPath>();
        path->points = std::move(points);
    }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    // The road's mesh as a draw would ask for it: made on the first ask.
    const engine::Mesh& mesh() const { return *holder->drawnMesh(); }

    engine::Scene scene;
    engine::SceneObject* object = nullptr;
    engine::MeshRenderer* holder = nullptr;
    RoadCreator::GroupPath* path = nullptr;
};

}  // namespace roadtest
