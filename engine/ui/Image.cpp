/*
 * Cuts an image's box and its uvRect by the same fraction from the same edge, so a partly filled
 * bar crops its sprite instead of squeezing it.
 */
#include "engine/ui/Image.h"

#include <cmath>

namespace engine {

namespace {

// With x 10, width 200 and amount 0.25, the left cut is x 10, width 50; the right cut is x 160,
// width 50.
Rect CutHorizontal(Rect r, float amount, bool fromRight) {
    const float w = r.width * amount;
    return {fromRight ? r.x + r.width - w : r.x, r.y, w, r.height};
}

}  // namespace

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : Clamp01(amount);
}

Rect Image::FilledRect(Rect full) const {
    if (fillMethod != FillMethod::Horizontal)
        return full;
    return CutHorizontal(full, fillAmount_, fillOrigin == FillOrigin::Right);
}

Rect Image::FilledUv() const {
    if (fillMethod != FillMethod::Horizontal)
        return uvRect;
    return CutHorizontal(uvRect, fillAmount_, fillOrigin == FillOrigin::Right);
}

}  // namespace engine
