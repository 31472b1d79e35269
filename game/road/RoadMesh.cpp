// The road surface of a section: GroupPath::CreateRoad and GroupPath::CreateRoadMesh.

#include <array>
#include <cstdint>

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
}  // namespace

void GroupPath::CreateRoad() {
    // Without road points there is nothing to size a mesh by; the road stays as it was.
    if (!BuildPoints())
        return;
    if (meshHolder.get() == nullptr)
        meshHolder = GetComponent<engine::MeshRenderer>();
    // Built even without a holder: the normals it leaves behind are the road's up.
    std::shared_ptr<engine::Mesh> mesh;
    Build& last = *last_;
    if (reusedPoints_ && last.mesh && last.thickness == thickness) {
        // Still a mesh of its own, as every build hands over; copying is what is saved.
        mesh = std::make_shared<engine::Mesh>(*last.mesh);
        normals = last.normals;
    } else {
        mesh = CreateRoadMesh();
        last.mesh = mesh;
        last.thickness = thickness;
        last.normals = normals;
    }
    if (engine::MeshRenderer* holder = meshHolder.get())
        holder->mesh = std::move(mesh);
}

std::shared_ptr<engine::Mesh> GroupPath::CreateRoadMesh() {
    const Vector3 Y = Vector3::Up();
    const std::vector<Vector3>& p = evenlySpacedPoints;
    const size_t N = p.size();
    const float h = thickness;
    if (N == 0)
        return std::make_shared<engine::Mesh>("Mesh1");

    std::vector<Vector3> vertices(8 * N + 4);
    std::vector<Vector3> vertexNormals(8 * N + 4);
    std::vector<Vector2> uv(8 * N + 4);
    std::vector<uint32_t> top(6 * N);
    std::vector<uint32_t> walls(12 * N - 6);
    std::vector<uint32_t> nothing(6);
    normals.reserve(normals.size() + N);

    for (size_t i = 0; i < N; ++i) {
        Vector3 d;
        if (i + 1 < N)
            d += p[i + 1] - p[i];
        if (i > 0)
            d += p[i] - p[i - 1];
        d = engine::Normalize(d);
        const Vector3 s = engine::Normalize(engine::Cross(d, Y));
        const Vector3 n = -engine::Normalize(engine::Cross(d, s));
        normals.push_back(n);
        const Vector3 r = -s;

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
