/*
 * Works out the corners of a bar's backing and fill from camera axes already scaled to half its
 * size, and keeps the component in the engine's Drawables from activation to deactivation.
 */
#include "engine/ui/WorldImage.h"

#include "engine/Engine.h"
#include "engine/ui/Image.h"

namespace engine {

bool WorldImage::Corners(const Image& image, Vector3 origin, Vector3 right, Vector3 up,
                         Vector3 back[4], Vector3 fill[4], float margin) {
    const Vector3 left = origin - right;
    const Vector3 br = right + Normalize(right) * margin;
    const Vector3 bu = up + Normalize(up) * margin;
    back[0] = origin - br - bu;
    back[1] = origin + br - bu;
    back[2] = origin + br + bu;
    back[3] = origin - br + bu;
    const float amount =
        image.fillMethod == Image::FillMethod::Horizontal ? image.fillAmount() : 1.0f;
    // Written as a negation so that a NaN amount also counts as empty. The backing's corners are
    // already set here.
    if (!(amount > 0.0f))
        return false;
    // From the left edge, or from the right one for a bar that drains the other way.
    const Vector3 span = right * (2.0f * amount);
    const bool fromRight = image.fillMethod == Image::FillMethod::Horizontal &&
                           image.fillOrigin == Image::FillOrigin::Right;
    // With origin 0, right (1, 0, 0) and amount 0.25 the span is 0.5 long: the fill covers x -1 to
    // -0.5, or 0.5 to 1 from the right.
    const Vector3 start = fromRight ? origin + right - span : left;
    fill[0] = start - up;
    fill[1] = start + span - up;
    fill[2] = start + span + up;
    fill[3] = start + up;
    return true;
}

void WorldImage::OnActivate() {
    if (Engine* e = scene().engine())
        e->drawables().Add(*this);
}

void WorldImage::OnDeactivate() {
    if (Engine* e = scene().engine())
        e->drawables().Remove(*this);
}

}  // namespace engine
