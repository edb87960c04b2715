// Checks and independent arithmetic shared by the math tests.
#ifndef ZV_TESTS_MATH_TEST_UTIL_H
#define ZV_TESTS_MATH_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cmath>

#include "math/zv_Matrix.h"
#include "math/zv_Vector.h"

namespace zvtest {

constexpr double kPi = 3.14159265358979323846;

inline testing::AssertionResult vecNear(const zv_Vector& v, const zv_Vector& e,
                                        double tol = 1e-12) {
  if (std::fabs(v.x - e.x) <= tol && std::fabs(v.y - e.y) <= tol && std::fabs(v.z - e.z) <= tol) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z
                                     << ") is not (" << e.x << ", " << e.y << ", " << e.z << ")";
}

inline testing::AssertionResult matNear(const zv_OrthoMatrix& m, const zv_OrthoMatrix& e,
                                        double tol = 1e-12) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (!(std::fabs(m[i][j] - e[i][j]) <= tol)) {
        return testing::AssertionFailure()
               << "element (" << i << ", " << j << ") is " << m[i][j] << ", not " << e[i][j];
      }
    }
  }
  return testing::AssertionSuccess();
}

// Rodrigues' formula: v turned by theta, right-handed, about a unit axis.
inline zv_Vector rodrigues(const zv_Vector& v, const zv_Vector& axis, double theta) {
  const double c = std::cos(theta), s = std::sin(theta);
  const zv_Vector k = axis;
  const zv_Vector kxv(k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x);
  const double kv = k.x * v.x + k.y * v.y + k.z * v.z;
  return zv_Vector(v.x * c + kxv.x * s + k.x * kv * (1 - c), v.y * c + kxv.y * s + k.y * kv * (1 - c),
                   v.z * c + kxv.z * s + k.z * kv * (1 - c));
}

// The Euler convention by hand: bank about z by -b, then pitch about x by p,
// then heading about y by -h.
inline zv_Vector eulerByHand(const zv_Vector& v, double h, double p, double b) {
  return rodrigues(rodrigues(rodrigues(v, zv_Vector(0, 0, 1), -b), zv_Vector(1, 0, 0), p),
                   zv_Vector(0, 1, 0), -h);
}

inline zv_Vector apply(const zv_OrthoMatrix& m, const zv_Vector& v, double w = 1) {
  return (m * zv_HVector(v, w)).getV();
}

}  // namespace zvtest

#endif
