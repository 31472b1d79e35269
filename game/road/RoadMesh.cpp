// The road surface of a section: GroupPath::CreateRoad and GroupPath::CreateRoadMesh.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "game/road/GroupPath.h"

namespace RoadCreator {

using engine::Vector2;
using engine::Vector3;

namespace {
// Triangles of one segment, as offsets from the first vertex of its block.
constexpr std::array<uint32_t, 6> kTopOffsets{0, 8, 1, 1, 8, 9};
constexpr std::array<uint32_t, 12> kWallOffsets{4, 6, 14, 12, 4, 14, 5, 15, 7, 13, 15, 5};
constexpr float kHalfWidth = game::LevelPart::kWidth;

// The road's frame at point i: `n` off the surface, `r` across it to the right of travel. The
// surface stays level sideways, turned only by the way from the previous point to the next.
struct Frame {
    Vector3 n;
    Vector3 r;
};
Frame FrameAt(const std::vector<Vector3>& p, size_t i) {
    const Vector3 Y = Vector3::Up();
    const size_t N = p.size();
    Vector3 d;
    if (i + 1 < N)
        d += p[i + 1] - p[i];
    if (i > 0)
        d += p[i] - p[i - 1];
    d = engine::Normalize(d);
    const Vector3 s = engine::Normalize(engine::Cross(d, Y));
    const Vector3 n = -engine::Normalize(engine::Cross(d, s));
    return {n, -s};
}

}  // namespace

void GroupPath::CreateRoad() {
    // Without road points there is nothing to size a mesh by; the road stays as it was.
    if (!BuildPoints())
        return;
    if (meshHolder.get() == nullptr)
        meshHolder = GetComponent<engine::MeshRenderer>();
    Build& last = *last_;
    // Worked out even without a holder: the normals are the road's up.
    if (reusedPoints_ && !last.normals.empty()) {
        normals = last.normals;
    } else {
        CreateNormals();
        last.normals = normals;
    }
    if (last.surface == nullptr || last.surface->thickness != thickness)
        last.surface = std::make_shared<Surface>(Surface{last.points, thickness, nullptr});
    // Only drawing reads the mesh, and a run without a screen never draws: it is made when
    // first drawn.
    if (engine::MeshRenderer* holder = meshHolder.get())
        holder->MakeMeshWhenDrawn(
            [surface = last.surface]() -> engine::SharedMesh { return surface->HandOver(); });
}

std::shared_ptr<engine::Mesh> GroupPath::Surface::HandOver() {
    if (mesh == nullptr) {
        mesh = CreateRoadMesh(*points, thickness);
        return mesh;
    }
    return std::make_shared<engine::Mesh>(*mesh);
}

void GroupPath::CreateNormals() {
    const size_t N = evenlySpacedPoints.size();
    normals.clear();
    normals.reserve(N);
    for (size_t i = 0; i < N; ++i)
        normals.push_back(FrameAt(evenlySpacedPoints, i).n);
}

std::shared_ptr<engine::Mesh> GroupPath::CreateRoadMesh(const std::vector<Vector3>& p, float h) {
    const size_t N = p.size();
    if (N == 0)
        return std::make_shared<engine::Mesh>("Mesh1");

    std::vector<Vector3> vertices(8 * N + 4);
    std::vector<Vector3> vertexNormals(8 * N + 4);
    std::vector<Vector2> uv(8 * N + 4);
    std::vector<uint32_t> top(6 * N);
    std::vector<uint32_t> walls(12 * N - 6);
    std::vector<uint32_t> nothing(6);

    for (size_t i = 0; i < N; ++i) {
        const auto [n, r] = FrameAt(p, i);
        const Vector3 a = p[i] - kHalfWidth * r;
        const Vector3 b = p[i] + kHalfWidth * r;
        const Vector3 aBelow = a - h * n;
        const Vector3 bBelow = b - h * n;
        const float v = static_cast<float>(i) / static_cast<float>(N);
        const size_t k = 8 * i;
        vertices[k + 0] = a;
        vertices[k + 1] = b;
        vertices[k + 2] = aBelow;
        vertices[k + 3] = bBelow;
        vertices[k + 4] = a;
        vertices[k + 5] = b;
        vertices[k + 6] = aBelow;
        vertices[k + 7] = bBelow;
        vertexNormals[k + 0] = n;
        vertexNormals[k + 1] = n;
        vertexNormals[k + 2] = -n;
        vertexNormals[k + 3] = -n;
        vertexNormals[k + 4] = -r;
        vertexNormals[k + 5] = r;
        vertexNormals[k + 6] = -r;
        vertexNormals[k + 7] = r;
        uv[k + 0] = {0, v};
        uv[k + 1] = {1, v};

        if (i + 1 < N) {
            const auto base = static_cast<uint32_t>(k);
            for (size_t j = 0; j < kTopOffsets.size(); ++j)
                top[6 * i + j] = base + kTopOffsets[j];
            for (size_t j = 0; j < kWallOffsets.size(); ++j)
                walls[12 * i + j] = base + kWallOffsets[j];
        }
    }

    // The cap closes the start of the road: the first cross-section again, facing along travel.
    const size_t cap = 8 * N;
    for (size_t k = 0; k < 4; ++k)
        vertices[cap + k] = vertices[k];
    const Vector3 c = engine::Normalize(vertices[8] - vertices[0]);
    for (size_t k = 0; k < 4; ++k)
        vertexNormals[cap + k] = c;
    const auto capBase = static_cast<uint32_t>(cap);
    const std::array<uint32_t, 6> capIndices{capBase,     capBase + 1, capBase + 2,
                                             capBase + 1, capBase + 3, capBase + 2};
    for (size_t j = 0; j < capIndices.size(); ++j)
        top[6 * N - 6 + j] = capIndices[j];

    auto mesh = std::make_shared<engine::Mesh>("Mesh1");
    mesh->vertices = std::move(vertices);
    mesh->uv = std::move(uv);
    mesh->normals = std::move(vertexNormals);
    mesh->SetSubMeshCount(3);
    mesh->SetTriangles(std::move(top), 0);
    mesh->SetTriangles(std::move(walls), 1);
    mesh->SetTriangles(std::move(nothing), 2);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace RoadCreator
