#include "engine/render/Backdrop.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool GroundBelow(const RenderSettings& s, Vector3 cameraPosition) {
    return s.ground && std::isfinite(s.groundHeight) && cameraPosition.y > s.groundHeight;
}

// The ground's colour in the sun, as the mesh shader lights a surface facing straight up.
Color LitGround(const RenderSettings& s) {
    const Vector3 toLight = -Normalize(s.lightDirection);
    const float sun = std::max(toLight.y, 0.0f);
    const Color c = s.groundColor;
    return {c.r * (s.ambientColor.r + s.lightColor.r * sun),
            c.g * (s.ambientColor.g + s.lightColor.g * sun),
            c.b * (s.ambientColor.b + s.lightColor.b * sun), 1.0f};
}

// 0 at and below the horizon (the bottom colour alone), 1 a little way up (the top alone).
float SkyBlend(Vector3 direction) {
    const float t = Clamp01((direction.y + 0.02f) / 0.42f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

Color BackdropClearColor(const RenderSettings& s, Vector3 cameraPosition) {
    return GroundBelow(s, cameraPosition) ? LitGround(s) : s.skyBottomColor;
}

BackdropSample SampleBackdrop(const RenderSettings& s, Vector3 cameraPosition, Vector3 forward,
                              Vector3 ray) {
    if (GroundBelow(s, cameraPosition) && ray.y < 0.0f) {
        const float along = (s.groundHeight - cameraPosition.y) / ray.y;
        const float depth = Dot(ray * along, forward);
        const float fog = std::isfinite(depth) ? s.FogAmount(depth) : 1.0f;
        const Color lit = LitGround(s);
        if (fog <= 0.0f)
            return {lit, true};
        return {Lerp(lit, s.fogColor, fog), false};
    }
    const float t = SkyBlend(Normalize(ray));
    // Without a ground the view is cleared to the bottom colour; with one, the sky is never
    // the clear colour.
    const bool plain = !GroundBelow(s, cameraPosition) && !(t > 0.0f);
    return {Lerp(s.skyBottomColor, s.skyTopColor, t), plain};
}

}  // namespace engine
