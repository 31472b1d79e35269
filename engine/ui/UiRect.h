#pragma once

#include "engine/draw/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;

// The box of a widget, in reference pixels of its canvas (origin lower left, y up), placed in
// the box of the nearest ancestor that has a UiRect, or in the canvas' reference area when
// there is none. The anchors are fractions of that parent box: equal anchors pin the widget to
// one point of it, different ones stretch it with the parent. sizeDelta is the size beyond the
// anchors' span (the full size when the anchors are equal); the pivot, a fraction of the
// widget's own box, is the point that sits anchoredPosition away from the anchors' point.
// The object's Transform plays no part in the layout.
class UiRect final : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

    // Fills the parent box exactly.
    void Stretch();

    // The box within a given parent box, in reference pixels.
    Rect LayoutIn(Rect parent) const;
    Rect ReferenceRect() const { return LayoutIn(ParentReferenceRect()); }
    // ReferenceRect through the canvas onto the screen, in pixels. Without a canvas above,
    // reference pixels are taken as screen pixels.
    Rect ScreenRect() const;

    // Moves the widget so its pivot sits at that point; for labels that follow a world point.
    void SetReferencePosition(Vector2 reference);
    void SetScreenPosition(Vector2 screen);

    // The canvas on this object or the nearest one above it; null when there is none.
    Canvas* canvas() const;

  private:
    Rect ParentReferenceRect() const;
    // The nearest UiRect above and the canvas on or above this object, searched for through
    // the ancestors' components only when the scene's tree version has moved since: it moves
    // with every change of parents and every component added or destroyed.
    void FindAbove() const;

    mutable const UiRect* up_ = nullptr;
    mutable Canvas* canvas_ = nullptr;
    mutable bool found_ = false;
    mutable uint64_t foundAt_ = 0;
};

}  // namespace engine
