/*
 * Tests two spheres at their centres or in motion, treating this one as still and giving the other
 * their relative movement.
 */
#include "math/zv_SphereBoundary.h"

#include <cmath>

void zv_SphereBoundary::setRadius(double r) { m_radius = r < -1e-8 ? 0 : r; }

bool zv_SphereBoundary::isIntersect(const zv_SphereBoundary& other) const {
  const double r = m_radius + other.m_radius;
  return (m_center - other.m_center).lengthSquared() <= r * r;
}

bool zv_SphereBoundary::isSweepHit(const zv_SphereBoundary& other) const {
  if (isIntersect(other)) return true;
  const double r = m_radius + other.m_radius;
  const zv_Vector d = other.m_center - m_center;
  const zv_Vector m = (other.m_endCenter - m_endCenter) - d;
  const double a = m.lengthSquared();
  if (a < 1e-8) return false;
  const double md = m * d;
  // By Pythagoras the right side is the squared distance from this centre to the line of movement,
  // so no square root is needed.
  return r * r >= d.lengthSquared() - md * md / a;
}

double zv_SphereBoundary::getSweepHitTime(const zv_SphereBoundary& other) const {
  const double r = m_radius + other.m_radius;
  const zv_Vector d = other.m_center - m_center;
  const zv_Vector m = (other.m_endCenter - m_endCenter) - d;
  const double a = m.lengthSquared();
  if (a < 1e-8) return 0;
  const double b = m * d;
  // With radii 1 and 1, d = (10, 0, 0) and m = (-10, 0, 0): a = 100, b = -100, disc = 400 and the
  // result is 0.8.
  const double disc = b * b - a * (d.lengthSquared() - r * r);
  // A miss has no root: fall back to the time of closest approach.
  return (-b - std::sqrt(disc > 0 ? disc : 0)) / a;
}
