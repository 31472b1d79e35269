/*
 * Checks that JoinFlatRuns merges flat stretches of a strip into fewer triangles without changing
 * what is drawn. Each case builds a Strip, may spoil it in one place, joins its triangles and
 * compares the result with the source. At samples both index lists over a grid, so coverage,
 * height, normal and uv are compared by position and not by triangle. Both lists index the same
 * unchanged vertices, which is what makes that comparison possible.
 */
#include "engine/render/FlatRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

using namespace engine;

namespace {

// A strip laid as the road is: cross-sections half a unit apart along z, each a left corner
// (2i) and a right one (2i + 1) six apart, facing up, uv across and along; each quad the two
// triangles (left i, left i+1, right i) and (right i, left i+1, right i+1).
Mesh Strip(int quads) {
    // Needs at least one quad, since v divides by the count. There is one more cross-section than
    // quads, so 12 quads have 26 vertices and a length of 6.
    Mesh m("strip");
    for (int i = 0; i <= quads; ++i) {
        const float z = 0.5f * static_cast<float>(i);
        const float v = static_cast<float>(i) / static_cast<float>(quads);
        m.vertices.insert(m.vertices.end(), {{-3, 0, z}, {3, 0, z}});
        m.normals.insert(m.normals.end(), {Vector3::Up(), Vector3::Up()});
        m.uv.insert(m.uv.end(), {{0, v}, {1, v}});
    }
    std::vector<uint32_t> t;
    for (uint32_t k = 0; k < 2 * static_cast<uint32_t>(quads); k += 2)
        t.insert(t.end(), {k, k + 2, k + 1, k + 1, k + 2, k + 3});
    m.SetTriangles(std::move(t), 0);
    return m;
}

// What a point on the surface shows: its height and the values blended from the three corners.
struct Sample {
    float y;
    Vector3 normal;
    Vector2 uv;
};

// What the triangles show at (x, z) seen from above, interpolated as a rasteriser would; none
// outside them.
std::optional<Sample> At(const Mesh& m, const std::vector<uint32_t>& t, float x, float z) {
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        // Skipped before any vertex is read, as the cases include an index past the end on
        // purpose.
        if (std::max({t[i], t[i + 1], t[i + 2]}) >= m.vertices.size())
            continue;
        const Vector3 a = m.vertices[t[i]], b = m.vertices[t[i + 1]], c = m.vertices[t[i + 2]];
        if (!IsFinite(a) || !IsFinite(b) || !IsFinite(c))
            continue;
        // Twice the signed area seen from above. Near zero the triangle is edge-on or has
        // collapsed, and dividing by it would give useless weights.
        const float d = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        if (std::fabs(d) < 1e-9f)
            continue;
        // The weights of b and c; that of a is the rest, as the three add up to 1. Dividing by the
        // signed area makes them positive inside for either winding.
        const float wb = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / d;
        const float wc = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / d;
        const float wa = 1.0f - wb - wc;
        // A point on an edge counts as inside, and the first triangle in the list that holds the
        // point wins.
        if (wa < 0.0f || wb < 0.0f || wc < 0.0f)
            continue;
        const auto mix3 = [&](const std::vector<Vector3>& v) {
            return v[t[i]] * wa + v[t[i + 1]] * wb + v[t[i + 2]] * wc;
        };
        const Vector2 uv = m.uv[t[i]] * wa + m.uv[t[i + 1]] * wb + m.uv[t[i + 2]] * wc;
        return Sample{mix3(m.vertices).y, mix3(m.normals), uv};
    }
    return std::nullopt;
}

