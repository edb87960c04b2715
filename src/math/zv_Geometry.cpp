/*
 * Answers crossing, distance and nearest-point questions with fixed tolerances around 1e-8. The
 * crossing tests put edge vectors into the columns of a matrix and invert it, and where positions
 * along the edges matter they read them from the product with a difference of points. When the
 * inverse fails, the segment and line tests fall back on collinearity, while the triangle test
 * answers false. The distance routines project onto the segments and clamp to [0, 1].
 */
#include "math/zv_Geometry.h"

#include <cmath>

#include "math/zv_Matrix.h"

namespace {

// p lies strictly between a and b: the unit directions from p towards them
// are opposite within 1e-8. False when p equals a or b.
bool pointsBetween(const zv_Vector& a, const zv_Vector& b, const zv_Vector& p) {
  // For a = (0, 0, 0), b = (4, 0, 0) and p = (1, 0, 0) the directions are -x and +x, product -1; p
  // = (5, 0, 0) gives +1 and fails.
  zv_Vector pa = a - p, pb = b - p;
  pa.normalize();
  pb.normalize();
  return pa * pb < -0.99999999;
}

// The matrix with the columns b - a, c - d and (1, 1, 1).
zv_GeneralMatrix crossMatrix(const zv_Vector& a, const zv_Vector& b, const zv_Vector& c,
                             const zv_Vector& d) {
  zv_GeneralMatrix m;
  m.setCol(0, b - a);
  m.setCol(1, c - d);
  m.setCol(2, zv_Vector(1, 1, 1));
  return m;
}

}  // namespace

bool zv_IsCollinear(const zv_Vector& a, const zv_Vector& b, const zv_Vector& c) {
  return ((c - a) ^ (c - b)).lengthSquared() < 1e-8;
}

bool zv_IsOnSegment(const zv_Vector& a, const zv_Vector& b, const zv_Vector& p, bool endsCount) {
  if (p == a || p == b) return endsCount;
  return pointsBetween(a, b, p);
}

bool zv_IsCrossSegment(const zv_Vector& a, const zv_Vector& b, const zv_Vector& c,
                       const zv_Vector& d, bool endsCount) {
  if (endsCount && (a == c || a == d || b == c || b == d)) return true;
  zv_GeneralMatrix m = crossMatrix(a, b, c, d);
  if (m.inverse()) {
    // r holds s, t and w with a + s(b - a) + w(1, 1, 1) = c + t(d - c), so w is the gap left
    // between the lines and must be near 0. Segments (0,0,0)-(2,0,0) and (1,-1,0)-(1,1,0) give s =
    // t = 0.5, w = 0.
    const zv_HVector r = m * zv_HVector(c - a, 1);
    if (std::fabs(r.z) > 1e-8) return false;
    const double lo = endsCount ? -1e-8 : 1e-8;
    const double hi = endsCount ? 1.00000001 : 0.99999999;
    return lo < r.x && r.x < hi && lo < r.y && r.y < hi;
  }
  zv_Vector ca = a - c, cb = b - c;
  ca.normalize();
  cb.normalize();
  const double dot = ca * cb;
  if (dot < -0.99999999) return true;  // c between a and b
  if (dot >= 0.99999999) {
    // c on the line outside a-b: they overlap when d lies inside a-b, or when
    // c-d reaches over an end of a-b.
    return pointsBetween(a, b, d) || pointsBetween(c, d, a) || pointsBetween(c, d, b);
  }
  return false;
}

bool zv_IsCrossLine(const zv_Vector& a, const zv_Vector& b, const zv_Vector& c,
                    const zv_Vector& d) {
  zv_GeneralMatrix m = crossMatrix(a, b, c, d);
  if (m.inverse()) return true;
  return zv_IsCollinear(a, b, c);
}

double zv_CalcCosine(const zv_Vector& u, const zv_Vector& v) {
  // Copies, because normalize() changes its vector in place.
  zv_Vector a = u, b = v;
  if (!a.normalize() || !b.normalize()) return 0;
  return a * b;
}

zv_Vector zv_CalcCoefficients(const zv_Vector& v, const zv_Vector& a, const zv_Vector& b,
                              const zv_Vector& c) {
  return zv_VecInBasis(v, a, b, c);
}

double zv_Clamp(double x, double min, double max) {
  if (x < min) return min;
  if (x > max) return max;
  return x;
}

double zv_CalcSegmentDistance(const zv_Vector& p1, const zv_Vector& q1, const zv_Vector& p2,
                              const zv_Vector& q2, double& s, double& t, zv_Vector& c1,
                              zv_Vector& c2) {
  const zv_Vector d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const double l1 = d1 * d1, l2 = d2 * d2, g = d2 * r;
  // l1 and l2 are squared lengths, so a segment shorter than 1e-4 is treated as a point.
  if (l1 < 1e-8 && l2 < 1e-8) {
    s = t = 0;
  } else if (l1 < 1e-8) {
    s = 0;
    t = zv_Clamp(g / l2, 0, 1);
  } else {
    const double h = d1 * r;
    if (l2 < 1e-8) {
      t = 0;
      s = zv_Clamp(-h / l1, 0, 1);
    } else {
      const double k = d1 * d2;
      const double den = l1 * l2 - k * k;
      // den is 0 for parallel segments, where s = 0 serves as the starting choice.
      s = den != 0 ? zv_Clamp((k * g - h * l2) / den, 0, 1) : 0;
      t = (k * s + g) / l2;
      // Clamping t moves the point on the second segment, so s is solved again for that fixed end.
      if (t < 0) {
        t = 0;
        s = zv_Clamp(-h / l1, 0, 1);
      } else if (t > 1) {
        t = 1;
        s = zv_Clamp((k - h) / l1, 0, 1);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
  return (c1 - c2).length();
}

zv_Vector zv_CalcClosestPointOnSegment(const zv_Vector& c, const zv_Vector& a, const zv_Vector& b,
                                       double& t, zv_Vector& d) {
  const zv_Vector ab = b - a;
  // Equal ends are caught first because ab * ab is the divisor.
  t = (a == b) ? 0 : zv_Clamp(((c - a) * ab) / (ab * ab), 0, 1);
  d = a + ab * t;
  return d;
}

bool zv_IntersectLineTriangle(const zv_Vector& p, const zv_Vector& q, const zv_Vector& a,
                              const zv_Vector& b, const zv_Vector& c, zv_Vector* out) {
  zv_GeneralMatrix m;
  m.setCol(0, b - a);
  m.setCol(1, c - a);
  m.setCol(2, p - q);
  if (!m.inverse()) return false;
  // Solves p - a = u(b - a) + v(c - a) + t(p - q).
  const zv_HVector r = m * zv_HVector(p - a, 1);
  const double u = r.x, v = r.y, t = r.z;
  // Written before the range test, so out can hold values even when the answer is false.
  if (out) out->set(u, v, t);
  return u > -1e-8 && v > -1e-8 && u + v < 1.00000001 && t > -1e-8 && t < 1.00000001;
}
