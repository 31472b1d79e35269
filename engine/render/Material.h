#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/draw/Color.h"
#include "engine/draw/Texture.h"
#include "engine/math/Vector2.h"

namespace engine {

// How a surface looks. Materials are shared between renderers by shared_ptr, so a change made
// to one (a road's scrolling texture offset, a flash of colour) shows on every holder at once;
// a holder that wants its own look gets its own copy.
class Material {
  public:
    explicit Material(std::string name = {}, Color color = Color::White())
        : name(std::move(name)), color(color) {}

    static std::shared_ptr<Material> Create(std::string name, Color color = Color::White()) {
        return std::make_shared<Material>(std::move(name), color);
    }

    std::string name;
    // Multiplies the texture; the whole surface colour when there is no texture.
    Color color;
    std::shared_ptr<const Texture> texture;
    // Texture coordinates are read as uv * textureScale + textureOffset.
    Vector2 textureOffset;
    Vector2 textureScale{1, 1};
    // Skips lighting and fog tint from the sun; for signs, labels and effects.
    bool unlit = false;
    // Solid surfaces are drawn by this first and by distance second: a lower value goes
    // earlier. What is drawn first hides the fragments behind it from the depth test, so a
    // surface that fills much of the view near the camera but whose middle lies far away (a
    // long road) goes early, and one that everything stands on (the ground) goes late.
    // See-through surfaces ignore it: they always go far to near.
    int drawOrder = 0;
    // Drawn from behind too. Faces whose back is turned to the camera are skipped otherwise,
    // which is right for every closed solid and a large saving; a lone sheet seen from both
    // sides needs this.
    bool doubleSided = false;
};

}  // namespace engine
