#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/draw/Color.h"
#include "engine/draw/TextAnchor.h"
#include "engine/scene/Component.h"

namespace engine {

// A flat text label, laid out within the UiRect on the same object.
class Text final : public Component {
  public:
    const std::string& text() const { return text_; }
    // Reuses the string's storage, so a label rewritten every frame allocates only when it
    // grows past its longest text so far.
    void SetText(std::string_view text) { text_.assign(text.data(), text.size()); }

    // The height of a line, in reference pixels.
    float fontSize = 36.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // The face colour.
    Color color = Color::White();
    std::optional<Color> outlineColor;
    // Labels let the pointer through unless asked not to, so a score over a button does not
    // swallow its taps.
    bool raycastTarget = false;

  private:
    std::string text_;
};

}  // namespace engine
