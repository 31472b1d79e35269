/*
 * Checks the mesh that a road section builds around its points: vertex layout, triangle order,
 * facing, and when it is made. Each road point gives a ring of eight vertices, and consecutive
 * rings are joined by triangles, with the top in submesh 0 and the walls in submesh 1. Init works
 * out the normals at once, while the mesh is made when the holder is first asked for it. The last
 * tests check that sections sharing one Build get the same road as a section building alone,
 * whatever was built in between.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/math/MathTestHelpers.h"
#include "game/road/RoadFixture.h"

namespace {

using engine::Near;
using engine::Vector2;
using engine::Vector3;
using roadtest::Section;

TEST(RoadMesh, StraightRoadAsTabled) {
    Section s({{0, 0, 0}, {0, 0, 10}});
    s.path->SetThickness(5.0f);
    s.path->Init();
    const engine::Mesh& mesh = s.mesh();

    EXPECT_EQ(mesh.name(), "Mesh1");
    // 21 points * 8 vertices = 168, and 4 more for the cap at the start make 172.
    ASSERT_EQ(mesh.vertices.size(), 172u);
    ASSERT_EQ(mesh.normals.size(), 172u);
    ASSERT_EQ(mesh.uv.size(), 172u);
    ASSERT_EQ(mesh.subMeshCount(), 3);
    const auto& top = mesh.GetTriangles(0);
    const auto& walls = mesh.GetTriangles(1);
    // 20 gaps between rings * 6 indices = 120, plus 6 for the cap.
    ASSERT_EQ(top.size(), 126u);
    // 20 gaps * 12 indices for the two walls = 240, plus 6 trailing zeros.
    ASSERT_EQ(walls.size(), 246u);
    // Six zeros are two triangles with all corners on vertex 0, which have no area and draw
    // nothing.
    EXPECT_EQ(mesh.GetTriangles(2), std::vector<uint32_t>(6, 0));
    EXPECT_TRUE(mesh.Valid());

    // The last four positions repeat the first four. The top and the walls need different normals
    // at the same corner, so each corner is stored twice: 0 to 3 face up or down, 4 to 7 face
    // sideways.
    const Vector3 positions[8] = {{-3, 0, 0}, {3, 0, 0}, {-3, -5, 0}, {3, -5, 0},
                                  {-3, 0, 0}, {3, 0, 0}, {-3, -5, 0}, {3, -5, 0}};
    const Vector3 normals[8] = {{0, 1, 0},  {0, 1, 0}, {0, -1, 0}, {0, -1, 0},
                                {-1, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_TRUE(Near(mesh.vertices[k], positions[k])) << k;
        EXPECT_TRUE(Near(mesh.normals[k], normals[k])) << k;
    }
    // The second texture coordinate is the point's index divided by the number of points, so the
    // last ring stops at 20/21 and does not reach 1.
    EXPECT_EQ(mesh.uv[8], (Vector2{0, 1.0f / 21.0f}));
    EXPECT_EQ(mesh.uv[9], (Vector2{1, 1.0f / 21.0f}));
    EXPECT_EQ(mesh.uv[20 * 8], (Vector2{0, 20.0f / 21.0f}));

    // Ring i starts at vertex 8 * i, so 0, 1 and 8, 9 are the top edges of the first two rings,
    // and the second six indices are the first six moved on by 8.
    const std::vector<uint32_t> firstTwelve{0, 8, 1, 1, 8, 9, 8, 16, 9, 9, 16, 17};
    EXPECT_EQ(std::vector<uint32_t>(top.begin(), top.begin() + 12), firstTwelve);
    EXPECT_EQ(std::vector<uint32_t>(top.end() - 6, top.end()),
              (std::vector<uint32_t>{168, 169, 170, 169, 171, 170}));
    // The walls use only the sideways copies, 4 to 7 and 12 to 15, so that they are not lit with
    // the normals of the top.
    const std::vector<uint32_t> firstWalls{4, 6, 14, 12, 4, 14, 5, 15, 7, 13, 15, 5};
    EXPECT_EQ(std::vector<uint32_t>(walls.begin(), walls.begin() + 12), firstWalls);
    EXPECT_EQ(std::vector<uint32_t>(walls.end() - 6, walls.end()), std::vector<uint32_t>(6, 0));
    // The cap has its own copies of the first ring's four corners, since its normal points along
    // the road.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(mesh.vertices[168 + k], mesh.vertices[k]) << k;
        EXPECT_TRUE(Near(mesh.normals[168 + k], {0, 0, 1})) << k;
        EXPECT_EQ(mesh.uv[168 + k], Vector2{}) << k;
    }

    ASSERT_EQ(s.path->Normals().size(), 21u);
    for (Vector3 n : s.path->Normals())
        EXPECT_TRUE(Near(n, {0, 1, 0}));
    EXPECT_TRUE(Near(mesh.bounds().min(), {-3, -5, 0}));
    EXPECT_TRUE(Near(mesh.bounds().max(), {3, 0, 10}));
}

// (B - A) x (C - A) of every drawn triangle faces the side it is seen from: up (along the
// surface normal) on top, outwards on the walls, back against travel at the cap. The turns are
// wider than the road: where a corner is tighter than the half-width the inner edge folds back.
TEST(RoadMesh, WindingFacesTheViewerOnTurnsAndSlopes) {
    const std::vector<Vector3> roads[] = {
        {{0, 0, 0}, {0, 0, 40}, {40, 0, 40}},
        {{0, 0, 0}, {0, 0, 30}, {-20, 5, 60}, {-20, 5, 100}},
        {{0, 0, 0}, {0, 3, 4}},
    };
    // Between them the roads turn right, turn left while climbing, and climb without a turn.
    for (const auto& points : roads) {
        Section s(points);
        s.path->Init();
        const engine::Mesh& mesh = s.mesh();
        // A failed ASSERT leaves only this lambda, so the walls and the cap are still checked
        // after a failure on the top.
        const auto faces = [&](const std::vector<uint32_t>& indices, size_t end) {
            for (size_t k = 0; k + 2 < end; k += 3) {
                const Vector3 a = mesh.vertices[indices[k]];
                const Vector3 b = mesh.vertices[indices[k + 1]];
                const Vector3 c = mesh.vertices[indices[k + 2]];
                const Vector3 seen = engine::Cross(b - a, c - a);
                ASSERT_GT(engine::Dot(seen, mesh.normals[indices[k]]), 0.0f) << k;
            }
        };
        const auto& top = mesh.GetTriangles(0);
        const auto& walls = mesh.GetTriangles(1);
        // The last six indices are left out: on top they are the cap, tested separately below, and
        // on the walls they are zeros whose cross product is zero.
        faces(top, top.size() - 6);
        faces(walls, walls.size() - 6);
        // On a straight road along +z the cap's first triangle gives (6, 0, 0) x (0, -5, 0) = (0,
        // 0, -30), against its stored normal (0, 0, 1), so this dot product is negative where the
        // others are positive.
        const Vector3 capSeen =
            engine::Cross(mesh.vertices[top[top.size() - 5]] - mesh.vertices[top[top.size() - 6]],
                          mesh.vertices[top[top.size() - 4]] - mesh.vertices[top[top.size() - 6]]);
        EXPECT_LT(engine::Dot(capSeen, mesh.normals[top.back()]), 0.0f);
    }
}

TEST(RoadMesh, TheSurfaceStaysLevelSidewaysAndTurnsWithTheRoad) {
    Section s({{0, 0, 0}, {0, 0, 6}, {-4, 2, 12}, {-4, 2, 20}});
    s.path->Init();
    const auto& p = s.path->EvenlyPoints();
    const engine::Mesh& mesh = s.mesh();
    // The first and last points are skipped because the checks need a neighbour on both sides.
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        const Vector3 across = mesh.vertices[8 * i + 1] - mesh.vertices[8 * i];
        EXPECT_NEAR(across.y, 0.0f, 1e-5f) << i;
        EXPECT_NEAR(engine::Length(across), 6.0f, 1e-4f) << i;
        // At right angles to the way from the previous point to the next one.
        EXPECT_NEAR(engine::Dot(across, p[i + 1] - p[i - 1]), 0.0f, 1e-4f) << i;
        // The two top edges add up to twice the road point, so the point is the middle of the 6
        // unit width.
        EXPECT_TRUE(Near(mesh.vertices[8 * i] + mesh.vertices[8 * i + 1], 2.0f * p[i], 1e-4f)) << i;
        // The walls stand at right angles to the surface, thickness deep.
        const Vector3 down = mesh.vertices[8 * i + 2] - mesh.vertices[8 * i];
        EXPECT_TRUE(Near(down, -5.0f * s.path->Normals()[i], 1e-4f)) << i;
        EXPECT_NEAR(engine::Dot(s.path->Normals()[i], p[i + 1] - p[i - 1]), 0.0f, 1e-4f) << i;
    }
}

TEST(RoadMesh, RebuildingGivesTheSameMeshAndNormals) {
    Section s({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    s.path->Init();
    const engine::SharedMesh first = s.holder->drawnMesh();
    // Taken by value, so that the rebuild cannot change what it is compared with.
    const std::vector<Vector3> normals = s.path->Normals();
    s.path->CreateRoad();
    const engine::SharedMesh again = s.holder->drawnMesh();
    // A rebuild must hand out a new mesh object; with the same one, the comparisons below would
    // compare the mesh with itself.
    ASSERT_NE(again, first);
    EXPECT_EQ(again->vertices, first->vertices);
    EXPECT_EQ(again->normals, first->normals);
    EXPECT_EQ(again->uv, first->uv);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(again->GetTriangles(i), first->GetTriangles(i));
    EXPECT_EQ(s.path->Normals(), normals);
}

TEST(RoadMesh, WithoutAMeshHolderTheRoadStillGetsItsNormals) {
    // With false the section has no holder, so mesh() must not be called on it.
    Section s({{0, 0, 0}, {0, 0, 10}}, false);
    s.path->Init();
    ASSERT_EQ(s.path->Normals().size(), 21u);
    EXPECT_EQ(s.path->Normals()[3], (Vector3{0, 1, 0}));

    // A holder added later is found by the next build.
    auto& holder = s.object->AddComponent<engine::MeshRenderer>();
    s.path->CreateRoad();
    ASSERT_NE(holder.drawnMesh(), nullptr);
    EXPECT_EQ(holder.drawnMesh()->vertices.size(), 172u);
}

// A run without a screen never draws, so the mesh waits for its first draw while the normals
// are there at once. Drawn later, it is the road as it was built, even after the section (or
// another one sharing its builds) has been built from other points.
TEST(RoadMesh, TheMeshIsMadeWhenFirstDrawnFromTheRoadAsBuilt) {
    const std::vector<Vector3> corner{{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    const std::vector<Vector3> bend{{0, 0, 0}, {0, 0, 6}, {-4, 2, 12}, {-4, 2, 20}};
    Section alone(corner);
    alone.path->Init();

    auto shared = std::make_shared<RoadCreator::GroupPath::Build>();
    Section first(corner);
    first.path->ShareBuilds(shared);
    first.path->Init();
    // The holder has no mesh yet but already reports that it should draw; a caller that tests the
    // mesh field alone would skip this road.
    EXPECT_EQ(first.holder->mesh, nullptr);
    EXPECT_TRUE(first.holder->ShouldDraw());
    EXPECT_EQ(first.path->Normals(), alone.path->Normals());
    Section other(bend);
    other.path->ShareBuilds(shared);
    // The shared build now holds the bend, before the first section's mesh has been asked for.
    other.path->Init();
    Section moved(corner);
    moved.path->Init();
    // Only the points are spaced anew and CreateRoad is not called, so the road to draw is still
    // the corner from Init.
    moved.path->points = bend;
    moved.path->CalculateEvenlySpacedPoints();

    for (const Section* s : {&first, &moved}) {
        EXPECT_EQ(s->mesh().vertices, alone.mesh().vertices);
        EXPECT_EQ(s->mesh().normals, alone.mesh().normals);
        EXPECT_EQ(s->mesh().GetTriangles(0), alone.mesh().GetTriangles(0));
    }
    // Shows that the bend really gives other vertices, so the equalities above are not met by
    // chance.
    EXPECT_NE(other.mesh().vertices, alone.mesh().vertices);
}

TEST(RoadMesh, SectionsSharingTheirBuildsBuildWhatTheyWouldAlone) {
    const std::vector<Vector3> corner{{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    const std::vector<Vector3> bend{{0, 0, 0}, {0, 0, 6}, {-4, 2, 12}, {-4, 2, 20}};
    auto shared = std::make_shared<RoadCreator::GroupPath::Build>();
    // In turn: a first build, the same points again (reused), other points (built anew), and
    // the first points after those.
    for (const auto* points : {&corner, &corner, &bend, &corner}) {
        Section alone(*points);
        alone.path->Init();
        Section sharing(*points);
        // The shared build has to be set before Init, which is the call that uses it.
        sharing.path->ShareBuilds(shared);
        sharing.path->Init();
        // All comparisons are exact: reusing a build must give the same values as working them out
        // again, down to the lookups.
        EXPECT_EQ(sharing.path->EvenlyPoints(), alone.path->EvenlyPoints());
        EXPECT_EQ(sharing.path->Tangents(), alone.path->Tangents());
        EXPECT_EQ(sharing.path->Normals(), alone.path->Normals());
        EXPECT_EQ(sharing.path->Length(), alone.path->Length());
        EXPECT_EQ(sharing.mesh().vertices, alone.mesh().vertices);
        EXPECT_EQ(sharing.mesh().normals, alone.mesh().normals);
        EXPECT_EQ(sharing.mesh().uv, alone.mesh().uv);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sharing.mesh().GetTriangles(i), alone.mesh().GetTriangles(i));
        EXPECT_EQ(sharing.path->OutDirection(), alone.path->OutDirection());
        EXPECT_EQ(sharing.path->GetPointAtTime(0.3f), alone.path->GetPointAtTime(0.3f));
    }
}

}  // namespace
