/*
 * Checks the matrix layout, the order in which factors apply, inversion and the perspective
 * projection. Expected values come from the same transform worked out with vectors and
 * quaternions, or from multiplying a matrix by its inverse. A shared table of placements feeds
 * both the TRS and the inverse tests, so a row added there must hold an invertible scale. Rounding
 * is judged by NearMatrix with a fixed tolerance and by UndoesIt with one that follows the size of
 * the entries.
 */
#include "engine/math/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>

#include "MathTestHelpers.h"

namespace engine {
namespace {

::testing::AssertionResult NearMatrix(const Matrix4& a, const Matrix4& b, float tol = 1e-5f) {
    for (int i = 0; i < 16; ++i) {
        // The negated <= also catches NaN, which would slip through a plain > test.
        if (!(std::fabs(a.m[i] - b.m[i]) <= tol)) {
            // The storage is column-major, so i % 4 is the row and i / 4 the column.
            return ::testing::AssertionFailure()
                   << "entry (" << i % 4 << ", " << i / 4 << "): " << a.m[i] << " vs " << b.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// inverse * m against the identity, allowing each entry the rounding its own products carry:
// a tiny object far away has entries of 1e4 that cancel, and no float result can do better.
::testing::AssertionResult UndoesIt(const Matrix4& inverse, const Matrix4& m) {
    const Matrix4 product = inverse * m;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Sums the absolute values of the four products behind this entry. Terms of 1e4 and
            // -1e4 that cancel to 0 give a magnitude of 2e4 and so allow an error of 0.02.
            float magnitude = 0;
            for (int k = 0; k < 4; ++k)
                magnitude += std::fabs(inverse(row, k) * m(k, col));
            const float expected = row == col ? 1.0f : 0.0f;
            if (!(std::fabs(product(row, col) - expected) <= 1e-6f * magnitude)) {
                return ::testing::AssertionFailure()
                       << "entry (" << row << ", " << col << "): " << product(row, col);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Matrix4, LayoutIsColumnMajorForOpenGL) {
    const Matrix4 t = Matrix4::Translate({1, 2, 3});
    // The translation fills the fourth column, which is stored last, at indices 12 to 14.
    EXPECT_EQ(t.m[12], 1);
    EXPECT_EQ(t.m[13], 2);
    EXPECT_EQ(t.m[14], 3);
    EXPECT_EQ(t(0, 3), 1);
    EXPECT_EQ(t(2, 3), 3);
    EXPECT_EQ(t.Transpose()(3, 1), 2);
    EXPECT_EQ(t.Transpose().Transpose().m[13], 2);

    Matrix4 m;
    m(1, 2) = 7;
    // Row 1, column 2 lives at 2 * 4 + 1 = 9.
    EXPECT_EQ(m.m[2 * 4 + 1], 7);
}

struct Placement {
    Vector3 t;
    Quaternion r;
    Vector3 s;
};
// The third row mirrors x through a negative scale. The fourth is the tiny far object: undoing its
// x scale of 0.01 multiplies a distance of about 106 by 100, so the inverse holds an entry near
// 1e4.
const Placement kPlacements[] = {
    {{0, 0, 0}, Quaternion::Identity(), {1, 1, 1}},
    {{1, -2, 3}, Quaternion::Euler(30, -60, 15), {2, 0.5f, 3}},
    {{-10, 4, 0.25f}, Quaternion::AngleAxis(200, {1, 1, -2}), {-1, 4, 0.1f}},
    {{100, 0, -50}, Quaternion::Euler(90, 45, 0), {0.01f, 10, 1}},
};

TEST(Matrix4, TrsAppliesScaleThenRotationThenTranslation) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-3, 2.5f, 7}};
    for (const Placement& pl : kPlacements) {
        const Matrix4 m = Matrix4::TRS(pl.t, pl.r, pl.s);
        EXPECT_TRUE(
            NearMatrix(m, Matrix4::Translate(pl.t) * Matrix4::Rotate(pl.r) * Matrix4::Scale(pl.s)));
        for (Vector3 p : points) {
            SCOPED_TRACE(testing::PrintToString(pl.t) + " point " + testing::PrintToString(p));
            // Scale, then turn, then shift, without any matrix. MultiplyVector is compared with
            // the same value less the shift, because directions ignore translation.
            const Vector3 byHand = pl.r * Scale(pl.s, p) + pl.t;
            EXPECT_TRUE(Near(m.MultiplyPoint(p), byHand, 1e-4f));
            EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), byHand, 1e-4f));
            EXPECT_TRUE(Near(m.MultiplyVector(p), pl.r * Scale(pl.s, p), 1e-4f));
        }
    }
    // The scale of the quaternion cancels out.
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(
        NearMatrix(Matrix4::Rotate({q.x * 2, q.y * 2, q.z * 2, q.w * 2}), Matrix4::Rotate(q)));
}

