#pragma once

#include <optional>

#include "engine/draw/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class Image;

// Shows the Image on the same object as a flat bar standing in the 3D scene at the object's
// position (a health gauge over a figure's head): the image's colour, filled from the left by
// its horizontal fill amount, over an optional backing drawn whole. Drawn with the world's
// labels and particles, so depth and fog apply to it; it turns to face the camera.
class WorldImage final : public Component {
  public:
    // In world units, before the object's scale.
    Vector2 size{1.0f, 0.15f};
    // The empty part of the gauge; none leaves it see-through.
    std::optional<Color> backColor;
    // How far the backing reaches out beyond the fill's box on every side, in world units
    // before the object's scale: a frame round a full bar.
    float border = 0.0f;

    // The backing's and the fill's corners (counter-clockwise from the lower left) for a bar
    // centred on `origin` and spanned by the camera's `right` and `up` axes, each already
    // scaled to the bar's half width and half height; `margin` (in the same scale, along
    // unit axes) widens the backing on every side. Returns false when the fill is empty,
    // leaving `fill` untouched.
    static bool Corners(const Image& image, Vector3 origin, Vector3 right, Vector3 up,
                        Vector3 back[4], Vector3 fill[4], float margin = 0.0f);

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    friend class Drawables;
    // Where it stands in the engine's Drawables while active; -1 when not listed.
    int drawSlot_ = -1;
};

}  // namespace engine
