/*
 * Computes a widget's box on demand from its anchors, and converts points back into an
 * anchoredPosition. ReferenceRect climbs the chain of UiRects through ParentReferenceRect, so a
 * change to an ancestor's fields shows at the next call. Only the links upward are cached, by
 * FindAbove.
 */
#include "engine/ui/UiRect.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

Vector2 PointIn(Rect r, Vector2 fraction) {
    return {r.x + r.width * fraction.x, r.y + r.height * fraction.y};
}

}  // namespace

void UiRect::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
}

// In a 720x1280 parent, anchors {0, 0} and {1, 0}, sizeDelta {0, 96} and pivot {0.5, 0} give size
// 720x96 and a pivot point at (360, 0), so the box is {0, 0, 720, 96}.
Rect UiRect::LayoutIn(Rect parent) const {
    const Vector2 a0 = PointIn(parent, anchorMin);
    const Vector2 a1 = PointIn(parent, anchorMax);
    const Vector2 size = (a1 - a0) + sizeDelta;
    const Vector2 pivotAt{a0.x + (a1.x - a0.x) * pivot.x + anchoredPosition.x,
                          a0.y + (a1.y - a0.y) * pivot.y + anchoredPosition.y};
    return {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
}

void UiRect::FindAbove() const {
    const uint64_t version = scene().treeVersion();
    if (found_ && foundAt_ == version)
        return;
    up_ = nullptr;
    // Starts at the parent, since a widget's own box cannot be its parent box; objects without a
    // UiRect are passed over.
    for (SceneObject* o = gameObject().parent(); o != nullptr && up_ == nullptr; o = o->parent())
        up_ = o->GetComponent<UiRect>();
    canvas_ = gameObject().GetComponentInParent<Canvas>();
    found_ = true;
    foundAt_ = version;
}

Rect UiRect::ParentReferenceRect() const {
    FindAbove();
    return up_ != nullptr ? up_->ReferenceRect() : Canvas::ReferenceArea();
}

Rect UiRect::ScreenRect() const {
    const Rect r = ReferenceRect();
    const Canvas* c = canvas();
    return c != nullptr ? c->ReferenceToScreen(r) : r;
}

void UiRect::SetReferencePosition(Vector2 reference) {
    const Rect parent = ParentReferenceRect();
    const Vector2 a0 = PointIn(parent, anchorMin);
    const Vector2 a1 = PointIn(parent, anchorMax);
    const Vector2 anchorAt{a0.x + (a1.x - a0.x) * pivot.x, a0.y + (a1.y - a0.y) * pivot.y};
    // Undoes the pivot step of LayoutIn: anchored at the centre of the reference area, (400, 700)
    // minus (360, 640) stores (40, 60).
    anchoredPosition = reference - anchorAt;
}

void UiRect::SetScreenPosition(Vector2 screen) {
    const Canvas* c = canvas();
    SetReferencePosition(c != nullptr ? c->ScreenToReference(screen) : screen);
}

Canvas* UiRect::canvas() const {
    FindAbove();
    return canvas_;
}

}  // namespace engine
