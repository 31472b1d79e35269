#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "engine/draw/Color.h"
#include "engine/draw/TextAnchor.h"
#include "engine/math/Vector2.h"

namespace engine {

class Button;
class Image;
class Scene;
class SceneObject;
class Text;

// Where a widget sits in its parent's box, in reference pixels (the fields of UiRect).
struct UiPlace {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 position;
    Vector2 size{100.0f, 100.0f};
    // Unset: midway between the anchors, so a widget pinned to an edge or a corner grows
    // inward from it and a stretched one stays centred.
    std::optional<Vector2> pivot;

    // Pinned to one point of the parent (anchor {0, 1} is its upper-left corner).
    static UiPlace At(Vector2 anchor, Vector2 size, Vector2 position = {}) {
        return Span(anchor, anchor, size, position);
    }
    // Stretched between two points of the parent; `size` is what it has beyond their span
    // ({0, 96} along the bottom edge is a strip 96 high).
    static UiPlace Span(Vector2 anchorMin, Vector2 anchorMax, Vector2 size, Vector2 position = {}) {
        return {anchorMin, anchorMax, position, size, std::nullopt};
    }
    // The parent's box, `inset` reference pixels in from each side.
    static UiPlace Fill(float inset = 0.0f) {
        return Span({0, 0}, {1, 1}, {-2.0f * inset, -2.0f * inset});
    }
    UiPlace WithPivot(Vector2 p) const {
        UiPlace r = *this;
        r.pivot = p;
        return r;
    }
};

struct UiTextStyle {
    float fontSize = 36.0f;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::MiddleCenter;
    std::optional<Color> outline;

    UiTextStyle() = default;
    UiTextStyle(float size, Color c, TextAnchor a = TextAnchor::MiddleCenter)
        : fontSize(size), color(c), alignment(a) {}
    UiTextStyle Outlined(Color c) const {
        UiTextStyle r = *this;
        r.outline = c;
        return r;
    }
};

// Makes interface widgets in one call each, so a screen is one function of a few lines per
// widget. Every widget is an object under `parent` with a UiRect placed as asked; the
// returned component is the one to keep a Ref to.
class UiBuilder {
  public:
    explicit UiBuilder(Scene& scene) : scene_(scene) {}

    // A root object with a canvas: the top of a screen.
    SceneObject& Screen(std::string_view name);
    // A box with nothing to show, to place and group other widgets.
    SceneObject& Panel(SceneObject& parent, std::string_view name, const UiPlace& place);
    Image& AddImage(SceneObject& parent, std::string_view name, const UiPlace& place, Color color);
    Text& AddLabel(SceneObject& parent, std::string_view name, const UiPlace& place,
                   std::string_view text, const UiTextStyle& style = {});
    // An image that takes presses, with its caption as a label filling it. The action may be
    // empty (listeners added later).
    Button& AddButton(SceneObject& parent, std::string_view name, const UiPlace& place, Color color,
                      std::string_view caption, const UiTextStyle& style,
                      std::function<void()> action = {});

  private:
    Scene& scene_;
};

}  // namespace engine
