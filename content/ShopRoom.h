#pragma once

#include <vector>

namespace engine {
class Component;
class Scene;
class SceneObject;
}  // namespace engine

namespace content {

struct Showroom {
    // Inactive until the shop opens; not tagged as the main camera.
    engine::SceneObject* camera = nullptr;
    // The figure tagged "Shop" that tries the clothes and hats on, with its PlayerOutfit.
    engine::SceneObject* model = nullptr;
    // The model's idle and sway: off until the shop opens, so a run pays nothing for them.
    std::vector<engine::Component*> whileOpen;
};

// A small lit shop far below the road, out of reach of the run's camera and its fog: a model
// on a glowing stand between racks of clothes and shelves of hat boxes, and the camera that
// looks at it. It faces the scene's sun, so the model is seen lit from the front.
Showroom BuildShowroom(engine::Scene& scene);

}  // namespace content
