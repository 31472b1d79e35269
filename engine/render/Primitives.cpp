/*
 * Generates simple solids by feeding vertices and triangles through one Builder, which fixes
 * winding, drops empty triangles and finally hands over a mesh with its bounds computed. Each
 * generator first clamps its counts and sizes, then adds vertices before the triangles that index
 * them. Vertices are repeated wherever a normal or texture coordinate has to differ at one
 * position: at box edges, cap rims and the seam where a round surface closes.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Three segments is the fewest that enclose an area; the clamp also keeps the divisions by the
// segment count away from zero.
int Around(int segments) {
    return std::clamp(segments, 3, 256);
}
int Up(int rings) {
    return std::clamp(rings, 1, 128);
}
// Infinity and NaN become 0 as well, so a bad size gives a collapsed solid instead of non-finite
// vertices.
float NonNegative(float v) {
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

// Collects one mesh with a single sub-mesh. Finish moves the mesh out, so a Builder is used for
// one solid and not touched afterwards.
class Builder {
  public:
    explicit Builder(std::string name) : mesh_(std::make_shared<Mesh>(std::move(name))) {}

    // Appends to the three arrays together, which keeps normals and texture coordinates at one per
    // vertex; the returned index is what Triangle and Quad take.
    uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        mesh_->vertices.push_back(p);
        mesh_->normals.push_back(n);
        mesh_->uv.push_back(uv);
        return static_cast<uint32_t>(mesh_->vertices.size() - 1);
    }

    // Turns the triangle to face the way its normals point, so no generator below has to get
    // the winding right by hand; degenerate triangles (at the poles) are dropped.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = mesh_->vertices;
        const auto& n = mesh_->normals;
        const Vector3 face = Cross(v[b] - v[a], v[c] - v[a]);
        // The cross product's length is twice the triangle's area, and the limit is on its square,
        // so lengths up to about 1e-7 are dropped. A right triangle with legs of 0.0003 gives 9e-8
        // and disappears too, which matters for very small solids. Its vertices stay in the mesh.
        if (LengthSquared(face) <= 1e-14f)
            return;
        // Summing the three normals gives the side the triangle should face; swapping two corners
        // reverses its winding.
        if (Dot(face, n[a] + n[b] + n[c]) < 0.0f)
            std::swap(b, c);
        tris_.insert(tris_.end(), {a, b, c});
    }
    // Corners must run around the outline, in either direction, because the split is along the a-c
    // diagonal.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    std::shared_ptr<Mesh> Finish() {
        mesh_->SetTriangles(std::move(tris_), 0);
        mesh_->RecalculateBounds();
        // A member is not moved implicitly on return, so the move is spelled out; it leaves the
        // Builder without a mesh.
        return std::move(mesh_);
    }

  private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<uint32_t> tris_;
};

Vector3 Ring(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// Builds a fan around a centre vertex. The rim gets its own vertices because its normals point
// straight up or down, unlike those of the side wall at the same positions.
void AddCap(Builder& b, float radius, float y, int segments, bool top) {
    const Vector3 n = top ? Vector3::Up() : Vector3::Down();
    const uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    std::vector<uint32_t> rim;
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        rim.push_back(b.Vertex(Ring(a, radius, y), n,
                               {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}));
    }
    for (int s = 0; s < segments; ++s)
        b.Triangle(centre, rim[static_cast<size_t>(s)], rim[static_cast<size_t>(s) + 1]);
}

// Latitude rings from the south pole up; the upper half is lifted by `lift`, the lower half
// lowered by it, which turns a sphere into a capsule.
std::shared_ptr<Mesh> Rounded(std::string name, float radius, float lift, int segments,
                              int halfRings) {
    Builder b(std::move(name));
    const float total = 2.0f * (radius + lift);
    std::vector<uint32_t> previous;
    std::vector<uint32_t> current;
    for (int half = 0; half < 2; ++half) {
        for (int r = 0; r <= halfRings; ++r) {
            // Latitude runs from -90 degrees to 0 in the first half and from 0 to 90 in the
            // second. With halfRings 4, half 0 and r 2 give 2 / 4 - 1 = -0.5, which is -45
            // degrees.
            const float lat =
                kPi * 0.5f *
                (static_cast<float>(half * halfRings + r) / static_cast<float>(halfRings) - 1.0f);
            const float shift = half == 0 ? -lift : lift;
            current.clear();
            // The last column repeats the first position with u = 1; sharing vertex 0 would
            // squeeze the whole texture backwards into the last segment.
            for (int s = 0; s <= segments; ++s) {
                const float lon = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
                const Vector3 n{std::cos(lat) * std::cos(lon), std::sin(lat),
                                std::cos(lat) * std::sin(lon)};
                const Vector3 p = n * radius + Vector3{0, shift, 0};
                // v follows height, not latitude, so the straight part gets its share: radius 0.5
                // and lift 0.5 put the two equator rings at 0.25 and 0.75. A solid of zero height
                // takes 0.5 to avoid dividing by zero.
                const float v = total > 0.0f ? (p.y + radius + lift) / total : 0.5f;
                current.push_back(
                    b.Vertex(p, n, {static_cast<float>(s) / static_cast<float>(segments), v}));
            }
            // The equator ring appears in both halves; the band between the two copies is
            // the capsule's straight part (empty for a sphere, and dropped as degenerate).
            if (!previous.empty()) {
                for (size_t s = 0; s < static_cast<size_t>(segments); ++s)
                    b.Quad(previous[s], previous[s + 1], current[s + 1], current[s]);
            }
            // The finished ring becomes the lower edge of the next band, and the old one's storage
            // is reused after the clear.
            std::swap(previous, current);
        }
    }
    return b.Finish();
}

}  // namespace

std::shared_ptr<Mesh> MakeBoxMesh(Vector3 size) {
    const Vector3 h{NonNegative(size.x) * 0.5f, NonNegative(size.y) * 0.5f,
                    NonNegative(size.z) * 0.5f};
    Builder b("Box");
    // Each face from its normal and two in-face axes (u, v).
    struct Face {
        Vector3 n, u, v;
    };
    const Face faces[] = {
        {Vector3::Up(), Vector3::Right(), Vector3::Forward()},
        {Vector3::Down(), Vector3::Right(), Vector3::Back()},
        {Vector3::Right(), Vector3::Forward(), Vector3::Up()},
        {Vector3::Left(), Vector3::Back(), Vector3::Up()},
        {Vector3::Forward(), Vector3::Left(), Vector3::Up()},
        {Vector3::Back(), Vector3::Right(), Vector3::Up()},
    };
    for (const Face& f : faces) {
        // Scaling by the half-sizes moves the face centre out along its normal and stretches the
        // two axes: for size (2, 4, 6) the top face is centred at (0, 2, 0) and reaches 1 along x
        // and 3 along z. Each face has four vertices of its own, so the edges stay sharp.
        const Vector3 c = Scale(f.n, h);
        const Vector3 du = Scale(f.u, h);
        const Vector3 dv = Scale(f.v, h);
        const uint32_t a = b.Vertex(c - du - dv, f.n, {0, 0});
        const uint32_t b1 = b.Vertex(c + du - dv, f.n, {1, 0});
        const uint32_t c1 = b.Vertex(c + du + dv, f.n, {1, 1});
        const uint32_t d = b.Vertex(c - du + dv, f.n, {0, 1});
        b.Quad(a, b1, c1, d);
    }
    return b.Finish();
}

std::shared_ptr<Mesh> MakePlaneMesh(Vector2 size, int cells) {
    const int n = Up(cells);
    const float w = NonNegative(size.x);
    const float d = NonNegative(size.y);
    Builder b("Plane");
    for (int z = 0; z <= n; ++z) {
        for (int x = 0; x <= n; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(n);
            const float v = static_cast<float>(z) / static_cast<float>(n);
            b.Vertex({(u - 0.5f) * w, 0, (v - 0.5f) * d}, Vector3::Up(), {u, v});
        }
    }
    // Must match the order in which the loops above add vertices, x fastest. Two cells give rows
    // of 3, so at(1, 2) is 2 * 3 + 1 = 7.
    const auto at = [n](int x, int z) { return static_cast<uint32_t>(z * (n + 1) + x); };
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x)
            b.Quad(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
    }
    return b.Finish();
}

std::shared_ptr<Mesh> MakeCylinderMesh(float radius, float height, int segments) {
    const int n = Around(segments);
    const float r = NonNegative(radius);
    const float h = NonNegative(height) * 0.5f;
    Builder b("Cylinder");
    std::vector<uint32_t> bottom;
    std::vector<uint32_t> top;
    // One column more than there are segments, so the seam has both u = 0 and u = 1. The normals
    // are horizontal unit vectors and stay valid even when the radius is 0.
    for (int s = 0; s <= n; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(n);
        const Vector3 normal = Ring(a, 1.0f, 0.0f);
        const float u = static_cast<float>(s) / static_cast<float>(n);
        bottom.push_back(b.Vertex(Ring(a, r, -h), normal, {u, 0}));
        top.push_back(b.Vertex(Ring(a, r, h), normal, {u, 1}));
    }
    for (size_t s = 0; s < static_cast<size_t>(n); ++s)
        b.Quad(bottom[s], bottom[s + 1], top[s + 1], top[s]);
    AddCap(b, r, h, n, true);
    AddCap(b, r, -h, n, false);
    return b.Finish();
}

std::shared_ptr<Mesh> MakeConeMesh(float radius, float height, int segments) {
    const int n = Around(segments);
    const float r = NonNegative(radius);
    const float h = NonNegative(height);
    Builder b("Cone");
    for (int s = 0; s < n; ++s) {
        const float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(n);
        const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(n);
        const float am = (a0 + a1) * 0.5f;
        // The slope's normal leans up by the cone's steepness.
        const auto slope = [&](float a) { return Normalize(Ring(a, h, r)); };
        // Each segment has its own tip vertex, since the normal and u at the tip differ from one
        // segment to the next. Base vertices of neighbouring segments get matching normals, which
        // keeps the shading smooth around the side.
        const float u0 = static_cast<float>(s) / static_cast<float>(n);
        const float u1 = static_cast<float>(s + 1) / static_cast<float>(n);
        const uint32_t p0 = b.Vertex(Ring(a0, r, -h * 0.5f), slope(a0), {u0, 0});
        const uint32_t p1 = b.Vertex(Ring(a1, r, -h * 0.5f), slope(a1), {u1, 0});
        const uint32_t tip = b.Vertex({0, h * 0.5f, 0}, slope(am), {(u0 + u1) * 0.5f, 1});
        b.Triangle(p0, p1, tip);
    }
    AddCap(b, r, -h * 0.5f, n, false);
    return b.Finish();
}

std::shared_ptr<Mesh> MakeSphereMesh(float radius, int segments, int rings) {
    // Rings count latitude bands over the whole sphere; each half gets at least one.
    return Rounded("Sphere", NonNegative(radius), 0.0f, Around(segments),
                   std::max(Up(rings) / 2, 1));
}

std::shared_ptr<Mesh> MakeCapsuleMesh(float radius, float height, int segments, int capRings) {
    const float r = NonNegative(radius);
    // Lift is half the straight part's length: radius 0.5 and height 2 give 0.5. A height below
    // twice the radius gives 0, and the result is a plain sphere.
    const float lift = std::max(NonNegative(height) * 0.5f - r, 0.0f);
    return Rounded("Capsule", r, lift, Around(segments), Up(capRings));
}

}  // namespace engine
