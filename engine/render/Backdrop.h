#pragma once

#include "engine/draw/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderSettings.h"

namespace engine {

// What shows where no mesh is: the sky, and below the horizon the settings' endless ground
// when they have one and the camera is above it. The renderer clears the view to
// BackdropClearColor and paints the rest from samples at the corners of a screen grid,
// leaving out the cells whose corners are all `plain`.

struct BackdropSample {
    Color color;
    // Exactly the clear colour: a cell with only such corners need not be drawn.
    bool plain = false;
};

// The sky's bottom colour, or the lit ground before any fog when there is a ground below.
Color BackdropClearColor(const RenderSettings& s, Vector3 cameraPosition);

// Along `ray` (any length, from the camera) with the camera looking along `forward` (unit):
// the sky's blend for the ray's height, or the ground where the ray meets it, fogged by its
// depth along `forward` as the mesh shader fogs.
BackdropSample SampleBackdrop(const RenderSettings& s, Vector3 cameraPosition, Vector3 forward,
                              Vector3 ray);

}  // namespace engine
