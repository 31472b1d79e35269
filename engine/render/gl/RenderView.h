#pragma once

#include <array>

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine {

class Camera;
struct RenderSettings;

// The six planes of a view-projection matrix, normals pointing inward.
struct Frustum {
    struct Plane {
        Vector3 n;
        float d;
    };
    std::array<Plane, 6> planes;

    static Frustum From(const Matrix4& viewProjection);
    bool Intersects(const Bounds& b) const;
};

// The box around a box carried through a matrix.
Bounds TransformBounds(const Bounds& b, const Matrix4& m);

inline Vector3 Column(const Matrix4& m, int c) {
    return {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]};
}

// What every pass of a frame looks through: the main camera fitted to the pixels drawn.
struct RenderView {
    Matrix4 viewProjection;
    Vector3 position, forward, right, up;
    Frustum frustum;
    // Pieces lying wholly deeper than this are all fog: nothing of them would show.
    float fogHidesFrom = 0.0f;

    static RenderView Of(const Camera& camera, int width, int height,
                         const RenderSettings& settings);
    // Whether a world-space box reaches into the view and not wholly into full fog.
    bool InView(const Bounds& bounds) const;
    float Depth(Vector3 p) const { return Dot(p - position, forward); }
};

}  // namespace engine
