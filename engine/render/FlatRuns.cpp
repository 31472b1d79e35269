#include "engine/render/FlatRuns.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// How far a corner may stray from the run's plane and its affine values and still count as on
// them: well above the rounding of coordinates a few thousand units out, well below anything
// that shows (a ten-thousandth of a unit is a tenth of a pixel at arm's length).
constexpr float kOffPlane = 2e-4f;
constexpr float kOffNormal = 1e-4f;
constexpr float kOffUv = 4e-6f;

struct Corner {
    Vector3 p;
    Vector3 n;
    Vector2 uv;
};

// The corners of a quad in the winding of the triangles it came from.
using Quad = std::array<uint32_t, 4>;

struct Paired {
    Quad corners;
    // Where its two triangles start in the source.
    size_t first;
};

class Surface {
  public:
    explicit Surface(const Mesh& mesh)
        : mesh_(mesh),
          normals_(mesh.normals.size() == mesh.vertices.size()),
          uv_(mesh.uv.size() == mesh.vertices.size()) {}

    bool Usable(uint32_t i) const {
        return i < mesh_.vertices.size() && IsFinite(mesh_.vertices[i]) &&
               (!normals_ || IsFinite(mesh_.normals[i])) && (!uv_ || IsFinite(mesh_.uv[i]));
    }
    Corner At(uint32_t i) const {
        return {mesh_.vertices[i], normals_ ? mesh_.normals[i] : Vector3{},
                uv_ ? mesh_.uv[i] : Vector2{}};
    }

  private:
    const Mesh& mesh_;
    bool normals_;
    bool uv_;
};

// An affine map over a plane, from a corner and its two neighbours: every point of the plane
// is o + s (a - o) + t (b - o), and so are its normal and uv.
class Frame {
  public:
    Frame(const Corner& o, const Corner& a, const Corner& b)
        : o_(o), ea_(a.p - o.p), eb_(b.p - o.p), a_(a), b_(b) {
        aa_ = Dot(ea_, ea_);
        ab_ = Dot(ea_, eb_);
        bb_ = Dot(eb_, eb_);
        det_ = aa_ * bb_ - ab_ * ab_;
        face_ = Cross(ea_, eb_);
    }

    // Some area to span: not three corners in a line.
    bool Spans() const { return det_ > 1e-12f * (aa_ + bb_) * (aa_ + bb_) && det_ > 0.0f; }
    // The side a triangle's winding puts in front.
    Vector3 face() const { return face_; }

    bool Holds(const Corner& c) const {
        const Vector3 d = c.p - o_.p;
        const float da = Dot(ea_, d), db = Dot(eb_, d);
        const float s = (bb_ * da - ab_ * db) / det_;
        const float t = (aa_ * db - ab_ * da) / det_;
        const Vector3 off = d - ea_ * s - eb_ * t;
        if (Length(off) > kOffPlane)
            return false;
        const Vector3 n = o_.n + (a_.n - o_.n) * s + (b_.n - o_.n) * t;
        if (Length(n - c.n) > kOffNormal)
            return false;
        const Vector2 uv = o_.uv + (a_.uv - o_.uv) * s + (b_.uv - o_.uv) * t;
        const float scale = 1.0f + std::max(std::fabs(c.uv.x), std::fabs(c.uv.y));
        return std::fabs(uv.x - c.uv.x) <= kOffUv * scale &&
               std::fabs(uv.y - c.uv.y) <= kOffUv * scale;
    }

  private:
    Corner o_;
    Vector3 ea_, eb_;
    Corner a_, b_;
    float aa_ = 0, ab_ = 0, bb_ = 0, det_ = 0;
    Vector3 face_;
};

// Every corner turns the same way, seen from the front.
bool Convex(const std::array<Vector3, 4>& p, Vector3 face) {
    for (int i = 0; i < 4; ++i) {
        const Vector3 in = p[static_cast<size_t>(i)] - p[static_cast<size_t>((i + 3) % 4)];
        const Vector3 out = p[static_cast<size_t>((i + 1) % 4)] - p[static_cast<size_t>(i)];
        if (!(Dot(Cross(in, out), face) > 0.0f))
            return false;
    }
    return true;
}

// Whether `c` lies on the segment from `a` to `b`, strictly between its ends.
bool Between(Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 ab = b - a;
    const float t = Dot(c - a, ab) / Dot(ab, ab);
    return t > 0.0f && t < 1.0f && Length(a + ab * t - c) <= kOffPlane;
}

// Triangles (u, x, y) and (w, y, x) as the quad u, x, w, y, when it is flat, convex and one
// affine piece.
bool PairUp(const Surface& surface, const uint32_t* first, const uint32_t* second, Quad& quad) {
    for (int i = 0; i < 3; ++i) {
        const uint32_t u = first[i], x = first[(i + 1) % 3], y = first[(i + 2) % 3];
        for (int j = 0; j < 3; ++j) {
            if (second[(j + 1) % 3] != y || second[(j + 2) % 3] != x)
                continue;
            const uint32_t w = second[j];
            if (w == u || w == x || w == y || u == x || u == y || x == y)
                return false;
            const Corner cu = surface.At(u), cx = surface.At(x), cw = surface.At(w),
                         cy = surface.At(y);
            const Frame frame(cu, cx, cy);
            if (!frame.Spans() || !frame.Holds(cw) ||
                !Convex({cu.p, cx.p, cw.p, cy.p}, frame.face()))
                return false;
            quad = {u, x, w, y};
            return true;
        }
    }
    return false;
}

