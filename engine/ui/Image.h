#pragma once

#include <cstdint>
#include <memory>

#include "engine/draw/Color.h"
#include "engine/draw/Rect.h"
#include "engine/draw/Texture.h"
#include "engine/scene/Component.h"

namespace engine {

// A coloured box, optionally showing a sprite, that can be drawn partly filled: bars and
// gauges set fillAmount to a ratio every frame. Needs a UiRect on the same object.
class Image final : public Component {
  public:
    enum class FillMethod : uint8_t { None, Horizontal, Radial360 };
    // Horizontal fills grow from the Left or Right edge; radial fills start at the given edge
    // and sweep round the centre.
    enum class FillOrigin : uint8_t { Left, Right, Bottom, Top };

    Color color = Color::White();
    // Null draws the plain colour. uvRect is the part of the sprite shown, in 0..1.
    std::shared_ptr<const Texture> sprite;
    Rect uvRect{0, 0, 1, 1};
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    // Whether the image catches the pointer (and so blocks what lies beneath it).
    bool raycastTarget = true;

    float fillAmount() const { return fillAmount_; }
    // Kept within 0..1; NaN counts as 0, so a ratio of 0 / 0 shows an empty bar.
    void SetFillAmount(float amount);

    // The part of `full` a horizontal fill covers, with the matching part of uvRect; other
    // methods give them whole (a radial fill is cut by the renderer).
    Rect FilledRect(Rect full) const;
    Rect FilledUv() const;

  private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
