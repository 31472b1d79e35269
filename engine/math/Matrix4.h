#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// Column-major, m[col * 4 + row], so the array goes to OpenGL as it is. Points are columns:
// M * p, and A * B applies B first.
struct Matrix4 {
    float m[16] = {};

    static Matrix4 Identity() {
        Matrix4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }
    static Matrix4 Translate(Vector3 t) {
        Matrix4 r = Identity();
        r.m[12] = t.x;
        r.m[13] = t.y;
        r.m[14] = t.z;
        return r;
    }
    static Matrix4 Scale(Vector3 s) {
        Matrix4 r;
        r.m[0] = s.x;
        r.m[5] = s.y;
        r.m[10] = s.z;
        r.m[15] = 1.0f;
        return r;
    }
    // Works for any nonzero q, since the scale of q cancels out; a zero q gives the identity.
    static Matrix4 Rotate(Quaternion q) { return TRS(Vector3::Zero(), q, Vector3::One()); }

    // Translate(t) * Rotate(r) * Scale(s), built directly.
    static Matrix4 TRS(Vector3 t, Quaternion r, Vector3 s);

    // OpenGL clip space for our view space, where the camera looks down +z: after the divide
    // by w, x, y and z are in -1..1, the near plane at z = -1 and the far plane at +1, with +x
    // to the right of the screen and +y up. Needs 0 < fovYDegrees < 180, aspect > 0 and
    // 0 < zNear < zFar.
    static Matrix4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);

    float operator()(int row, int col) const { return m[col * 4 + row]; }
    float& operator()(int row, int col) { return m[col * 4 + row]; }

    // With the divide by w; a point on the camera plane (w = 0) comes back non-finite.
    Vector3 MultiplyPoint(Vector3 p) const {
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        return MultiplyPoint3x4(p) / w;
    }
    // For affine matrices: the bottom row is taken as 0 0 0 1.
    Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // The upper 3x3 only: directions and offsets, no translation.
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    // The general inverse. A singular matrix (determinant exactly zero) gives all zeros, and so
    // does one whose inverse is too large for float; callers can test for that.
    Matrix4 Inverse() const;
    Matrix4 Transpose() const;
};

inline Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            r.m[c * 4 + row] = a.m[row] * b.m[c * 4] + a.m[4 + row] * b.m[c * 4 + 1] +
                               a.m[8 + row] * b.m[c * 4 + 2] + a.m[12 + row] * b.m[c * 4 + 3];
        }
    }
    return r;
}

inline Matrix4 Matrix4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    const float n = Dot(r, r);
    const float k = n > 0.0f ? 2.0f / n : 0.0f;
    const float xx = r.x * r.x * k, yy = r.y * r.y * k, zz = r.z * r.z * k;
    const float xy = r.x * r.y * k, xz = r.x * r.z * k, yz = r.y * r.z * k;
    const float wx = r.w * r.x * k, wy = r.w * r.y * k, wz = r.w * r.z * k;
    Matrix4 M;
    M.m[0] = (1.0f - yy - zz) * s.x;
    M.m[1] = (xy + wz) * s.x;
    M.m[2] = (xz - wy) * s.x;
    M.m[4] = (xy - wz) * s.y;
    M.m[5] = (1.0f - xx - zz) * s.y;
    M.m[6] = (yz + wx) * s.y;
    M.m[8] = (xz + wy) * s.z;
    M.m[9] = (yz - wx) * s.z;
    M.m[10] = (1.0f - xx - yy) * s.z;
    M.m[12] = t.x;
    M.m[13] = t.y;
    M.m[14] = t.z;
    M.m[15] = 1.0f;
    return M;
}

}  // namespace engine
