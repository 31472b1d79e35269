#pragma once

#include <span>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {
class PlayerOutfit;
}

namespace content {

// The names the shop shows for the clothes and hats, item for item as DressFigure lists them.
// Item 0 of each is the figure's own look: street clothes and a bare head.
std::span<const char* const> ClothNames();
std::span<const char* const> HatNames();

// Hangs every cloth and hat on a figure made by BuildFigure (all hidden) and lists them on
// `outfit`, in the order of the names above. The runner and the shop's model are dressed by
// this one function, so their lists match item for item.
void DressFigure(engine::Scene& scene, engine::SceneObject& figure, game::PlayerOutfit& outfit);

}  // namespace content
