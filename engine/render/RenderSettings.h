#pragma once

#include "engine/draw/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

// The look of one scene as a whole: fog, sky, ambient and the one directional light. The
// application provides it as a service (engine().Find<RenderSettings>()); the game writes it
// (the run sets its fog distances) and the renderer reads it every frame.
struct RenderSettings {
    bool fog = false;
    // Linear fog in world units from the camera: none up to fogStartDistance, full from
    // fogEndDistance on.
    float fogStartDistance = 80.0f;
    float fogEndDistance = 150.0f;
    Color fogColor{0.75f, 0.82f, 0.9f, 1.0f};

    Color ambientColor{0.45f, 0.45f, 0.5f, 1.0f};
    // The way the light travels, from the sun toward the ground.
    Vector3 lightDirection = Normalize(Vector3{-0.3f, -1.0f, 0.6f});
    Color lightColor = Color::White();

    Color skyTopColor{0.35f, 0.6f, 0.95f, 1.0f};
    Color skyBottomColor{0.8f, 0.88f, 0.97f, 1.0f};
    Color clearColor{0.8f, 0.88f, 0.97f, 1.0f};

    // An endless flat ground at groundHeight, seen below the horizon wherever no mesh is, lit
    // from above and fogged by distance as a mesh would be. Like the sky it costs nothing
    // where meshes cover it, where a ground mesh would be drawn and then hidden under the road
    // and the scenery. Set by a GroundPlane in the scene.
    bool ground = false;
    float groundHeight = 0.0f;
    Color groundColor{0.4f, 0.4f, 0.4f, 1.0f};
    // Who set the ground (a GroundPlane), so that only they take it away again.
    const void* groundOwner = nullptr;

    // How much fog covers a surface at `distance`: 0 before the start, 1 from the end on, linear
    // between; always 0 with the fog off. An end at or before the start makes a hard edge at
    // the start, not a division by zero.
    float FogAmount(float distance) const {
        if (!fog)
            return 0.0f;
        if (!(fogEndDistance > fogStartDistance))
            return distance < fogStartDistance ? 0.0f : 1.0f;
        return InverseLerp(fogStartDistance, fogEndDistance, distance);
    }
};

}  // namespace engine
