#pragma once

#include "engine/draw/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

// The root of an interface: its widgets are laid out in a fixed portrait reference area of
// 720x1280 pixels, which is scaled to fit the screen whole and centred, with bars left over on
// the two sides of a wider screen (or above and below a taller one). The 3D view is meant to be
// drawn into the same letterbox rect, so labels placed from world points line up with it.
// Put a canvas on a root object: the interface system looks for canvases among the roots only.
class Canvas final : public Component {
  public:
    static constexpr float kReferenceWidth = 720.0f;
    static constexpr float kReferenceHeight = 1280.0f;
    static constexpr Rect ReferenceArea() { return {0, 0, kReferenceWidth, kReferenceHeight}; }
    // The screen rect the reference area fills on a screen of that size.
    static Rect LetterboxFor(float screenWidth, float screenHeight);

    void OnCreate() override;

    // In pixels; negative or non-finite sizes count as 0, which shows and hits nothing.
    void SetScreenSize(float width, float height);
    float screenWidth() const { return screenWidth_; }
    float screenHeight() const { return screenHeight_; }

    // Screen pixels per reference pixel: min(width / 720, height / 1280).
    float scaleFactor() const { return letterbox_.width / kReferenceWidth; }
    Rect letterboxRect() const { return letterbox_; }

    Vector2 ReferenceToScreen(Vector2 reference) const;
    Rect ReferenceToScreen(Rect reference) const;
    // Points in the bars map outside the reference area. A zero-sized screen maps every point
    // to the reference origin.
    Vector2 ScreenToReference(Vector2 screen) const;

  private:
    float screenWidth_ = kReferenceWidth;
    float screenHeight_ = kReferenceHeight;
    Rect letterbox_ = ReferenceArea();
};

}  // namespace engine
