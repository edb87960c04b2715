// Free routines on points and segments of space. None keeps state or
// reports: degenerate input shows in the bool or a zero result.
#ifndef ZV_GEOMETRY_H
#define ZV_GEOMETRY_H

#include "math/zv_Vector.h"

// |(c - a) x (c - b)|² < 1e-8 (unnormalised, so the tolerance grows with
// the triangle).
bool zv_IsCollinear(const zv_Vector& a, const zv_Vector& b, const zv_Vector& c);
// p strictly between a and b on their line; endsCount when p equals a or b.
bool zv_IsOnSegment(const zv_Vector& a, const zv_Vector& b, const zv_Vector& p, bool endsCount);
// The segments a-b and c-d meet; endsCount makes them closed (touching ends
// count). Directions that span a plane containing (1, 1, 1) are treated like
// parallel ones.
bool zv_IsCrossSegment(const zv_Vector& a, const zv_Vector& b, const zv_Vector& c,
                       const zv_Vector& d, bool endsCount);
// True when the directions b - a and c - d with (1, 1, 1) are independent
// (for points of one z plane: the lines are not parallel); otherwise whether
// a, b and c are collinear.
bool zv_IsCrossLine(const zv_Vector& a, const zv_Vector& b, const zv_Vector& c,
                    const zv_Vector& d);
// Cosine of the angle between u and v; 0 when either cannot be normalised.
double zv_CalcCosine(const zv_Vector& u, const zv_Vector& v);
// The coefficients of v in the basis a, b, c (as zv_VecInBasis).
zv_Vector zv_CalcCoefficients(const zv_Vector& v, const zv_Vector& a, const zv_Vector& b,
                              const zv_Vector& c);
double zv_Clamp(double x, double min, double max);
// Distance between the closest points c1 = p1 + s·(q1 - p1) and
// c2 = p2 + t·(q2 - p2) of two segments, s and t in [0, 1].
double zv_CalcSegmentDistance(const zv_Vector& p1, const zv_Vector& q1, const zv_Vector& p2,
                              const zv_Vector& q2, double& s, double& t, zv_Vector& c1,
                              zv_Vector& c2);
// The point d = a + t·(b - a) of the segment nearest to c, t in [0, 1]; also
// the result. A segment whose ends are equal gives t = 0 and a.
zv_Vector zv_CalcClosestPointOnSegment(const zv_Vector& c, const zv_Vector& a, const zv_Vector& b,
                                       double& t, zv_Vector& d);
// The segment p-q passes through the triangle a, b, c. out (may be null)
// receives (u, v, t) through its virtual set: the crossing point is
// a + u·(b - a) + v·(c - a) = p + t·(q - p). Untouched when the segment runs
// along the triangle's plane.
bool zv_IntersectLineTriangle(const zv_Vector& p, const zv_Vector& q, const zv_Vector& a,
                              const zv_Vector& b, const zv_Vector& c, zv_Vector* out);

#endif
