#pragma once

namespace engine {
class Scene;
}

namespace game {
class UiManager;
}

namespace content {

// What one cloth and one hat cost; a player earns either within a few levels.
inline constexpr float kClothPrice = 3000.f;
inline constexpr float kHatPrice = 2000.f;

// The shop: the showroom with its camera (set as the manager's ShopCamera) and the shop screen
// under the interface's root. The screen shows while the shop camera is on, in place of the
// start screen and the balance pill.
void BuildShop(engine::Scene& scene, game::UiManager& manager);

}  // namespace content
