/*
 * Compares engine look rotations, float bit by float bit, with a reference worked out in doubles.
 * The reference takes a forward and an up, builds a right, up and forward basis from them and
 * reads a quaternion off it, or takes the shortest turn from +z when up gives no usable right. One
 * list of pairs, some picked by hand and some drawn from a seeded generator, goes through the
 * single call first. The forwards of that list are gathered on the way and then go through the
 * batch call together with the usual up.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "MathTestHelpers.h"

namespace engine {
namespace {

// LookRotation written out the slow, obvious way, one double operation after another. The
// engine's version takes shortcuts (shared roots, quotients side by side, the usual up worked
// out ahead) that must never change a single bit of what comes out, NaNs included.
namespace plain {

struct V3 {
    double x, y, z;
};
struct Q4 {
    double x, y, z, w;
};

V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Scaled(V3 v, double s) {
    return {v.x * s, v.y * s, v.z * s};
}
V3 Sub(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
// There is no guard against a zero vector here, so callers must rule that out first. It multiplies
// by one reciprocal where UnitOrIdentity divides each component; the two can round differently, so
// neither form may be swapped for the other.
V3 Unit(V3 v) {
    return Scaled(v, 1.0 / std::sqrt(Dot(v, v)));
}

Q4 UnitOrIdentity(Q4 q) {
    const double len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negated greater-than so that a NaN length also ends in the identity.
    if (!(len > kEpsilonNormalize))
        return {0, 0, 0, 1};
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

// The branches pick a large diagonal term to take the root of, which keeps s away from zero.
// Looking along -z with +y up gives r = (-1, 0, 0), u = (0, 1, 0), f = (0, 0, -1): the trace is
// -1, u.y is the largest, s = 2 * sqrt(4) = 4, and the result is (0, 1, 0, 0), half a turn about
// y. A NaN on the diagonal reaches s in whichever branch is taken, and so comes out as the
// identity.
Q4 FromBasis(V3 r, V3 u, V3 f) {
    const double trace = r.x + u.y + f.z;
    Q4 q;
    if (trace > 0) {
        const double s = 2.0 * std::sqrt(trace + 1.0);
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25 * s};
    } else if (r.x > u.y && r.x > f.z) {
        const double s = 2.0 * std::sqrt(1.0 + r.x - u.y - f.z);
        q = {0.25 * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        const double s = 2.0 * std::sqrt(1.0 + u.y - r.x - f.z);
        q = {(u.x + r.y) / s, 0.25 * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        const double s = 2.0 * std::sqrt(1.0 + f.z - r.x - u.y);
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25 * s, (r.y - u.x) / s};
    }
    return UnitOrIdentity(q);
}

// Both vectors must be unit length. The cross product and 1 + cosine, once normalized, are the
// half-angle quaternion of the shortest turn.
Q4 FromTo(V3 from, V3 to) {
    const V3 c = Cross(from, to);
    const double d = Dot(from, to);
    const double s2 = Dot(c, c);
    // The squared sine is this small both for equal and for opposite directions; the sign of d
    // tells them apart. Opposite ones need half a turn about some axis square to from, so the less
    // parallel of two hints is flattened against from. For from = +z that axis is +y.
    if (s2 < 1e-28) {
        if (d > 0)
            return {0, 0, 0, 1};
        const V3 hint = std::fabs(from.y) < 0.9 ? V3{0, 1, 0} : V3{1, 0, 0};
        const V3 axis = Unit(Sub(hint, Scaled(from, Dot(hint, from))));
        return {axis.x, axis.y, axis.z, 0};
    }
    // For unit vectors both forms are equal, but 1 + d loses digits as d nears -1. With d = -0.6
    // the squared sine is 0.64, and 0.64 / 1.6 gives the same 0.4.
    const double w = d >= 0 ? 1.0 + d : s2 / (1.0 - d);
    return UnitOrIdentity({c.x, c.y, c.z, w});
}

Quaternion ToFloat(Q4 q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
            static_cast<float>(q.w)};
}

// The engine's own Normalize decides whether forward has a direction at all, yet the direction
// used afterwards is taken again from the raw components in double. Up, in contrast, keeps its
// float-normalized value. Both choices affect the last bits.
Quaternion LookRotation(Vector3 forward, Vector3 up) {
    if (Normalize(forward) == Vector3{})
        return Quaternion::Identity();
    const V3 f = Unit({forward.x, forward.y, forward.z});
    const Vector3 n = Normalize(up);
    const V3 right = Cross({n.x, n.y, n.z}, f);
    // A zero or parallel up makes right too short, and a NaN fails the comparison as well; in each
    // case up is dropped.
    if (!(std::sqrt(Dot(right, right)) > kEpsilonNormalize))
        return ToFloat(FromTo({0, 0, 1}, f));
    const V3 r = Unit(right);
    return ToFloat(FromBasis(r, Cross(f, r), f));
}

}  // namespace plain

// Comparing with == would let -0 pass for 0 and would reject two identical NaNs.
bool SameBits(Quaternion a, Quaternion b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z) &&
           std::bit_cast<uint32_t>(a.w) == std::bit_cast<uint32_t>(b.w);
}

TEST(Quaternion, LookRotationGivesTheBitsOfThePlainDoubleSteps) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float big = std::numeric_limits<float>::max();
    // Every branch of the basis-to-turn step, the fallback turn for forward along up (either
    // way, and within a hair of it), lengths at the normalize threshold, overflow, subnormal
    // and non-finite components, and ups that only look like the usual one.
    const Vector3 up = Vector3::Up();
    std::vector<std::pair<Vector3, Vector3>> cases = {
        {{0, 0, 1}, up},
        {{0, 0, -1}, up},
        {{1, 0, 0}, up},
        {{-1, 0, 0}, up},
        {{0, 1, 0}, up},
        {{0, -1, 0}, up},
        {{0, 3, 1e-7f}, up},
        {{1e-7f, -3, 0}, up},
        {{-0.f, -0.f, -1}, up},
        {{-0.f, 0.5f, -0.f}, up},
        {{0.3f, 0.2f, -0.9f}, up},
        {{-0.7f, -0.1f, -0.7f}, up},
        {{1e-5f, 0, 0}, up},
        {{1.0001e-5f, 0, 0}, up},
        {{3e38f, 3e38f, 0}, up},
        {{big, -big, big}, up},
        {{inf, 0, 0}, up},
        {{1, inf, 1}, up},
        {{inf, -inf, 0}, up},
        {{nan, 0, 1}, up},
        {{tiny, tiny, -tiny}, up},
        {{tiny * 1e6f, 0, 1e-38f}, up},
        {{2e-20f, 3e-20f, -1e-20f}, up},
        {{1e20f, 1e-20f, -1e20f}, up},
        {{0, 0, 1}, {-0.f, 1, 0}},
        {{0, 0, -1}, {0, 1, -0.f}},
        {{-0.f, 0, -1}, {0, 2, 0}},
        {{1, 2, 3}, {0, 0.5f, 0}},
        {{1, 2, 3}, {1, 2, 3}},
        {{1, 2, 3}, {-1, -2, -3}},
        {{0, 0, 1}, {0, 0, 0}},
        {{0, 0, 1}, {nan, 1, 0}},
        {{0, 0, 1}, {inf, 1, 0}},
        {{0.2f, -0.4f, 1}, {1e-30f, 1e-30f, 0}},
        {{0.2f, -0.4f, 1}, {3e38f, 3e38f, 3e38f}},
        {{-5, 1, 0.25f}, {1, 0, 0}},
        {{-5, 1, 0.25f}, {0, 0, -1}},
        {{0.5f, 0.5f, 0.5f}, {0.3f, -1, 0.2f}},
    };
    // Zero components of either sign, where only the sign of a zero can tell two steps apart.
    for (const Vector3 base : {Vector3{1, 0, 0}, Vector3{0, 0, 1}, Vector3{0.6f, 0, 0.8f},
                               Vector3{0, 0.3f, 1}, Vector3{1, 0.3f, 0}, Vector3{0, 1, 0}}) {
        // The three bits of signs negate x, y and z, so zeros turn into -0. With signs = 5, (1, 0,
        // 0) becomes (-1, 0, -0). The second pair also varies the zeros inside up, which still
        // equals the usual up under ==.
        for (int signs = 0; signs < 8; ++signs) {
            const Vector3 f{signs & 1 ? -base.x : base.x, signs & 2 ? -base.y : base.y,
                            signs & 4 ? -base.z : base.z};
            cases.push_back({f, up});
            cases.push_back({f, {signs & 4 ? -0.f : 0.f, 1, signs & 1 ? -0.f : 0.f}});
        }
    }
    const float odd[] = {0.f, -0.f, 1.f, -1.f, 0.5f, -2.75f, 1e-6f, -1e-30f, 1e30f, 7e-39f, inf,
                         nan};
    // A fixed seed and wrapping unsigned arithmetic give the same cases on every run.
    uint32_t seed = 2024;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    const auto value = [&] {
        const uint32_t r = next();
        switch (r % 8) {
            case 0:
                return odd[(r >> 8) % std::size(odd)];
            case 1:  // any finite float at all
                // 0x7f800000 is the bit pattern of infinity, so the remainder stays below it and
                // is a finite value, possibly subnormal. The sign comes from the top bit of r.
                return std::bit_cast<float>(next() % 0x7f800000u | (r & 0x80000000u));
            default:  // ordinary directions, mostly level ones like a runner's
                // The 24-bit draw is centred on zero, which a float holds exactly, and divided by
                // a power of two: the range runs from about ±8 for 1 << 20 down to ±1 for 1 << 23.
                return static_cast<float>(static_cast<int32_t>(next() >> 8) - (1 << 23)) /
                       static_cast<float>(1 << (20 + r % 4));
        }
    };
    for (int i = 0; i < 20000; ++i) {
        // Braces fix the order of the calls from left to right, so the sequence doesn't depend on
        // the compiler.
        const Vector3 f{value(), value(), value()};
        cases.push_back({f, up});
        cases.push_back({f, next() % 4 == 0 ? Vector3{value(), value(), value()}
                                            : Vector3{0, value(), 0}});
        // The last two variants are a level forward and one squeezed a thousandfold towards the
        // vertical, near the point where up stops being usable.
        cases.push_back({{f.x, 0, f.z}, up});
        cases.push_back({{f.x * 1e-3f, f.y, f.z * 1e-3f}, up});
    }
    std::vector<Vector3> forwards;
    for (const auto& [forward, hint] : cases) {
        const Quaternion got = Quaternion::LookRotation(forward, hint);
        const Quaternion want = plain::LookRotation(forward, hint);
        EXPECT_TRUE(SameBits(got, want))
            << testing::PrintToString(forward) << " up " << testing::PrintToString(hint)
            << ": " << testing::PrintToString(got) << " vs " << testing::PrintToString(want);
        forwards.push_back(forward);
    }
    // Many at once, with the usual up; an odd count leaves one over at the end.
    forwards.push_back({0.25f, 0, -1});
    // The list has 38 pairs by hand, 96 from the sign loop and 80000 random ones, so the extra
    // forward makes 80135. Adding a single pair by hand makes the count even and stops the test
    // here.
    ASSERT_EQ(forwards.size() % 2, 1u);
    std::vector<Quaternion> turns(forwards.size());
    Quaternion::LookRotations(forwards, turns);
    for (size_t i = 0; i < forwards.size(); ++i) {
        const Quaternion want = plain::LookRotation(forwards[i], up);
        EXPECT_TRUE(SameBits(turns[i], want))
            << "many at once, " << i << ": " << testing::PrintToString(forwards[i]) << ": "
            << testing::PrintToString(turns[i]) << " vs " << testing::PrintToString(want);
    }
}

}  // namespace
}  // namespace engine
