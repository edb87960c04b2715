/*
 * Builds a plane's base, axes and normal from one of three kinds of input, then answers distance,
 * direction and line-crossing queries from them. Each builder tests its input before it writes a
 * member and clears the flag of the cached base · normal product, which distance() fills again on
 * its next use. The crossing queries either find the line parameter from that product or solve for
 * the parameter and the plane coordinates together.
 */
#include "math/zv_Plane.h"

#include <cmath>

#include "math/zv_Matrix.h"

zv_Plane::zv_Plane()
    : zv_BaseObject(ZV_OBJ_PLANE),
      m_basePos(0, 0, 0),
      m_uVec(1, 0, 0),
      m_vVec(0, 1, 0),
      m_normal(0, 0, 1) {}

zv_Plane::~zv_Plane() = default;

bool zv_Plane::setPosNormal(const zv_Vector& pos, const zv_Vector& normal) {
  zv_Vector n = normal;
  if (!n.normalize()) return false;
  m_basePos = pos;
  // Near the z axis the cross product below shrinks towards zero, so fixed axes are used and the
  // normal is snapped to match them.
  if (std::fabs(n.z) > 0.99999999) {
    m_uVec = zv_Vector(1, 0, 0);
    if (n.z > 0) {
      m_vVec = zv_Vector(0, 1, 0);
      n = zv_Vector(0, 0, 1);
    } else {
      m_vVec = zv_Vector(0, -1, 0);
      n = zv_Vector(0, 0, -1);
    }
  } else {
    // Equals n x (0, 0, 1), since n x n drops out, so U has no z part. For n (1, 0, 0) this gives
    // U (0, -1, 0) and V (0, 0, -1), and U x V is n again.
    m_uVec = n ^ zv_Vector(n.x, n.y, n.z + 1);
    m_uVec.normalize();
    m_vVec = n ^ m_uVec;
    m_vVec.normalize();
  }
  m_normal = n;
  m_distanceValid = false;
  return true;
}

bool zv_Plane::set3Pos(const zv_Vector& a, const zv_Vector& b, const zv_Vector& c) {
  zv_Vector u = b - a, v = c - a;
  // The raw edges are tested, so their size counts as well as their direction: perpendicular edges
  // of length 0.005 give 6.25e-10 and are refused.
  if ((u ^ v).lengthSquared() < 1e-8) return false;
  u.normalize();
  v.normalize();
  setFrame(a, u, v);
  return true;
}

bool zv_Plane::setPosUVVec(const zv_Vector& pos, const zv_Vector& u, const zv_Vector& v) {
  if ((u ^ v).lengthSquared() < 1e-8) return false;
  zv_Vector uu = u;
  uu.normalize();
  zv_Vector vv = v.perpendicular(uu);
  vv.normalize();
  setFrame(pos, uu, vv);
  return true;
}

void zv_Plane::setFrame(const zv_Vector& base, const zv_Vector& u, const zv_Vector& v) {
  m_basePos = base;
  m_uVec = u;
  m_vVec = v;
  m_normal = u ^ v;
  m_distanceValid = false;
}

zv_Vector zv_Plane::getPos(double u, double v) const { return m_basePos + m_uVec * u + m_vVec * v; }

double zv_Plane::getDistance(const zv_Vector& p) const {
  return std::fabs((p - m_basePos) * m_normal);
}

double zv_Plane::getDistance() const { return std::fabs(distance()); }

double zv_Plane::distance() const {
  if (!m_distanceValid) {
    m_distance = m_basePos * m_normal;
    m_distanceValid = true;
  }
  return m_distance;
}

bool zv_Plane::isParallel(const zv_Vector& v) const { return std::fabs(m_normal * v) < 1e-8; }

bool zv_Plane::isVertical(const zv_Vector& v) const {
  return (m_normal ^ v).lengthSquared() < 1e-8;
}

// The tests swap because a normal is compared: planes are parallel when the other normal stands
// perpendicular to this plane.
bool zv_Plane::isParallel(const zv_Plane& plane) const { return isVertical(plane.m_normal); }

bool zv_Plane::isVertical(const zv_Plane& plane) const { return isParallel(plane.m_normal); }

bool zv_Plane::calcCrossLineParam(const zv_Vector& a, const zv_Vector& b, double& t) const {
  const double along = m_normal * (b - a);
  if (std::fabs(along) < 1e-8) return false;
  // The length of m_normal cancels in the quotient. On z = 0, a (0, 0, 2) and b (0, 0, -2) give -2
  // / -4 = 0.5. A t outside 0 to 1 lies beyond the two points and is still accepted.
  t = (distance() - m_normal * a) / along;
  return true;
}

bool zv_Plane::calcCrossPos(const zv_Vector& a, const zv_Vector& b, zv_Vector& p) const {
  double t;
  if (!calcCrossLineParam(a, b, t)) return false;
  p = a * (1 - t) + b * t;
  return true;
}

bool zv_Plane::calcCrossAll(const zv_Vector& a, const zv_Vector& b, zv_Vector& p, double& t,
                            double& u, double& v) const {
  const zv_Vector ab = a - b;
  if (std::fabs(m_normal * ab) < 1e-8) return false;
  // Solves u·U + v·V + t·(a - b) = a - base. On z = 0, a (1, 2, 2) and b (1, 2, -2) give u 1, v 2,
  // t 0.5 and p (1, 2, 0).
  zv_GeneralMatrix m;
  m.setCol(0, m_uVec);
  m.setCol(1, m_vVec);
  m.setCol(2, ab);
  // Only a true inverse gives the crossing point.
  if (!m.inverse()) return false;
  const zv_HVector r = m * zv_HVector(a - m_basePos, 1);
  u = r.x;
  v = r.y;
  t = r.z;
  p = a * (1 - t) + b * t;
  return true;
}

bool zv_Plane::calcCrossPlaneParam(const zv_Vector& a, const zv_Vector& b, double& u,
                                   double& v) const {
  zv_Vector p;
  double t;
  return calcCrossAll(a, b, p, t, u, v);
}
