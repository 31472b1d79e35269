/*
 * Checks the geometry of generated box, cylinder, cone, sphere, capsule and plane meshes. One
 * table pairs each solid with its expected outer size, and a single loop tests validity, normals,
 * uv range, size, centring and outward winding. A second test covers the plane's grid and the
 * clamping of segment counts and bad sizes.
 */
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace engine;

namespace {

struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    Vector3 size;
};

std::vector<Case> Solids() {
    // A radius of 0.5 gives x and z sizes of 1, and the capsule's height of 3 includes its caps.
    // Ring counts are multiples of four so that corners can reach the full width on both x and z;
    // a ring of six would fall short on one of them.
    return {
        {"box", MakeBoxMesh({2, 3, 4}), {2, 3, 4}},
        {"cylinder", MakeCylinderMesh(0.5f, 2.0f, 12), {1, 2, 1}},
        {"cone", MakeConeMesh(1.0f, 3.0f, 12), {2, 3, 2}},
        {"sphere", MakeSphereMesh(1.5f, 16, 8), {3, 3, 3}},
        {"capsule", MakeCapsuleMesh(0.5f, 3.0f, 8, 3), {1, 3, 1}},
    };
}

TEST(Primitives, SolidsAreWellFormedSizedAndFaceOutward) {
    for (const Case& c : Solids()) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        std::string why;
        // Asserts rather than expects, since the loops below index normals, uvs and vertices and
        // must not run on a malformed mesh.
        ASSERT_TRUE(m.Valid(&why)) << why;
        ASSERT_EQ(m.subMeshCount(), 1);
        ASSERT_EQ(m.normals.size(), m.vertices.size());
        ASSERT_EQ(m.uv.size(), m.vertices.size());
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            EXPECT_NEAR(Length(m.normals[i]), 1.0f, 1e-4f);
            EXPECT_GE(m.uv[i].x, 0.0f);
            EXPECT_LE(m.uv[i].x, 1.0f);
            EXPECT_GE(m.uv[i].y, 0.0f);
            EXPECT_LE(m.uv[i].y, 1.0f);
        }
        const Vector3 size = m.bounds().size();
        EXPECT_NEAR(size.x, c.size.x, 1e-3f);
        EXPECT_NEAR(size.y, c.size.y, 1e-3f);
        EXPECT_NEAR(size.z, c.size.z, 1e-3f);
        EXPECT_NEAR(Length(m.bounds().center), 0.0f, 1e-3f);
        // Every solid is convex around the origin, so a front face's winding normal points
        // away from it, and so does the normal of each of its corners.
        const auto& t = m.GetTriangles(0);
        ASSERT_FALSE(t.empty());
        for (size_t i = 0; i < t.size(); i += 3) {
            const Vector3 a = m.vertices[t[i]], b = m.vertices[t[i + 1]], d = m.vertices[t[i + 2]];
            // A triangle of zero area has a zero cross product and fails the strict test below
            // too, so collapsed faces at a pole or tip are not accepted.
            const Vector3 face = Cross(b - a, d - a);
            const Vector3 centroid = (a + b + d) / 3.0f;
            ASSERT_GT(Dot(face, centroid), 0.0f) << "triangle " << i / 3;
            ASSERT_GE(Dot(face, m.normals[t[i]]), 0.0f) << "triangle " << i / 3;
        }
    }
}

TEST(Primitives, PlaneFacesUpAndCountsLimitAndSizesClamp) {
    const auto plane = MakePlaneMesh({4, 2}, 3);
    // Three segments a side make 4 x 4 vertices and 9 cells, each of two triangles or 6 indices.
    EXPECT_EQ(plane->vertices.size(), 16u);
    EXPECT_EQ(plane->indexCount(), 3u * 3u * 6u);
    const auto& t = plane->GetTriangles(0);
    for (size_t i = 0; i < t.size(); i += 3) {
        const Vector3 a = plane->vertices[t[i]];
        EXPECT_GT(Cross(plane->vertices[t[i + 1]] - a, plane->vertices[t[i + 2]] - a).y, 0.0f);
    }
    EXPECT_NEAR(plane->bounds().size().x, 4.0f, 1e-5f);
    EXPECT_NEAR(plane->bounds().size().z, 2.0f, 1e-5f);

    // Two segments would not make a solid; a million would not fit the game's budget.
    EXPECT_EQ(MakeCylinderMesh(0.5f, 1.0f, 2)->vertices.size(),
              MakeCylinderMesh(0.5f, 1.0f, 3)->vertices.size());
    EXPECT_EQ(MakeSphereMesh(0.5f, 1 << 20, 8)->vertices.size(),
              MakeSphereMesh(0.5f, 256, 8)->vertices.size());
    // A bad size draws nothing instead of turning the mesh inside out.
    const auto flat = MakeBoxMesh({-1, NAN, 2});
    EXPECT_TRUE(flat->Valid());
    EXPECT_EQ(flat->bounds().size().x, 0.0f);
}

}  // namespace
