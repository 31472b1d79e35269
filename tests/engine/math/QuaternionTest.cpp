/*
 * Pins down how engine quaternions turn vectors, combine, convert to and from Euler angles, aim,
 * blend and invert. The tests share no state: each builds its own inputs, mostly as a table or
 * nested loops, and runs one set of checks over them. Most results are compared within a
 * tolerance, because separate routes to a rotation round differently. Exact equality or equal bits
 * are asked for where a result must be a particular value, such as the identity for input without
 * a direction.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "MathTestHelpers.h"

namespace engine {
namespace {

// The products run with the channels side by side where the processor allows; every channel
// must give the bits of the plain sums, for rotations and for quaternions that are not, signed
// zeros, huge and tiny channels included. A NaN channel only has to stay a NaN: which NaN a sum
// of two gives depends on the order a compiler picks for them.
TEST(Quaternion, ProductsGiveTheBitsOfThePlainSums) {
    // Serves quaternions and vectors alike by reading the value as a run of floats starting at x,
    // with the count taken from its size. Both types must therefore hold nothing but float
    // channels; padding would be compared too.
    const auto same = [](auto got, auto want) {
        const float* g = &got.x;
        const float* w = &want.x;
        for (size_t i = 0; i < sizeof(got) / sizeof(float); ++i) {
            // A NaN where the plain sum has a number still fails, since its bits can't match.
            if (std::isnan(w[i]) ? !std::isnan(g[i])
                                 : std::bit_cast<uint32_t>(g[i]) != std::bit_cast<uint32_t>(w[i]))
                return false;
        }
        return true;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float odd[] = {0.f, -0.f, 1.f, -1.f, 0.5f, -3.25f, 1e-30f, 1e30f, 7e-39f, nan, -nan};
    std::vector<Quaternion> qs = {Quaternion::Identity(), Quaternion::Euler(10, 20, 30),
                                  Quaternion::AngleAxis(179.9f, {1, -2, 0.5f})};
    std::vector<Vector3> vs = {Vector3::Zero(), {1, 2, 3}, {-0.f, 0.f, -0.f}};
    uint32_t seed = 12345;
    // The top four bits of the seed add 0 to 5.625 in steps of 0.375 to a picked value. A 1e30
    // swallows the offset, while 1e-30 survives only when the offset is 0.
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return odd[(seed >> 8) % std::size(odd)] + static_cast<float>(seed >> 28) * 0.375f;
    };
    for (int i = 0; i < 200; ++i) {
        qs.push_back({next(), next(), next(), next()});
        vs.push_back({next(), next(), next()});
    }
    for (size_t i = 0; i < qs.size(); ++i) {
        const Quaternion a = qs[i];
        // The partner index is scrambled so that neighbours don't simply meet each other. The
        // three true rotations at the front get partners 3, 10 and 17, all from the random part,
        // so rotations are also multiplied by quaternions that aren't.
        const Quaternion b = qs[(i * 7 + 3) % qs.size()];
        const Vector3 v = vs[i % vs.size()];
        SCOPED_TRACE(testing::PrintToString(a) + " " + testing::PrintToString(b) + " " +
                     testing::PrintToString(v));
        EXPECT_TRUE(same(a * b, detail::MultiplyPlain(a, b)))
            << testing::PrintToString(a * b) << " vs "
            << testing::PrintToString(detail::MultiplyPlain(a, b));
        EXPECT_TRUE(same(a * v, detail::RotatePlain(a, v)))
            << testing::PrintToString(a * v) << " vs "
            << testing::PrintToString(detail::RotatePlain(a, v));
    }
}

TEST(Quaternion, TurnDirectionsAndProductOrder) {
    // Quarter turns carry axes onto axes, so a wrong sign or a swapped product shows up as a
    // different axis and not as a small error.
    const Quaternion yaw = Quaternion::AngleAxis(90, Vector3::Up());
    const Quaternion pitch = Quaternion::AngleAxis(90, Vector3::Right());
    const Quaternion roll = Quaternion::AngleAxis(90, Vector3::Forward());
    struct Case {
        const char* name;
        Quaternion q;
        Vector3 v, expected;
    };
    // In pitch * yaw, yaw acts first and takes forward to right; right is the axis of pitch, which
    // leaves it there. The two product rows thus end on different axes and fix the order.
    const Case cases[] = {
        {"yaw carries +z to +x", yaw, Vector3::Forward(), Vector3::Right()},
        {"pitch carries +z to -y", pitch, Vector3::Forward(), Vector3::Down()},
        {"roll carries +x to +y", roll, Vector3::Right(), Vector3::Up()},
        {"Euler yaw", Quaternion::Euler(0, 90, 0), Vector3::Forward(), Vector3::Right()},
        {"Euler pitch", Quaternion::Euler(90, 0, 0), Vector3::Forward(), Vector3::Down()},
        {"Euler roll", Quaternion::Euler(0, 0, 90), Vector3::Right(), Vector3::Up()},
        // a * b applies b first: pitch takes forward down, and yaw leaves down alone.
        {"yaw * pitch", yaw * pitch, Vector3::Forward(), Vector3::Down()},
        {"pitch * yaw", pitch * yaw, Vector3::Forward(), Vector3::Right()},
        {"inverse undoes", Inverse(yaw), Vector3::Right(), Vector3::Forward()},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(c.q * c.v, c.expected)) << c.name;
    }
}

TEST(Quaternion, EulerAppliesZThenXThenYAboutFixedAxes) {
    // The list goes past a quarter turn and includes x at both -90 and 90, where building the
    // rotation must still work although reading the angles back is ambiguous.
    const float angles[] = {-170, -90, -33, 0, 45, 90, 125, 300};
    for (float x : angles) {
        for (float y : angles) {
            for (float z : angles) {
                SCOPED_TRACE(testing::Message() << "Euler(" << x << ", " << y << ", " << z << ")");
                const Quaternion q = Quaternion::Euler(x, y, z);
                // The rightmost factor acts first, so this product turns about z, then x, then y.
                const Quaternion byHand = Quaternion::AngleAxis(y, Vector3::Up()) *
                                          Quaternion::AngleAxis(x, Vector3::Right()) *
                                          Quaternion::AngleAxis(z, Vector3::Forward());
                EXPECT_TRUE(Same(q, byHand, 1e-4f));
                EXPECT_TRUE(IsUnit(q));
                // The overload taking a vector has to agree exactly, not just within the
                // tolerance.
                EXPECT_EQ(Quaternion::Euler({x, y, z}), q);
            }
        }
    }
}

TEST(Quaternion, EulerAnglesRoundTripsIncludingGimbalLock) {
    // Near 90 the y and z turns are ill-conditioned, so only the rotation itself is compared.
    const float xs[] = {-90, -89.9f, -89, -45, 0, 30, 89, 89.999f, 89.99999f, 90};
    const float ys[] = {-180, -100, 0, 45, 179.5f};
    const float zs[] = {-135, 0, 10, 170};
    for (float x : xs) {
        for (float y : ys) {
            for (float z : zs) {
                SCOPED_TRACE(testing::Message() << "Euler(" << x << ", " << y << ", " << z << ")");
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Vector3 e = q.EulerAngles();
                for (int i = 0; i < 3; ++i) {
                    // The range is half open: a full turn must read as 0, never as 360.
                    EXPECT_TRUE(e[i] >= 0 && e[i] < 360) << "component " << i << " = " << e[i];
                }
                // This holds for all inputs, including those where the angles read back differ
                // from the ones put in.
                EXPECT_TRUE(Same(Quaternion::Euler(e), q));
                if (std::fabs(x) <= 89) {
                    // Input angles may be negative while the output isn't, so the difference is
                    // taken modulo whole turns: -45 comes back as 315 and counts as equal.
                    EXPECT_NEAR(DeltaAngle(e.x, x), 0, 1e-3f);
                    EXPECT_NEAR(DeltaAngle(e.y, y), 0, 1e-3f);
                    EXPECT_NEAR(DeltaAngle(e.z, z), 0, 1e-3f);
                } else if (std::fabs(x) == 90) {
                    // At exactly 90 either way, y and z turn about the same line and only their
                    // combination is defined. The convention is that z reads as 0 and y carries
                    // all of it: Euler(90, 45, 10) is the same rotation as Euler(90, 35, 0). An x
                    // of -90 reads as 270. Values between 89 and 90 get neither this check nor the
                    // one above.
                    EXPECT_EQ(e.x, x > 0 ? 90.0f : 270.0f);
                    EXPECT_EQ(e.z, 0.0f);
                }
            }
        }
    }
}

TEST(Quaternion, EulerWrapsWholeTurns) {
    EXPECT_TRUE(
        Same(Quaternion::Euler(30 + 360, 45 - 720, -20 + 360), Quaternion::Euler(30, 45, -20)));
    // 730 is exact in a float and so is its remainder 10, which is why equality can be exact here.
    EXPECT_EQ(Quaternion::Euler(10 + 720, 20, 30), Quaternion::Euler(10, 20, 30));
    EXPECT_TRUE(Near(Quaternion::Euler(-30, -45, -10).EulerAngles(), {330, 315, 350}, 1e-4f));
    EXPECT_EQ(Quaternion::Euler(0, 360, 0).EulerAngles(), Vector3::Zero());
    EXPECT_EQ(Quaternion::Euler(-360, 0, 720).EulerAngles(), Vector3::Zero());
    EXPECT_EQ(Quaternion::Identity().EulerAngles(), Vector3::Zero());
    // No turn, of either sign, is exactly no turn: not a zero of the wrong sign in sight.
    using Bits = std::array<uint32_t, 4>;
    // Plain == can't tell -0 from 0, hence the comparison of bits. The cast compiles only while a
    // quaternion is exactly four floats in size.
    EXPECT_EQ(std::bit_cast<Bits>(Quaternion::Euler(-0.f, 0.f, -0.f)),
              std::bit_cast<Bits>(Quaternion::Identity()));
    EXPECT_EQ(std::bit_cast<Bits>(Quaternion::Euler(-0.f, 37.f, 0.f)),
              std::bit_cast<Bits>(Quaternion::Euler(720.f, 37.f, -720.f)));
}

TEST(Quaternion, AngleAxisNormalizesTheAxis) {
    // Scaling the axis must not change even the last digit for this input.
    EXPECT_EQ(Quaternion::AngleAxis(90, {0, 5, 0}), Quaternion::AngleAxis(90, Vector3::Up()));
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::Zero()), Quaternion::Identity());
    // An axis exactly as long as the threshold still counts as no axis; it has to be longer.
    EXPECT_EQ(Quaternion::AngleAxis(90, {0, kEpsilonNormalize, 0}), Quaternion::Identity());
    // A third of a turn about the diagonal cycles the axes, x to y to z.
    EXPECT_TRUE(Near(Quaternion::AngleAxis(120, {1, 1, 1}) * Vector3::Right(), Vector3::Up()));
}

TEST(Quaternion, LookRotationPointsForwardAndKeepsUpOnTheHintsSide) {
    // The short forward of 2e-5 checks that a small vector still has a direction, and the last one
    // leans only about 0.6 degrees off vertical.
    const Vector3 forwards[] = {Vector3::Forward(), Vector3::Right(),  Vector3::Back(),
                                {1, 1, 1},          {0, -1, 2},        {-3, 0.5f, -1},
                                {2e-5f, 0, 0},      {0, 0.999f, 0.01f}};
    const Vector3 ups[] = {Vector3::Up(), {0, 2, 0}, {1, 1, 0}, {0, 0.3f, -1}, Vector3::Left()};
    for (Vector3 f : forwards) {
        for (Vector3 up : ups) {
            const Vector3 side = Cross(up, f);
            // Dividing out both lengths leaves the sine of the angle between the vectors, so the
            // cut-off doesn't depend on how long they are. The steep forward with the plain up has
            // a sine near 0.01 and is kept.
            if (Length(side) < 1e-3f * Length(f) * Length(up))
                continue;  // parallel pairs have a test of their own
            SCOPED_TRACE(testing::PrintToString(f) + " up " + testing::PrintToString(up));
            const Quaternion q = Quaternion::LookRotation(f, up);
            EXPECT_TRUE(IsUnit(q));
            EXPECT_TRUE(Near(q * Vector3::Forward(), Normalize(f)));
            const Vector3 u = q * Vector3::Up();
            EXPECT_NEAR(Dot(u, Normalize(side)), 0, 1e-5f);  // in the plane of f and up
            // The plane alone would also allow an upside-down view; the sign rules that out.
            EXPECT_GT(Dot(u, up), 0);
        }
    }
    // With no up given, the result must be that of the world up: no turn for forward, a pure yaw
    // for right.
    EXPECT_TRUE(Same(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity(), 1e-5f));
    EXPECT_TRUE(Same(Quaternion::LookRotation(Vector3::Right()),
                     Quaternion::AngleAxis(90, Vector3::Up()), 1e-5f));
}

TEST(Quaternion, LookRotationDegenerateCasesStayFinite) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // Here, too, a length equal to the threshold is not enough for a direction.
    EXPECT_EQ(Quaternion::LookRotation({0, 0, -kEpsilonNormalize}), Quaternion::Identity());
    EXPECT_EQ(Quaternion::LookRotation({1e-6f, 1e-6f, 0}, Vector3::Right()),
              Quaternion::Identity());
    // A length past the float range leaves no direction to read either.
    EXPECT_EQ(Quaternion::LookRotation({3e38f, 3e38f, 0}), Quaternion::Identity());

    struct Case {
        Vector3 forward, up;
    };
    // Forward and up are parallel, opposite or nearly so, or up is zero. Roll is then
    // undetermined, so the loop checks only for a unit result that points the right way.
    const Case cases[] = {
        {Vector3::Up(), Vector3::Up()},      {Vector3::Down(), Vector3::Up()},
        {{0, 3, 0}, {0, 0.5f, 0}},           {Vector3::Right(), {5, 0, 0}},
        {Vector3::Right(), Vector3::Left()}, {Vector3::Back(), Vector3::Forward()},
        {{1, 2, 3}, {-2, -4, -6}},           {{1, 2, 3}, Vector3::Zero()},
        {{0, 1, 1e-7f}, Vector3::Up()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.forward) + " up " + testing::PrintToString(c.up));
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(q * Vector3::Forward(), Normalize(c.forward)));
    }
    // Looking straight up is where looking up-and-ahead tends, not an arbitrary roll.
    EXPECT_TRUE(Same(Quaternion::LookRotation(Vector3::Up()),
                     Quaternion::LookRotation({0, 1, 1e-3f}), 0.1f));
}

TEST(Quaternion, FromToRotationIsTheShortestTurnEvenForOppositeVectors) {
    struct Case {
        Vector3 from, to;
    };
    // The pair that is almost opposite has a cosine only about 5e-9 above -1. That is less than
    // the spacing of floats near 1, so a float sum of 1 and the cosine would lose the turn
    // entirely.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Right()},
        {Vector3::Up(), {1, 1, 0}},
        {{1, 2, 3}, {2, 4, 6}},
        {Vector3::Forward(), Vector3::Back()},
        {Vector3::Up(), Vector3::Down()},
        {Vector3::Right(), Vector3::Left()},
        {{1, 2, 3}, {-1, -2, -3}},
        {{0, 0, 1}, {1e-4f, 0, -1}},
        {{-3, 1, 0.5f}, {0.2f, -7, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.from) + " to " + testing::PrintToString(c.to));
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(q * Normalize(c.from), Normalize(c.to)));
        // Many rotations carry one vector onto the other, but only the shortest has an angle equal
        // to the one between the vectors. For up to (1, 1, 0) that is 45 degrees.
        EXPECT_NEAR(Angle(Quaternion::Identity(), q), Angle(c.from, c.to), 1e-3f);
    }
    // Half a turn about up keeps a horizontal view level instead of flipping it over.
    EXPECT_TRUE(
        Near(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back()) * Vector3::Up(),
             Vector3::Up()));
    // Without a direction to start from there is nothing to turn.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
}

TEST(Quaternion, SlerpHitsTheEndsAndTheMiddleTheShortWay) {
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::AngleAxis(90, Vector3::Up());
    // Turns exactly as b does, but its dot product with a is about -0.71. Blending without
    // flipping a sign would take the 270-degree way round and pass 135 degrees in the other
    // direction at the middle instead of 45.
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    struct Case {
        Quaternion from, to;
        float t;
        Quaternion expected;
    };
    // The rows with t of -1 and 2 show clamping to the ends. Going a quarter of the way back from
    // b leaves 90 - 22.5 = 67.5 degrees.
    const Case cases[] = {
        {a, b, 0, a},
        {a, b, 1, b},
        {a, b, 0.5f, Quaternion::AngleAxis(45, Vector3::Up())},
        {a, b, -1, a},
        {a, b, 2, b},
        {a, negB, 0.5f, Quaternion::AngleAxis(45, Vector3::Up())},
        {b, a, 0.25f, Quaternion::AngleAxis(67.5f, Vector3::Up())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t = " << c.t);
        const Quaternion s = Slerp(c.from, c.to, c.t);
        EXPECT_TRUE(IsUnit(s));
        EXPECT_TRUE(Same(s, c.expected, 1e-4f));
    }
    // The unclamped form carries on past the end at the same rate, so t = 2 doubles the 90
    // degrees.
    EXPECT_TRUE(Same(SlerpUnclamped(a, b, 2), Quaternion::AngleAxis(180, Vector3::Up()), 1e-4f));

    // A general pair: the midpoint halves the turn and lies on the arc.
    const Quaternion p = Quaternion::Euler(-80, 20, 35);
    const Quaternion q = Quaternion::Euler(40, 170, -60);
    const Quaternion mid = Slerp(p, q, 0.5f);
    // One half alone could be right for a point off the arc; both together leave no slack.
    EXPECT_NEAR(Angle(p, mid), Angle(p, q) / 2, 1e-3f);
    EXPECT_NEAR(Angle(mid, q), Angle(p, q) / 2, 1e-3f);
}

// Rotations a few float steps apart blend along the straight line between them, normalized:
// there the arc and the line agree to double precision.
TEST(Quaternion, SlerpOfNearlyEqualRotationsIsTheNormalizedLine) {
    const Quaternion p = Quaternion::Euler(10, 20, 30);
    // Zero steps covers two identical rotations, where the angle between them is 0 and a division
    // by its sine would fail.
    for (int steps : {0, 1, 3, 8}) {
        Quaternion q = p;
        for (int i = 0; i < steps; ++i)
            q.y = std::nextafter(q.y, 1.f);
        for (float t : {0.25f, 0.8333333f}) {
            SCOPED_TRACE(testing::Message() << steps << " steps, t = " << t);
            // The weights are formed in double from the float t, since 1 - t rounded to float
            // could change the final result.
            const double s0 = 1.0 - t;
            const double s1 = t;
            // The inputs are unit length only to float precision, so each is scaled by its own
            // double length before blending. The braces widen one factor first, which makes each
            // product a double one.
            const double pl = std::sqrt(double{p.x} * p.x + double{p.y} * p.y +
                                        double{p.z} * p.z + double{p.w} * p.w);
            const double ql = std::sqrt(double{q.x} * q.x + double{q.y} * q.y +
                                        double{q.z} * q.z + double{q.w} * q.w);
            const double v[4] = {s0 * (p.x / pl) + s1 * (q.x / ql), s0 * (p.y / pl) + s1 * (q.y / ql),
                                 s0 * (p.z / pl) + s1 * (q.z / ql), s0 * (p.w / pl) + s1 * (q.w / ql)};
            const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
            const Quaternion line{static_cast<float>(v[0] / len), static_cast<float>(v[1] / len),
                                  static_cast<float>(v[2] / len), static_cast<float>(v[3] / len)};
            // Equality is exact: rounding to float is the last step, and a difference of one float
            // step fails.
            EXPECT_EQ(SlerpUnclamped(p, q, t), line);
        }
    }
}

TEST(Quaternion, RotateTowardsStepsByAtMostMaxDegrees) {
    const Quaternion from = Quaternion::Euler(0, 10, 0);
    const Quaternion to = Quaternion::Euler(0, 100, 0);
    // The ends are 90 degrees apart, so a step of 30 from 10 lands on 40, and a step of 500 must
    // stop on the target itself and not overshoot.
    EXPECT_TRUE(Same(RotateTowards(from, to, 30), Quaternion::Euler(0, 40, 0), 1e-4f));
    EXPECT_TRUE(Same(RotateTowards(from, to, 90), to, 1e-4f));
    EXPECT_EQ(RotateTowards(from, to, 500), to);
    EXPECT_TRUE(Same(RotateTowards(from, to, 0), from, 1e-4f));
    // With no angle left to cover, even a negative step returns the target.
    EXPECT_EQ(RotateTowards(to, to, -5), to);
}

TEST(Quaternion, AngleSameRotationInverseAndNormalize) {
    const Quaternion q = Quaternion::Euler(25, -140, 70);
    const Quaternion negQ{-q.x, -q.y, -q.z, -q.w};
    // Negating all four components leaves the rotation as it was, which SameRotation ignores and
    // == does not. It must still notice a turn of 0.01 degrees.
    EXPECT_TRUE(SameRotation(q, negQ));
    EXPECT_FALSE(q == negQ);
    EXPECT_FALSE(SameRotation(q, q * Quaternion::AngleAxis(0.01f, Vector3::Up())));
    // Small angles are measured without the loss an acos of the dot product would have.
    EXPECT_NEAR(Angle(Quaternion::Identity(), Quaternion::AngleAxis(0.01f, {1, 2, 3})), 0.01f,
                1e-5f);
    EXPECT_NEAR(Angle(q, q * Quaternion::AngleAxis(30, {1, -1, 0})), 30, 1e-4f);
    // The angle is the shorter way round: 360 - 270 = 90.
    EXPECT_NEAR(Angle(Quaternion::Identity(), Quaternion::AngleAxis(270, Vector3::Up())), 90,
                1e-4f);

    EXPECT_TRUE(Same(q * Inverse(q), Quaternion::Identity(), 1e-4f));
    const Vector3 v{1, -2, 0.5f};
    EXPECT_TRUE(Near(Inverse(q) * (q * v), v));
    // Three times unit length, yet the same rotation. Flipping the signs of x, y and z alone would
    // give an inverse of length 3, so the inverse has to scale as well.
    const Quaternion longQ{q.x * 3, q.y * 3, q.z * 3, q.w * 3};
    EXPECT_TRUE(Same(Inverse(longQ), Inverse(q), 1e-5f));
    EXPECT_TRUE(IsUnit(Inverse(longQ)));
    // A zero quaternion has no direction to keep, and the identity stands in instead of a division
    // by zero.
    EXPECT_EQ(Normalize(Quaternion{0, 0, 0, 0}), Quaternion::Identity());
    EXPECT_TRUE(IsUnit(Normalize(longQ)));
}

}  // namespace
}  // namespace engine
