/*
 * Stores and reports angle triples, and supplies an arctangent that snaps to fixed values near its
 * axis.
 */
#include "math/zv_Angle.h"

#include <cmath>

#include "base/zv_ErrorQueue.h"

void zv_Angle::set(double h, double p, double b) {
  this->h = h;
  this->p = p;
  this->b = b;
}

void zv_Angle::Print() const {
  zv_ReportError("zv_Angle", "Print", 1, zv_StrPrintf("Angle = (%g, %g, %g)", h, p, b));
}

void zv_Angle::Print(const std::string& tag) const {
  zv_ReportError("zv_Angle", "Print", 2,
                 zv_StrPrintf("Angle(%s) = (%f, %f, %f)\n", tag.c_str(), h, p, b));
}

double zv_detail::axisAtan2(double x, double y, double eps) {
  // When both arguments are tiny, atan2 could swing between 0 and +-pi on rounding signs alone;
  // this answers 0.
  if (std::fabs(y) < eps) {
    if (std::fabs(x) < eps) return 0;
    const double halfPi = 1.57079632679489661923;
    return x > 0 ? halfPi : -halfPi;
  }
  return std::atan2(x, y);
}
