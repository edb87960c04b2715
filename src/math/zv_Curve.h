// zv_Curve: the base of parametric curves on [0, 1]. A derived class gives
// the position and derivative at a parameter; the base keeps samples of both
// at a chosen number of divisions for the line drawer.
#ifndef ZV_CURVE_H
#define ZV_CURVE_H

#include <vector>

#include "base/zv_BaseObject.h"
#include "math/zv_Vector.h"

class zv_Curve : public zv_BaseObject {
public:
  zv_Curve();
  virtual ~zv_Curve();
  virtual zv_Vector getPos(double t) const = 0;
  virtual zv_Vector getDiff(double t) const = 0;

  // A positive count that differs from the present one makes the samples stale.
  void setDiv(int n);
  int getDiv() const { return m_div; }
  // Samples at t = i / n for i = 0..n when the count is positive and the
  // samples are stale; otherwise nothing.
  void makeCache();
  const std::vector<zv_Vector>* getPosCache() const { return &m_posCache; }
  const std::vector<zv_Vector>* getDiffCache() const { return &m_diffCache; }

private:
  int m_div = -1;
  std::vector<zv_Vector> m_posCache;
  std::vector<zv_Vector> m_diffCache;
  bool m_stale = true;
};

#endif
