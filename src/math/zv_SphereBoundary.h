// zv_SphereBoundary: a collision sphere with a radius, a centre and an end
// centre for a sphere that moves from one to the other.
#ifndef ZV_SPHEREBOUNDARY_H
#define ZV_SPHEREBOUNDARY_H

#include "math/zv_Vector.h"

class zv_SphereBoundary {
public:
  zv_SphereBoundary() = default;
  virtual ~zv_SphereBoundary() = default;

  void setRadius(double r);  // below -1e-8 stores 0
  void setCenter(const zv_Vector& c) { m_center = c; }
  void setEndCenter(const zv_Vector& c) { m_endCenter = c; }
  double getRadius() const { return m_radius; }
  zv_Vector getCenter() const { return m_center; }
  zv_Vector getEndCenter() const { return m_endCenter; }

  // The spheres touch at their centres (touching counts).
  bool isIntersect(const zv_SphereBoundary& other) const;
  // They touch at the start, or the line of their relative movement, taken
  // without bounds, passes within the sum of the radii.
  bool isSweepHit(const zv_SphereBoundary& other) const;
  // The movement parameter of first contact (0 at the centres, 1 at the end
  // centres, not limited to [0, 1]); 0 when they keep their distance. When
  // they never come that close: the parameter of their closest approach.
  double getSweepHitTime(const zv_SphereBoundary& other) const;

private:
  double m_radius = 0;
  zv_Vector m_center;
  zv_Vector m_endCenter;
};

#endif
