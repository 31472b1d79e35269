#include "engine/render/UvCut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/math/SameBits.h"
#include "engine/render/FlatRuns.h"

namespace engine {

namespace {

struct Corner {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;     // as the mesh holds it
    Vector2 texel;  // as the material reads it
};

Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// t is within 0..1: the crossing of an edge whose ends lie on either side.
Corner Between(const Corner& a, const Corner& b, float t) {
    return {engine::Lerp(a.position, b.position, t), engine::Lerp(a.normal, b.normal, t),
            Lerp(a.uv, b.uv, t), Lerp(a.texel, b.texel, t)};
}

// A polygon of at most kMostCorners corners. One pass of Keep gives at most two corners per
// side it is given, so a triangle through the four cuts of a rectangle stays within 3 * 2^4,
// however rounding places the corners.
constexpr size_t kMostCorners = 48;
struct Piece {
    std::array<Corner, kMostCorners> corners;
    size_t size = 0;

    const Corner* begin() const { return corners.data(); }
    const Corner* end() const { return corners.data() + size; }
    bool empty() const { return size == 0; }
};

// Keeps the part of a convex polygon where side(texel) >= 0 (one pass of the classic
// polygon clipper); `side` is affine, so crossings interpolate exactly. Each corner's side is
// worked out once, for both of the sides it ends.
template <typename Side>
void Keep(const Piece& in, Piece& out, Side side) {
    out.size = 0;
    const size_t n = in.size;
    if (n == 0)
        return;
    float da = side(in.corners[0].texel);
    for (size_t i = 0; i < n; ++i) {
        const Corner& a = in.corners[i];
        const Corner& b = in.corners[i + 1 == n ? 0 : i + 1];
        const float db = side(b.texel);
        if (da >= 0.0f)
            out.corners[out.size++] = a;
        if ((da >= 0.0f) != (db >= 0.0f))
            out.corners[out.size++] = Between(a, b, da / (da - db));
        da = db;
    }
}

}  // namespace

std::shared_ptr<Mesh> CutByUv(const Mesh& source, int subMesh, const std::vector<UvRect>& rects,
                              Vector2 uvScale, Vector2 uvOffset, float lift) {
    auto mesh = std::make_shared<Mesh>(source.name() + " cut");
    const size_t count = source.vertices.size();
    // Cut from whole flat runs, not from each of their triangles: the pieces come out as few
    // and as large as the renderer draws the surface beneath them.
    const std::vector<uint32_t> triangles =
        JoinFlatRuns(source, source.GetTriangles(subMesh), kLongestDrawnRun);
    if (source.uv.size() != count || source.normals.size() != count || !IsFinite(uvScale) ||
        !IsFinite(uvOffset) || !std::isfinite(lift)) {
        mesh->SetTriangles({}, 0);
        mesh->RecalculateBounds();
        return mesh;
    }
    constexpr float kMostCuts = 4096.0f;
    std::vector<uint32_t> indices;
    Piece polygon, scratch;
    const auto corner = [&](uint32_t i) {
        const Vector2 uv = source.uv[i];
        return Corner{source.vertices[i],
                      source.normals[i],
                      uv,
                      {uv.x * uvScale.x + uvOffset.x, uv.y * uvScale.y + uvOffset.y}};
    };
    // The last normal made unit and what it gave: the corners of a flat run share theirs.
    Vector3 lastNormal{}, lastUp = Vector3::Up();
    const auto emit = [&](const Piece& piece) {
        if (piece.size < 3)
            return;
        const auto first = static_cast<uint32_t>(mesh->vertices.size());
        for (const Corner& c : piece) {
            if (!SameBits(c.normal, lastNormal)) {
                const float length = Length(c.normal);
                lastNormal = c.normal;
                lastUp = length > 1e-6f ? c.normal / length : Vector3::Up();
            }
            mesh->vertices.push_back(c.position + lastUp * lift);
            mesh->normals.push_back(lastUp);
            mesh->uv.push_back(c.uv);
        }
        for (uint32_t k = 1; k + 1 < piece.size; ++k)
            indices.insert(indices.end(), {first, first + k, first + k + 1});
    };
    // A rectangle's band across u is cut once, and each of its periods along v from that.
    Piece band;
    float bandLo = 0.0f, bandHi = 0.0f;
    const auto cutAcross = [&](const Piece& triangle, const UvRect& r) {
        Keep(triangle, scratch, [&](Vector2 t) { return t.x - r.uLo; });
        Keep(scratch, band, [&](Vector2 t) { return r.uHi - t.x; });
        if (band.empty())
            return;
        bandLo = bandHi = band.corners[0].texel.y;
        for (const Corner& c : band) {
            bandLo = std::min(bandLo, c.texel.y);
            bandHi = std::max(bandHi, c.texel.y);
        }
    };
    const auto cutAlong = [&](float vLo, float vHi) {
        // A period the band lies wholly below, or wholly above, keeps nothing of it: the same
        // tests the two passes make of each corner, made of the lowest and the highest.
        if (band.empty() || bandHi - vLo < 0.0f || (bandLo - vLo >= 0.0f && vHi - bandLo < 0.0f))
            return;
        Keep(band, polygon, [&](Vector2 t) { return t.y - vLo; });
        Keep(polygon, scratch, [&](Vector2 t) { return vHi - t.y; });
        emit(scratch);
    };

    Piece triangle;
    triangle.size = 3;
    const std::array<Corner, kMostCorners>& tc = triangle.corners;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        bool usable = true;
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t i = triangles[t + k];
            usable = usable && i < count && IsFinite(source.vertices[i]) &&
                     IsFinite(source.normals[i]) && IsFinite(source.uv[i]);
            if (usable)
                triangle.corners[k] = corner(i);
        }
        if (!usable || !IsFinite(tc[0].texel) || !IsFinite(tc[1].texel) || !IsFinite(tc[2].texel))
            continue;
        const float vMin = std::min({tc[0].texel.y, tc[1].texel.y, tc[2].texel.y});
        const float vMax = std::max({tc[0].texel.y, tc[1].texel.y, tc[2].texel.y});
        for (const UvRect& r : rects) {
            if (!(r.uLo < r.uHi) || !(r.vLo < r.vHi))
                continue;
            if (!r.repeatV) {
                cutAcross(triangle, r);
                cutAlong(r.vLo, r.vHi);
                continue;
            }
            // The periods whose copy of the rectangle can reach the triangle.
            const float first = std::floor(vMin - r.vHi);
            const float last = std::ceil(vMax - r.vLo);
            if (!(last - first <= kMostCuts))
                continue;
            const int periods = static_cast<int>(last - first);
            cutAcross(triangle, r);
            for (int j = 0; j <= periods; ++j) {
                const float k = first + static_cast<float>(j);
                cutAlong(k + r.vLo, k + r.vHi);
            }
        }
    }
    mesh->SetTriangles(std::move(indices), 0);
    mesh->RecalculateBounds();
    return mesh;
}

