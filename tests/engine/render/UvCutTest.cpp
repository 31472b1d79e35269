/*
 * Checks that CutByUv trims a mesh to rectangles given in texture units, and that UvCutCache
 * repeats that work only when an input differs. The cutting tests measure the uv area that is
 * left, then confirm that the pieces still lie on the source surface with its normals and winding.
 * The cache test uses CutByUv itself as the reference for contents, and compares mesh pointers to
 * tell a reused result from a new one.
 */
#include "engine/render/UvCut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/Primitives.h"

using namespace engine;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The z of the 3D cross product: twice the signed area of the triangle spanned by a and b.
float Cross2(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// Summed area of the sub-mesh's triangles in the mesh's own uv.
float UvArea(const Mesh& m) {
    float area = 0.0f;
    const auto& t = m.GetTriangles(0);
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector2 a = m.uv[t[i]], b = m.uv[t[i + 1]], c = m.uv[t[i + 2]];
        // The absolute value makes winding irrelevant, and pieces that overlap are counted once
        // each. That is why two overlapping half-width bands are expected to sum to 1.0 and not to
        // their union of 0.75.
        area += std::fabs(Cross2(b - a, c - a)) * 0.5f;
    }
    return area;
}

TEST(UvCut, KeepsExactlyThePartsInsideTheRectanglesOnTheSurface) {
    // A 4 x 4 plane in 2 x 2 cells: x = (u - 0.5) * 4, z = (v - 0.5) * 4, facing up.
    const auto plane = MakePlaneMesh({4, 4}, 2);
    struct Case {
        const char* what;
        std::vector<UvRect> rects;
        Vector2 scale;
        float area;  // in the mesh's uv
    };
    // Rectangles are in texture units, which are mesh uv times scale. With scale (2, 1) the band
    // 0.5..1 is mesh u 0.25..0.5, an area of 0.25. With scale (1, 4) the repeated dash keeps the
    // middle half of four tiles, so 0.5 of the surface stays.
    const std::vector<Case> cases = {
        {"a band across u", {{0.25f, 0.5f}}, {1, 1}, 0.25f},
        {"a rectangle once", {{0.25f, 0.5f, 0.1f, 0.2f}}, {1, 1}, 0.025f},
        {"dashes, four tiles along v", {{0.0f, 1.0f, 0.25f, 0.75f, true}}, {1, 4}, 0.5f},
        {"overlaps twice over", {{0.0f, 0.5f}, {0.25f, 0.75f}}, {1, 1}, 1.0f},
        {"a scaled band", {{0.5f, 1.0f}}, {2, 1}, 0.25f},
        {"inside out", {{0.5f, 0.25f}}, {1, 1}, 0.0f},
        {"off the surface", {{2.0f, 3.0f}}, {1, 1}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cut = CutByUv(*plane, 0, c.rects, c.scale, {}, 0.25f);
        EXPECT_NEAR(UvArea(*cut), c.area, 1e-4f);
        ASSERT_EQ(cut->vertices.size(), cut->uv.size());
        ASSERT_EQ(cut->vertices.size(), cut->normals.size());
        EXPECT_TRUE(cut->Valid());
        for (size_t i = 0; i < cut->vertices.size(); ++i) {
            const Vector2 uv = cut->uv[i];
            const Vector3 p = cut->vertices[i];
            // Recomputing the position from the uv shows that corners made by the cut were
            // interpolated in step: u = 0.25 must sit at x = -1.
            EXPECT_NEAR(p.x, (uv.x - 0.5f) * 4.0f, 1e-4f);
            EXPECT_NEAR(p.z, (uv.y - 0.5f) * 4.0f, 1e-4f);
            EXPECT_NEAR(p.y, 0.25f, 1e-6f);  // lifted along the normal
            EXPECT_EQ(cut->normals[i], Vector3::Up());
            // Within some rectangle, in texture units.
            const Vector2 t{uv.x * c.scale.x, uv.y * c.scale.y};
            bool inside = false;
            for (const UvRect& r : c.rects) {
                // The nudge before floor puts a corner that rounding left just under a whole
                // number into the next tile, where v is about 0 and not about 1.
                const float v = r.repeatV ? t.y - std::floor(t.y + 1e-4f) : t.y;
                inside = inside || (t.x >= r.uLo - 1e-4f && t.x <= r.uHi + 1e-4f &&
                                    ((v >= r.vLo - 1e-4f && v <= r.vHi + 1e-4f) ||
                                     (r.repeatV && v < 1e-3f && r.vLo <= 0.0f)));
            }
            EXPECT_TRUE(inside) << uv.x << ", " << uv.y;
        }
        // The pieces keep the source's winding: each faces the way the plane does.
        const auto& t = cut->GetTriangles(0);
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vector3 n = Cross(cut->vertices[t[i + 1]] - cut->vertices[t[i]],
                                    cut->vertices[t[i + 2]] - cut->vertices[t[i]]);
            // Zero is allowed, so a sliver without area passes while a flipped piece fails.
            EXPECT_GE(n.y, 0.0f);
        }
    }
}