uint64_t EdgeKey(uint32_t a, uint32_t b) {
    return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

}  // namespace

std::vector<uint32_t> JoinFlatRuns(const Mesh& mesh, const std::vector<uint32_t>& triangles,
                                   float longest) {
    const Surface surface(mesh);
    const size_t count = triangles.size() / 3;
    // In the order of the triangles: a quad (its index), or a lone triangle (-1 - its index).
    std::vector<long> items;
    std::vector<Paired> paired;
    items.reserve(count);
    const auto usable = [&](size_t t) {
        return surface.Usable(triangles[3 * t]) && surface.Usable(triangles[3 * t + 1]) &&
               surface.Usable(triangles[3 * t + 2]);
    };
    for (size_t t = 0; t < count;) {
        Quad quad;
        if (t + 1 < count && usable(t) && usable(t + 1) &&
            PairUp(surface, &triangles[3 * t], &triangles[3 * t + 3], quad)) {
            items.push_back(static_cast<long>(paired.size()));
            paired.push_back({quad, 3 * t});
            t += 2;
        } else {
            items.push_back(-1 - static_cast<long>(t));
            t += 1;
        }
    }

    std::vector<Quad> quads(paired.size());
    for (size_t q = 0; q < paired.size(); ++q)
        quads[q] = paired[q].corners;
    // The quads on each edge, by edge and then in quad order; only an edge with exactly two is
    // crossed.
    struct Side {
        uint64_t edge;
        size_t quad;
    };
    std::vector<Side> sides;
    sides.reserve(quads.size() * 4);
    for (size_t q = 0; q < quads.size(); ++q) {
        for (int k = 0; k < 4; ++k) {
            sides.push_back({EdgeKey(quads[q][static_cast<size_t>(k)],
                                     quads[q][static_cast<size_t>((k + 1) % 4)]),
                             q});
        }
    }
    const auto byEdge = [](const Side& a, const Side& b) { return a.edge < b.edge; };
    std::stable_sort(sides.begin(), sides.end(), byEdge);
    const auto across = [&](size_t q, uint32_t a, uint32_t b) -> long {
        const uint64_t edge = EdgeKey(a, b);
        const auto it = std::lower_bound(sides.begin(), sides.end(), Side{edge, 0}, byEdge);
        if (it == sides.end() || it->edge != edge || it + 1 == sides.end() ||
            (it + 1)->edge != edge || (it + 2 != sides.end() && (it + 2)->edge == edge))
            return -1;
        return static_cast<long>(it->quad == q ? (it + 1)->quad : it->quad);
    };

    std::vector<bool> used(quads.size(), false);
    // Grows the run m0 m1 m2 m3 across its side m1 m2 for as long as the next quad fits.
    const auto grow = [&](Quad& m, size_t from, const Frame& frame) {
        for (;;) {
            const long next = across(from, m[1], m[2]);
            if (next < 0 || used[static_cast<size_t>(next)])
                return;
            const Quad& r = quads[static_cast<size_t>(next)];
            // r holds the side as m2 -> m1; what follows them are the run's new corners.
            int k = 0;
            while (k < 4 && !(r[static_cast<size_t>(k)] == m[2] &&
                              r[static_cast<size_t>((k + 1) % 4)] == m[1]))
                ++k;
            if (k == 4)
                return;
            const uint32_t r2 = r[static_cast<size_t>((k + 2) % 4)];
            const uint32_t r3 = r[static_cast<size_t>((k + 3) % 4)];
            const Corner c0 = surface.At(m[0]), c3 = surface.At(m[3]);
            const Corner n2 = surface.At(r2), n3 = surface.At(r3);
            if (!frame.Holds(n2) || !frame.Holds(n3) || !Between(c0.p, n2.p, surface.At(m[1]).p) ||
                !Between(n3.p, c3.p, surface.At(m[2]).p) || Distance(c0.p, n2.p) > longest ||
                Distance(c3.p, n3.p) > longest || !Convex({c0.p, n2.p, n3.p, c3.p}, frame.face()))
                return;
            used[static_cast<size_t>(next)] = true;
            m = {m[0], r2, r3, m[3]};
            from = static_cast<size_t>(next);
        }
    };

    std::vector<uint32_t> out;
    out.reserve(triangles.size());
    for (const long item : items) {
        if (item < 0) {
            const size_t t = static_cast<size_t>(-1 - item);
            out.insert(out.end(), triangles.begin() + static_cast<long>(3 * t),
                       triangles.begin() + static_cast<long>(3 * t + 3));
            continue;
        }
        const size_t q = static_cast<size_t>(item);
        if (used[q])
            continue;
        used[q] = true;
        const Quad& quad = quads[q];
        const Frame frame(surface.At(quad[0]), surface.At(quad[1]), surface.At(quad[3]));
        // Along whichever pair of opposite sides has a neighbour to join.
        Quad run = quad;
        for (int turn = 0; turn < 4 && run == quad; ++turn) {
            Quad turned;
            for (int k = 0; k < 4; ++k)
                turned[static_cast<size_t>(k)] = quad[static_cast<size_t>((k + turn) % 4)];
            const Quad before = turned;
            grow(turned, q, frame);
            if (turned != before)
                run = turned;
        }
        if (run == quad) {
            // Alone: the two triangles it came from, untouched.
            const auto from = triangles.begin() + static_cast<long>(paired[q].first);
            out.insert(out.end(), from, from + 6);
            continue;
        }
        out.insert(out.end(), {run[0], run[1], run[2], run[0], run[2], run[3]});
    }
    return out;
}

}  // namespace engine