namespace {

// The coordinates are the whole of a vector: a byte compare sees nothing else.
static_assert(sizeof(Vector3) == 3 * sizeof(float) && sizeof(Vector2) == 2 * sizeof(float));

using engine::SameBits;

template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameBits(const UvRect& a, const UvRect& b) {
    return SameBits(a.uLo, b.uLo) && SameBits(a.uHi, b.uHi) && SameBits(a.vLo, b.vLo) &&
           SameBits(a.vHi, b.vHi) && a.repeatV == b.repeatV;
}

}  // namespace

bool UvCutCache::Holds(const Mesh& source, int subMesh, const std::vector<UvRect>& rects,
                       Vector2 uvScale, Vector2 uvOffset, float lift) const {
    if (cut_ == nullptr || subMesh != subMesh_ || !SameBits(uvScale, uvScale_) ||
        !SameBits(uvOffset, uvOffset_) || !SameBits(lift, lift_) || rects.size() != rects_.size())
        return false;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (!SameBits(rects[i], rects_[i]))
            return false;
    }
    return source.name() == from_.name() && SameBits(source.vertices, from_.vertices) &&
           SameBits(source.normals, from_.normals) && SameBits(source.uv, from_.uv) &&
           source.GetTriangles(subMesh) == from_.GetTriangles(subMesh);
}

SharedMesh UvCutCache::Cut(const Mesh& source, int subMesh, const std::vector<UvRect>& rects,
                           Vector2 uvScale, Vector2 uvOffset, float lift) {
    if (Holds(source, subMesh, rects, uvScale, uvOffset, lift))
        return cut_;
    cut_ = CutByUv(source, subMesh, rects, uvScale, uvOffset, lift);
    // Only what the cut reads is kept.
    from_ = Mesh(source.name());
    from_.vertices = source.vertices;
    from_.normals = source.normals;
    from_.uv = source.uv;
    from_.SetTriangles(source.GetTriangles(subMesh), subMesh);
    subMesh_ = subMesh;
    rects_ = rects;
    uvScale_ = uvScale;
    uvOffset_ = uvOffset;
    lift_ = lift;
    return cut_;
}

}  // namespace engine