TEST(FlatRuns, JoinsWhatDrawsTheSameAndNothingElse) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int quads;
        std::function<void(Mesh&)> change;
        // The longest joined piece, in the strip's own units, where one quad is 0.5 long.
        float longest;
        // Triangles left; 0 where the count does not matter.
        size_t triangles;
    };
    // The index of cross-section i's left corner; its right corner is one more.
    const auto row = [](int i) { return static_cast<size_t>(2 * i); };
    const std::vector<Case> cases = {
        {"a straight run within the limit is one quad", 12, {}, 8.0f, 2},
        {"a longer run comes in pieces no longer than the limit", 40, {}, 8.0f, 6},
        {"a limit below one step joins nothing", 12, {}, 0.25f, 24},
        {"a bend joins nothing", 12,
         [&](Mesh& m) {
             // The sideways shift grows with the square of i, by 0.02, 0.06, 0.1 and so on, so no
             // two neighbouring quads lie in a straight line.
             for (int i = 0; i <= 12; ++i) {
                 m.vertices[row(i)].x += 0.02f * static_cast<float>(i * i);
                 m.vertices[row(i) + 1].x += 0.02f * static_cast<float>(i * i);
             }
         },
         8.0f, 24},
        {"a fold parts the runs on either side", 12,
         [&](Mesh& m) { m.vertices[row(6)].y = m.vertices[row(6) + 1].y = 0.5f; }, 8.0f, 8},
        {"uv that is not even along parts the runs", 12,
         [&](Mesh& m) { m.uv[row(6)].y = m.uv[row(6) + 1].y += 0.01f; }, 8.0f, 8},
        {"normals that turn part the runs", 12,
         [&](Mesh& m) {
             m.normals[row(6)] = m.normals[row(6) + 1] = Normalize({0.0f, 1.0f, 0.2f});
         },
         8.0f, 8},
        {"a corner that is not a number", 12, [&](Mesh& m) { m.vertices[row(6)].x = kNaN; }, 8.0f,
         0},
        {"an index past the end", 12,
         [&](Mesh& m) {
             std::vector<uint32_t> t = m.GetTriangles(0);
             // The first corner of triangle 10, which belongs to quad 5; with 26 vertices, 999 is
             // far past the end.
             t[3 * 10] = 999;
             m.SetTriangles(std::move(t), 0);
         },
         8.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh m = Strip(c.quads);
        if (c.change)
            c.change(m);
        // Taken after the change, which may have replaced the triangles. It refers into the mesh,
        // so the mesh must stay as it is from here on.
        const std::vector<uint32_t>& source = m.GetTriangles(0);
        const std::vector<uint32_t> joined = JoinFlatRuns(m, source, c.longest);
        // Stops the test if it fails, because the loops below read three indices at a time.
        ASSERT_EQ(joined.size() % 3, 0u);
        if (c.triangles > 0) {
            EXPECT_EQ(joined.size() / 3, c.triangles);
        }
        // A triangle that cannot be judged comes back whole.
        for (size_t i = 0; i < source.size(); i += 3) {
            const bool bad = std::any_of(
                source.begin() + i, source.begin() + i + 3,
                [&](uint32_t k) { return k >= m.vertices.size() || !IsFinite(m.vertices[k]); });
            if (!bad)
                continue;
            bool kept = false;
            for (size_t j = 0; j < joined.size(); j += 3)
                kept = kept ||
                       std::equal(joined.begin() + j, joined.begin() + j + 3, source.begin() + i);
            EXPECT_TRUE(kept) << "triangle " << i / 3;
        }
        // The same surface, facing the same way, with the same values everywhere on it.
        for (size_t j = 0; j < joined.size(); j += 3) {
            if (std::max({joined[j], joined[j + 1], joined[j + 2]}) >= m.vertices.size())
                continue;
            const Vector3 a = m.vertices[joined[j]], b = m.vertices[joined[j + 1]],
                          d = m.vertices[joined[j + 2]];
            if (IsFinite(a) && IsFinite(b) && IsFinite(d)) {
                // The first source triangle gives (0, 0, 0.5) x (6, 0, 0), with y = 0.5 * 6 = 3,
                // facing up. A flipped winding would make this negative.
                EXPECT_GT(Cross(b - a, d - a).y, 0.0f) << "triangle " << j / 3;
            }
        }
        const float length = 0.5f * static_cast<float>(c.quads);
        // Four samples per quad along z and 24 across, plus a ring just outside the straight
        // strip. The offsets 0.37 and 0.61 keep samples off the cross-sections, where rounding
        // could decide which triangle is hit.
        for (int ix = -1; ix <= 24; ++ix) {
            for (int iz = -1; iz <= 4 * c.quads; ++iz) {
                const float x = -3.0f + 6.0f * (static_cast<float>(ix) + 0.37f) / 24.0f;
                const float z = length * (static_cast<float>(iz) + 0.61f) / (4.0f * c.quads);
                const std::optional<Sample> was = At(m, source, x, z);
                const std::optional<Sample> now = At(m, joined, x, z);
                // Neither list may cover a point the other leaves open, so a new hole and a filled
                // gap both fail here.
                ASSERT_EQ(was.has_value(), now.has_value()) << x << ", " << z;
                if (!was)
                    continue;
                EXPECT_NEAR(was->y, now->y, 1e-4f) << x << ", " << z;
                EXPECT_LT(Length(was->normal - now->normal), 1e-4f) << x << ", " << z;
                EXPECT_NEAR(was->uv.x, now->uv.x, 1e-5f) << x << ", " << z;
                EXPECT_NEAR(was->uv.y, now->uv.y, 1e-5f) << x << ", " << z;
            }
        }
    }
}

}  // namespace
