/*
 * Derives what a frame needs from the camera: its axes, the combined matrix, the clipping planes
 * and the depth at which fog hides everything. Of computes these once, and InView then tests
 * world-space boxes against the planes and the fog depth. TransformBounds gives the axis-aligned
 * box of a transformed one. The box tests err toward keeping a box, so one just outside a frustum
 * corner may still pass.
 */
#include "engine/render/gl/RenderView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace engine {

// A point is inside when -w <= x, y, z <= w in clip space, so each plane is the matrix's last row
// plus or minus one of the others. The matrix is stored by columns, which is why a row's elements
// lie four apart.
Frustum Frustum::From(const Matrix4& vp) {
    const auto row = [&](int i) {
        return std::array<float, 4>{vp.m[i], vp.m[4 + i], vp.m[8 + i], vp.m[12 + i]};
    };
    const auto r3 = row(3);
    Frustum f;
    int k = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const auto r = row(axis);
        for (float sign : {1.0f, -1.0f}) {
            // The planes are not normalised: n and d share one scale, which leaves the sign tested
            // in Intersects unchanged, but the values are not distances.
            f.planes[static_cast<size_t>(k++)] = {
                {r3[0] + sign * r[0], r3[1] + sign * r[1], r3[2] + sign * r[2]},
                r3[3] + sign * r[3]};
        }
    }
    return f;
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const Plane& p : planes) {
        // How far the box extends along the plane's normal. If even its innermost corner lies
        // behind one plane, the whole box is outside.
        const float reach = std::fabs(p.n.x) * b.extents.x + std::fabs(p.n.y) * b.extents.y +
                            std::fabs(p.n.z) * b.extents.z;
        if (Dot(p.n, b.center) + p.d + reach < 0.0f)
            return false;
    }
    return true;
}

Bounds TransformBounds(const Bounds& b, const Matrix4& m) {
    Bounds out;
    out.center = m.MultiplyPoint3x4(b.center);
    const Vector3 e = b.extents;
    // Absolute values add up each axis's largest contribution. A quarter turn about z takes
    // extents (3, 1, 2) to (1, 3, 2).
    out.extents = {std::fabs(m.m[0]) * e.x + std::fabs(m.m[4]) * e.y + std::fabs(m.m[8]) * e.z,
                   std::fabs(m.m[1]) * e.x + std::fabs(m.m[5]) * e.y + std::fabs(m.m[9]) * e.z,
                   std::fabs(m.m[2]) * e.x + std::fabs(m.m[6]) * e.y + std::fabs(m.m[10]) * e.z};
    return out;
}

// The height divides the width for the aspect ratio, so it must not be zero.
RenderView RenderView::Of(const Camera& camera, int width, int height,
                          const RenderSettings& settings) {
    RenderView v;
    const Quaternion rotation = Normalize(camera.transform().rotation());
    v.position = camera.transform().position();
    v.forward = rotation * Vector3::Forward();
    v.right = rotation * Vector3::Right();
    v.up = rotation * Vector3::Up();
    // The projection is fitted to the pixels drawn, so nothing stretches even when the
    // camera was not told the window's size.
    const Matrix4 projection = Matrix4::Perspective(
        camera.fieldOfView(), static_cast<float>(width) / static_cast<float>(height),
        camera.nearClipPlane(), camera.farClipPlane());
    v.viewProjection = projection * camera.worldToCameraMatrix();
    v.frustum = Frustum::From(v.viewProjection);
    // Full fog starts at the end distance, or at the start when the end lies before it.
    v.fogHidesFrom = settings.fog
                         ? std::max({settings.fogStartDistance, settings.fogEndDistance, 0.0f})
                         : std::numeric_limits<float>::infinity();
    return v;
}

// Tests the nearest depth of the box, not its centre: with centre depth 50, reach 5 and full fog
// from 48, the front at 45 still shows. With fog off the limit is infinite and only the frustum
// decides.
bool RenderView::InView(const Bounds& bounds) const {
    const float depth = Depth(bounds.center);
    const float reach = std::fabs(forward.x) * bounds.extents.x +
                        std::fabs(forward.y) * bounds.extents.y +
                        std::fabs(forward.z) * bounds.extents.z;
    return frustum.Intersects(bounds) && depth - reach <= fogHidesFrom;
}

}  // namespace engine
