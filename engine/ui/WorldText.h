#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/draw/Color.h"
#include "engine/draw/TextAnchor.h"
#include "engine/scene/Component.h"

namespace engine {

// A text label standing in the 3D scene at its object's placement (status words over a
// figure). Drawn by the 3D renderer, so fog and depth apply to it as to the rest of the scene.
class WorldText final : public Component {
  public:
    const std::string& text() const { return text_; }
    void SetText(std::string_view text) { text_.assign(text.data(), text.size()); }

    Color color = Color::White();
    std::optional<Color> outlineColor;
    // The height of a line, in world units, before the object's scale.
    float size = 1.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // Turned to face the camera every frame; otherwise it reads along the object's +x and faces
    // along its -z, so a camera behind the object looking ahead reads it.
    bool billboard = true;

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    friend class Drawables;
    std::string text_;
    // Where it stands in the engine's Drawables while active; -1 when not listed.
    int drawSlot_ = -1;
};

}  // namespace engine
