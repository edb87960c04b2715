// zv_Angle: an orientation as heading, pitch and bank in radians, meaning
// rotY(-h)·rotX(p)·rotZ(-b) of a frame that looks along (0, 0, -1) with up
// (0, 1, 0): heading turns -z towards +x, pitch turns it up towards +y, bank
// turns +y towards +x.
#ifndef ZV_ANGLE_H
#define ZV_ANGLE_H

#include <string>

class zv_Angle {
public:
  zv_Angle(double h = 0, double p = 0, double b = 0) : h(h), p(p), b(b) {}

  void set(double h, double p, double b);
  // Full reports ("zv_Angle", "Print", code 1; with a tag code 2) whose
  // message holds the angles.
  void Print() const;
  void Print(const std::string& tag) const;

  double h, p, b;
};

namespace zv_detail {
// atan2(x, y) for the conversions of directions into angles: when |y| < eps
// the result is 0 (also |x| < eps) or +-pi/2 by the sign of x.
double axisAtan2(double x, double y, double eps);
}  // namespace zv_detail

#endif
