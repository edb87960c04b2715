// Checks shared by the scene tests.
#ifndef ZV_TESTS_SCENE_TEST_UTIL_H
#define ZV_TESTS_SCENE_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cmath>

#include "zv_Matrix.h"
#include "zv_Vector.h"

namespace zvtest {

constexpr double kPi = 3.14159265358979323846;

// Compares each component by itself, not the distance, and a difference of exactly tol still
// passes. A NaN component makes its comparison false and so fails.
inline testing::AssertionResult vecNear(const zv_Vector& v, const zv_Vector& e,
                                        double tol = 1e-9) {
  if (std::fabs(v.x - e.x) <= tol && std::fabs(v.y - e.y) <= tol && std::fabs(v.z - e.z) <= tol) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z
                                     << ") is not (" << e.x << ", " << e.y << ", " << e.z << ")";
}

inline testing::AssertionResult isIdentity(const zv_OrthoMatrix& m, double tol = 1e-9) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const double e = i == j ? 1 : 0;
      // Written as a negated <= so that a NaN element fails; a plain > tol would be false for NaN
      // and let it through.
      if (!(std::fabs(m[i][j] - e) <= tol)) {
        return testing::AssertionFailure() << "element (" << i << ", " << j << ") is " << m[i][j];
      }
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace zvtest

#endif
