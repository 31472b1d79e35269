#pragma once

#include "engine/draw/Color.h"
#include "engine/math/Vector3.h"

namespace engine {
class Scene;
class SceneObject;
class Transform;
}  // namespace engine

namespace content {

// The look of one house: walls, roof and the letter on its sign, so a player tells the six
// apart at a glance.
struct HouseLook {
    engine::Color walls;
    engine::Color roof;
    engine::Color trim;
    char letter = 'A';
};

// Darker or lighter, as solid as before (a colour times a number scales its alpha too).
inline engine::Color Shade(engine::Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// A part of a prop: a shared mesh in a shared material, placed, scaled and turned.
enum class Shape { Box, Sphere, Cylinder, Cone };
engine::SceneObject& Piece(engine::Scene& scene, engine::Transform* parent, const char* name,
                           Shape shape, engine::Color color, engine::Vector3 position,
                           engine::Vector3 scale, engine::Vector3 euler = {});
// The same, drawn without light: lamps, lit windows, flames.
engine::SceneObject& Glow(engine::Scene& scene, engine::Transform* parent, const char* name,
                          Shape shape, engine::Color color, engine::Vector3 position,
                          engine::Vector3 scale, engine::Vector3 euler = {});

// The house's footprint, centred on its object, the front (with the door) facing +z.
inline constexpr float kHouseWidth = 5.f;
inline constexpr float kHouseDepth = 4.5f;
inline constexpr float kHouseWall = 3.f;

// A house on a solid collider, with a snowy gable roof, chimney, lit windows, a wreath, its
// letter over the door and the door itself: the object "Door", on the front wall at ground
// level and facing out, which the caller turns into a scene door.
engine::SceneObject& BuildHouse(engine::Scene& scene, const char* name, const HouseLook& look,
                                engine::Vector3 position, float yaw);
// A door leaf in its frame on a wall whose face is at the parent's origin, facing +z.
void BuildDoorLeaf(engine::Scene& scene, engine::Transform& at, engine::Color wood);
// A snowy pine on a trunk collider; `lights` hangs baubles, fairy lights and a star on it.
engine::SceneObject& BuildPine(engine::Scene& scene, engine::Transform* parent,
                               engine::Vector3 position, float size, bool lights);
// A snowman in a top hat and scarf, facing +z, on a collider.
void BuildSnowman(engine::Scene& scene, engine::Vector3 position, float yaw);
// A street lamp with a warm glow.
void BuildLamp(engine::Scene& scene, engine::Vector3 position);
// A wrapped present about `size` across, on the object's origin.
engine::SceneObject& BuildPresent(engine::Scene& scene, engine::Transform* parent, const char* name,
                                  float size, engine::Color paper, engine::Color ribbon);

}  // namespace content
