// zv_Plane: an infinite plane with a base position, two unit in-plane axes U
// and V and a normal; plane coordinates (u, v) stand for base + u·U + v·V.
#ifndef ZV_PLANE_H
#define ZV_PLANE_H

#include "base/zv_BaseObject.h"
#include "math/zv_Vector.h"

class zv_Plane : public zv_BaseObject {
public:
  zv_Plane();  // z = 0: U (1, 0, 0), V (0, 1, 0), normal (0, 0, 1)
  virtual ~zv_Plane();

  // Normal made unit and the axes derived from it (a right-handed frame);
  // false (unchanged) for a normal shorter than 1e-6.
  bool setPosNormal(const zv_Vector& pos, const zv_Vector& normal);
  // Through three points: U towards b, V towards c (not made perpendicular),
  // normal U x V; false (unchanged) for collinear points.
  bool set3Pos(const zv_Vector& a, const zv_Vector& b, const zv_Vector& c);
  // Through pos, U along u, V the part of v perpendicular to U; false
  // (unchanged) for parallel u and v.
  bool setPosUVVec(const zv_Vector& pos, const zv_Vector& u, const zv_Vector& v);

  zv_Vector getBasePos() const { return m_basePos; }
  zv_Vector getUVec() const { return m_uVec; }
  zv_Vector getVVec() const { return m_vVec; }
  zv_Vector getNormal() const { return m_normal; }
  zv_Vector getPos(double u, double v) const;
  // |(p - base) · normal|.
  double getDistance(const zv_Vector& p) const;
  // |base · normal|.
  double getDistance() const;

  bool isParallel(const zv_Vector& v) const;  // v runs along the plane
  bool isVertical(const zv_Vector& v) const;  // v stands perpendicular to it
  bool isParallel(const zv_Plane& plane) const;
  bool isVertical(const zv_Plane& plane) const;

  // Where the line through a and b meets the plane: false when the line runs
  // along it. t is the parameter of a + t·(b - a), (u, v) the plane coordinates.
  bool calcCrossLineParam(const zv_Vector& a, const zv_Vector& b, double& t) const;
  bool calcCrossPos(const zv_Vector& a, const zv_Vector& b, zv_Vector& p) const;
  bool calcCrossAll(const zv_Vector& a, const zv_Vector& b, zv_Vector& p, double& t, double& u,
                    double& v) const;
  bool calcCrossPlaneParam(const zv_Vector& a, const zv_Vector& b, double& u, double& v) const;

private:
  // Base and unit axes given; the normal is U x V.
  void setFrame(const zv_Vector& base, const zv_Vector& u, const zv_Vector& v);
  double distance() const;  // base · normal, cached until the plane changes

  zv_Vector m_basePos;
  zv_Vector m_uVec;
  zv_Vector m_vVec;
  zv_Vector m_normal;
  mutable double m_distance = 0;
  mutable bool m_distanceValid = false;
};

#endif
