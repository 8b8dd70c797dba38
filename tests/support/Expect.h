#pragma once
// Small shared checks for the suites.
#include <gtest/gtest.h>

#include "engine/Math/Vector3.h"

namespace testing_support {

// Each component of `a` within `tol` of `b`'s.
inline void ExpectNear(const Engine::Vector3& a, const Engine::Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace testing_support