TEST(Matrix4, ProductAppliesTheRightFactorFirst) {
    const Matrix4 a = Matrix4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    const Matrix4 b = Matrix4::TRS({-4, 0, 1}, Quaternion::Euler(45, 0, 10), {1, 3, 1});
    const Vector3 p{0.5f, -1, 2};
    // b acts on the point first, so the product must equal feeding b's result to a.
    EXPECT_TRUE(Near((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)), 1e-4f));
    EXPECT_TRUE(NearMatrix(a * Matrix4::Identity(), a));
    EXPECT_TRUE(NearMatrix(Matrix4::Identity() * a, a));
}

TEST(Matrix4, InverseUndoesTheMatrix) {
    for (const Placement& pl : kPlacements) {
        const Matrix4 m = Matrix4::TRS(pl.t, pl.r, pl.s);
        SCOPED_TRACE(testing::PrintToString(pl.t));
        EXPECT_TRUE(UndoesIt(m.Inverse(), m));
        EXPECT_TRUE(UndoesIt(m, m.Inverse()));
    }
    const Matrix4 proj = Matrix4::Perspective(60, 0.5625f, 0.3f, 1000);
    EXPECT_TRUE(UndoesIt(proj.Inverse(), proj));
    const Vector3 ndc = proj.MultiplyPoint({1, -2, 40});
    // The tolerance is wide because depth is squeezed: at z = 40 one unit of distance changes the
    // projected depth by about 0.6 / 1600, or 0.0004, so rounding grows by more than two thousand
    // on the way back.
    EXPECT_TRUE(Near(proj.Inverse().MultiplyPoint(ndc), {1, -2, 40}, 1e-2f));

    Matrix4 general;
    // Read in storage order, four values to a column. The bottom row is 3, 2, -2, 1 instead of 0,
    // 0, 0, 1, so an inverse that assumes an affine matrix fails here.
    const float values[16] = {2, 0, 1, 3, -1, 4, 0, 2, 0, 1, 5, -2, 3, 0, 1, 1};
    for (int i = 0; i < 16; ++i)
        general.m[i] = values[i];
    EXPECT_TRUE(UndoesIt(general.Inverse(), general));
    EXPECT_TRUE(NearMatrix(general.Inverse().Inverse(), general));
}

TEST(Matrix4, SingularMatrixInvertsToAllZeros) {
    Matrix4 twoEqualRows = Matrix4::TRS({1, 2, 3}, Quaternion::Identity(), {1, 1, 1});
    // Copying row 0 over row 2 makes the determinant zero although no scale is zero.
    for (int c = 0; c < 4; ++c)
        twoEqualRows(2, c) = twoEqualRows(0, c);
    const Matrix4 cases[] = {
        Matrix4{},
        Matrix4::Scale({1, 0, 1}),
        Matrix4::TRS({5, 6, 7}, Quaternion::Euler(10, 20, 30), {2, 3, 0}),
        twoEqualRows,
        Matrix4::Scale({1e-39f, 1, 1}),  // invertible on paper, but 1e39 is no float
    };
    for (const Matrix4& m : cases) {
        const Matrix4 inv = m.Inverse();
        // All 16 entries must be zero; a NaN or an infinity left by dividing by the determinant
        // would fail.
        for (float v : inv.m)
            EXPECT_EQ(v, 0.0f);
    }
}

TEST(Matrix4, PerspectiveMapsNearAndFarToClipDepthAndKeepsScreenAxes) {
    const float fov = 60, aspect = 0.5625f, zNear = 0.3f, zFar = 1000;
    const Matrix4 p = Matrix4::Perspective(fov, aspect, zNear, zFar);
    // Half the height of the view at distance 1: tan 30 is about 0.577. At distance 10 the top
    // edge is at y = 5.77 and the side edge at x = 0.5625 * 5.77 = 3.25.
    const float tanHalf = std::tan(fov * 0.5f * kDeg2Rad);
    struct Case {
        Vector3 view, ndc;
    };
    // The two edge rows take their depth from the projection itself, so they test just x and y;
    // the first two rows pin the depth to -1 at the near plane and 1 at the far plane.
    const Case cases[] = {
        {{0, 0, zNear}, {0, 0, -1}},
        {{0, 0, zFar}, {0, 0, 1}},
        {{0, tanHalf * 10, 10}, {0, 1, p.MultiplyPoint({0, 0, 10}).z}},
        {{-aspect * tanHalf * 10, 0, 10}, {-1, 0, p.MultiplyPoint({0, 0, 10}).z}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(p.MultiplyPoint(c.view), c.ndc)) << testing::PrintToString(c.view);
    }
    const Vector3 rightUp = p.MultiplyPoint({1, 1, 5});
    EXPECT_GT(rightUp.x, 0);
    EXPECT_GT(rightUp.y, 0);
    // Depth grows with distance, so the depth test can keep the nearer surface.
    EXPECT_LT(p.MultiplyPoint({0, 0, 5}).z, p.MultiplyPoint({0, 0, 50}).z);
}

}  // namespace
}  // namespace engine