TEST(UvCut, BadSourcesGiveNothingOrLoseOnlyTheirBadTriangles) {
    const auto plane = MakePlaneMesh({4, 4}, 2);
    const std::vector<UvRect> all = {{0.0f, 1.0f}};
    EXPECT_NEAR(UvArea(*CutByUv(*plane, 0, all)), 1.0f, 1e-5f);

    // A missing sub-mesh, a lift or scale that is not a number, and a source without uvs each give
    // an empty mesh. The result is dereferenced directly, so it must not be null.
    EXPECT_TRUE(CutByUv(*plane, 5, all)->vertices.empty());
    EXPECT_TRUE(CutByUv(*plane, -1, all)->vertices.empty());
    EXPECT_TRUE(CutByUv(*plane, 0, all, {1, 1}, {}, kNaN)->vertices.empty());
    EXPECT_TRUE(CutByUv(*plane, 0, all, {kNaN, 1})->vertices.empty());
    Mesh bare = *plane;
    bare.uv.clear();
    EXPECT_TRUE(CutByUv(bare, 0, all)->vertices.empty());

    // A corner that is not a number takes the triangles using it (both of its cell's) with
    // it, and nothing else.
    Mesh broken = *plane;
    broken.vertices[0].x = kNaN;
    const auto kept = CutByUv(broken, 0, all);
    // Each of the plane's four cells holds 0.25 of the uv area, so losing the one at vertex 0
    // leaves 0.75.
    EXPECT_NEAR(UvArea(*kept), 1.0f - 0.25f, 1e-5f);
    for (const Vector3& p : kept->vertices)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));

    // Dashes a billion times over one triangle: cut no more than the cap allows, and done.
    const auto absurd = CutByUv(*plane, 0, {{0.0f, 1.0f, 0.2f, 0.4f, true}}, {1, 1e9f});
    // The leading 8 is the plane's triangle count, 2 x 2 cells of two, so the limit grows with the
    // source and not with the scale.
    EXPECT_LE(absurd->GetTriangles(0).size() / 3, 8u * 4097u * 4u);
}

// Compares exactly, without tolerance: both sides come from the same arithmetic on the same input,
// so even the last bit should agree.
bool SameCut(const Mesh& a, const Mesh& b) {
    return a.name() == b.name() && a.vertices == b.vertices && a.normals == b.normals &&
           a.uv == b.uv && a.GetTriangles(0) == b.GetTriangles(0);
}

TEST(UvCutCache, CutsAgainOnlyWhatDiffersFromTheLastCut) {
    const auto plane = MakePlaneMesh({4, 4}, 2);
    const std::vector<UvRect> band = {{0.25f, 0.5f}};
    struct Case {
        const char* what;
        // Each change edits one input of the cut through these references. The lambdas capture
        // nothing, which lets them convert to a plain function pointer.
        void (*change)(Mesh& source, std::vector<UvRect>& rects, Vector2& scale, float& lift);
    };
    const Case cases[] = {
        {"a moved vertex", [](Mesh& m, auto&, auto&, auto&) { m.vertices[4].y = 0.5f; }},
        {"a turned normal",
         [](Mesh& m, auto&, auto&, auto&) {
             m.normals[0] = {0, 0, 1};
         }},
        {"a shifted uv", [](Mesh& m, auto&, auto&, auto&) { m.uv[1].x += 0.125f; }},
        {"one triangle fewer",
         [](Mesh& m, auto&, auto&, auto&) {
             auto t = m.GetTriangles(0);
             t.resize(t.size() - 3);
             m.SetTriangles(std::move(t), 0);
         }},
        {"another name",
         [](Mesh& m, auto&, auto&, auto&) {
             Mesh renamed("other");
             renamed.vertices = m.vertices;
             renamed.normals = m.normals;
             renamed.uv = m.uv;
             renamed.SetTriangles(m.GetTriangles(0), 0);
             m = renamed;
         }},
        {"another band", [](Mesh&, auto& r, auto&, auto&) { r[0].uHi = 0.75f; }},
        {"dashed",
         [](Mesh&, auto& r, auto&, auto&) {
             r[0] = {0.25f, 0.5f, 0.1f, 0.6f, true};
         }},
        {"another scale", [](Mesh&, auto&, auto& s, auto&) { s.y = 2.0f; }},
        {"a lift of minus zero", [](Mesh&, auto&, auto&, auto& l) { l = -0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh cache for each case, so the first cut is the only thing the changed input is
        // compared with.
        UvCutCache cache;
        const SharedMesh first = cache.Cut(*plane, 0, band, {1, 1}, {}, 0.0f);
        EXPECT_TRUE(SameCut(*first, *CutByUv(*plane, 0, band, {1, 1}, {}, 0.0f)));
        // The same contents in another mesh are the same cut.
        const Mesh copy = *plane;
        // The copy has its own address, so a cache that keyed on the mesh's address would fail
        // here.
        EXPECT_EQ(cache.Cut(copy, 0, band, {1, 1}, {}, 0.0f), first);

        Mesh source = *plane;
        std::vector<UvRect> rects = band;
        Vector2 scale{1, 1};
        float lift = 0.0f;
        c.change(source, rects, scale, lift);
        const SharedMesh second = cache.Cut(source, 0, rects, scale, {}, lift);
        // The test still holds the first mesh, so its memory cannot be reused for the second and
        // differing pointers really mean a new cut. For the lift of minus zero this needs more
        // than ==, which calls -0.0 and 0.0 equal.
        EXPECT_NE(second, first);
        EXPECT_TRUE(SameCut(*second, *CutByUv(source, 0, rects, scale, {}, lift)));
        EXPECT_EQ(cache.Cut(source, 0, rects, scale, {}, lift), second);
    }
}

}  // namespace
