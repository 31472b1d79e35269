/*
 * Maps between the fixed reference area and the screen through one letterbox rect. SetScreenSize
 * computes that rect, and the scale factor and both directions of conversion read it, so they
 * agree with each other. Until a size arrives the rect is the reference area itself, which gives a
 * scale of 1.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
float Size(float v) {
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}
}  // namespace

Rect Canvas::LetterboxFor(float screenWidth, float screenHeight) {
    const float w = Size(screenWidth);
    const float h = Size(screenHeight);
    // The smaller ratio makes both sides fit: 1440x1280 gives min(2, 1) = 1, so a 720x1280 area
    // with bars 360 wide left and right.
    const float scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
    const float fitW = kReferenceWidth * scale;
    const float fitH = kReferenceHeight * scale;
    return {(w - fitW) * 0.5f, (h - fitH) * 0.5f, fitW, fitH};
}

void Canvas::OnCreate() {
    // A canvas made after the application set the screen size takes it from the system.
    if (Engine* e = scene().engine()) {
        if (const UiSystem* ui = e->Find<UiSystem>(); ui != nullptr && ui->hasScreenSize()) {
            SetScreenSize(ui->screenSize().x, ui->screenSize().y);
        }
    }
}

void Canvas::SetScreenSize(float width, float height) {
    screenWidth_ = Size(width);
    screenHeight_ = Size(height);
    letterbox_ = LetterboxFor(screenWidth_, screenHeight_);
}

Vector2 Canvas::ReferenceToScreen(Vector2 reference) const {
    const float s = scaleFactor();
    return {letterbox_.x + reference.x * s, letterbox_.y + reference.y * s};
}

Rect Canvas::ReferenceToScreen(Rect reference) const {
    const float s = scaleFactor();
    return {letterbox_.x + reference.x * s, letterbox_.y + reference.y * s, reference.width * s,
            reference.height * s};
}

Vector2 Canvas::ScreenToReference(Vector2 screen) const {
    const float s = scaleFactor();
    // A scale of 0 would make the divisions below give infinities or NaN.
    if (!(s > 0.0f))
        return {};
    return {(screen.x - letterbox_.x) / s, (screen.y - letterbox_.y) / s};
}

}  // namespace engine
