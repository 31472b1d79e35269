/*
 * Lets the math tests compare vectors and quaternions within a tolerance and, on failure, prints
 * the values through the PrintTo overloads, which gtest finds because they live in the same
 * namespace as the types.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

inline ::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-5f) {
    // Asking for <= instead of rejecting > makes a NaN component fail.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << ::testing::PrintToString(a) << " is not within " << tol
                                         << " of " << ::testing::PrintToString(b);
}

inline ::testing::AssertionResult Same(Quaternion a, Quaternion b, float tolDeg = 1e-3f) {
    // q and -q pass as equal here, since both turn a vector the same way.
    if (SameRotation(a, b, tolDeg))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ::testing::PrintToString(a) << " and " << ::testing::PrintToString(b) << " differ by "
           << Angle(a, b) << " degrees";
}

inline bool IsUnit(Quaternion q) {
    return std::isfinite(Dot(q, q)) && std::fabs(std::sqrt(Dot(q, q)) - 1.0f) <= 1e-6f;
}

}  // namespace engine
