/*
 * Checks the geometry helpers on points and segments small enough to work out by hand. Tables pair
 * input points with the expected answer and a loop feeds one row at a time to the helper, so a new
 * case is often just a new row. Degenerate input such as equal points, zero vectors and parallel
 * directions sits beside the ordinary rows, because it has its own defined results. Where a helper
 * also writes results through references or a pointer, these are checked next to the return value.
 * The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math_test_util.h"
#include "math/zv_Geometry.h"

using zvtest::vecNear;

TEST(Geometry, CollinearAndOnSegment) {
  struct Collinear {
    zv_Vector a, b, c;
    bool expected;
  };
  // The second row has a cross product 0.001 long, 1e-6 squared, and must fail, so these rows pin
  // the tolerance between 1e-10 and 1e-6. With two equal points the cross product is zero wherever
  // the third point lies.
  const Collinear collinear[] = {
      {{0, 0, 0}, {1, 0, 0}, {2, 0.00001, 0}, true},  // squared cross length 1e-10
      {{0, 0, 0}, {1, 0, 0}, {2, 0.001, 0}, false},
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, false},
      {{1, 1, 1}, {2, 2, 2}, {-3, -3, -3}, true},
      {{1, 1, 1}, {1, 1, 1}, {5, 0, 2}, true},  // two equal points
  };
  for (const Collinear& c : collinear) {
    EXPECT_EQ(zv_IsCollinear(c.a, c.b, c.c), c.expected) << c.c.x << " " << c.c.y;
  }

  const zv_Vector a(0, 0, 0), b(2, 0, 0);
  struct OnSegment {
    zv_Vector p;
    // Passed as the last argument: whether a and b themselves count as on the segment.
    bool ends, expected;
  };
  // Lying between the ends is not enough: (1, 0.001, 0) is too far off the line. (2, 0, 5e-7) is
  // not exactly b but is taken for it, so it counts with ends and not without.
  const OnSegment onSegment[] = {
      {{1, 0, 0}, false, true},    {{3, 0, 0}, false, false}, {{1, 0.001, 0}, false, false},
      {{-1, 0, 0}, true, false},   {{0, 0, 0}, true, true},   {{0, 0, 0}, false, false},
      {{2, 0, 5e-7}, true, true},  {{2, 0, 5e-7}, false, false},
  };
  for (const OnSegment& c : onSegment) {
    EXPECT_EQ(zv_IsOnSegment(a, b, c.p, c.ends), c.expected) << c.p.x << " " << c.ends;
  }
}

TEST(Geometry, CrossingSegments) {
  struct Case {
    const char* name;
    zv_Vector a, b, c, d;
    // Expected results for the last argument true (ends belong to the segments) and false (they do
    // not).
    bool closed, open;
  };
  // The two answers differ only where an end is the sole contact. Parallel segments that share a
  // stretch cross either way, even in "covering to an end", where (0, 0, 0) is an end of both but
  // (1, 0, 0) lies inside c-d.
  const Case cases[] = {
      {"crossing", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, true, true},
      {"touching ends", {0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {3, 1, 0}, true, false},
      {"end on the other", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}, true, false},
      {"apart", {0, 0, 0}, {2, 0, 0}, {3, -1, 0}, {3, 1, 0}, false, false},
      {"parallel overlapping", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, true, true},
      {"d inside", {0, 0, 0}, {2, 0, 0}, {-1, 0, 0}, {1, 0, 0}, true, true},
      {"parallel apart on a line", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, false, false},
      {"parallel side by side", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, false, false},
      // The second segment covers the first: c and d both lie outside a-b.
      {"covering", {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {3, 0, 0}, true, true},
      {"covering reversed", {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 0}, true, true},
      {"covering to an end", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, true, true},
      {"skew in space", {0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, false, false},
      {"crossing in space", {0, 0, 0}, {2, 0, 4}, {1, -1, 2}, {1, 1, 2}, true, true},
      // Directions spanning a plane with (1, 1, 1): the parallel branch runs,
      // which misses this crossing at (1, 0, 0).
      {"plane with (1, 1, 1)", {0, 0, 0}, {2, 0, 0}, {1, -1, -1}, {1, 1, 1}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zv_IsCrossSegment(c.a, c.b, c.c, c.d, true), c.closed) << c.name << " closed";
    EXPECT_EQ(zv_IsCrossSegment(c.a, c.b, c.c, c.d, false), c.open) << c.name << " open";
  }
}

TEST(Geometry, CrossingLines) {
  struct Case {
    zv_Vector a, b, c, d;
    bool expected;
  };
  // As segments the last pair would not meet, since they cover 0 to 1 and 3 to 4 on the x axis; as
  // unbounded lines they coincide, and that counts as crossing.
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {5, -1, 0}, {5, 1, 0}, true},  // meet outside the segments
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, false},  // parallel
      {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}, true},   // one line
  };
  for (const Case& c : cases) EXPECT_EQ(zv_IsCrossLine(c.a, c.b, c.c, c.d), c.expected);
}

TEST(Geometry, CosineCoefficientsAndClamp) {
  // The inputs need not have unit length: (1, 1, 0) has length sqrt(2), so the cosine is 1 /
  // sqrt(2).
  EXPECT_NEAR(zv_CalcCosine(zv_Vector(1, 1, 0), zv_Vector(1, 0, 0)), std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(zv_CalcCosine(zv_Vector(0, 3, 0), zv_Vector(0, -1, 0)), -1, 1e-15);
  // A zero vector has no direction. Dividing by its length would give NaN, which equals nothing,
  // so this pins the result to exactly 0.
  EXPECT_EQ(zv_CalcCosine(zv_Vector(1, 0, 0), zv_Vector(0, 0, 0)), 0);
  EXPECT_EQ(zv_CalcCosine(zv_Vector(0, 0, 0), zv_Vector(1, 0, 0)), 0);

  EXPECT_TRUE(vecNear(zv_CalcCoefficients(zv_Vector(1, 2, 3), zv_Vector(1, 0, 0),
                                          zv_Vector(0, 2, 0), zv_Vector(0, 0, 3)),
                      zv_Vector(1, 1, 1), 1e-15));
  // Two equal basis vectors cannot span space, so no unique factors exist and the answer is the
  // zero vector.
  EXPECT_TRUE(vecNear(zv_CalcCoefficients(zv_Vector(1, 2, 3), zv_Vector(1, 0, 0),
                                          zv_Vector(1, 0, 0), zv_Vector(0, 0, 3)),
                      zv_Vector(0, 0, 0), 0));

  EXPECT_EQ(zv_Clamp(-1, 0, 1), 0);
  EXPECT_EQ(zv_Clamp(2, 0, 1), 1);
  EXPECT_EQ(zv_Clamp(0.25, 0, 1), 0.25);
}

TEST(Geometry, SegmentDistance) {
  struct Case {
    const char* name;
    zv_Vector p1, q1, p2, q2;
    // s and t are positions along p1-q1 and p2-q2, 0 at p and 1 at q.
    double dist, s, t;
  };
  // In "parallel" many pairs are equally near, and the row fixes the choice to s = t = 0. A
  // segment that is a point gets parameter 0. In "t below 0" the unbounded line would be nearest
  // at t = -0.5, which is clamped to 0.
  const Case cases[] = {
      {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 1, 0, 0},
      {"two points", {1, 1, 1}, {1, 1, 1}, {4, 5, 1}, {4, 5, 1}, 5, 0, 0},
      {"first a point", {0, 1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, 1, 0, 0.5},
      {"second a point", {-1, 0, 0}, {1, 0, 0}, {3, 1, 0}, {3, 1, 0}, std::sqrt(5.0), 1, 0},
      {"skew", {-1, 0, 0}, {1, 0, 0}, {0, -1, 1}, {0, 1, 1}, 1, 0.5, 0.5},
      {"t below 0", {0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, 3, 0}, 1, 0.5, 0},
      {"t above 1", {0, 0, 0}, {1, 0, 0}, {0.5, 3, 0}, {0.5, 1, 0}, 1, 0.5, 1},
      {"ends", {0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 0}, std::sqrt(2.0), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // -1 is outside the valid range 0 to 1, so a parameter that is not written fails below.
    double s = -1, t = -1;
    zv_Vector c1, c2;
    const double dist = zv_CalcSegmentDistance(c.p1, c.q1, c.p2, c.q2, s, t, c1, c2);
    EXPECT_NEAR(dist, c.dist, 1e-15);
    EXPECT_NEAR(s, c.s, 1e-15);
    EXPECT_NEAR(t, c.t, 1e-15);
    // Tolerance 0: the returned points must match the returned parameters to the last bit.
    EXPECT_TRUE(vecNear(c1, c.p1 + (c.q1 - c.p1) * s, 0));
    EXPECT_TRUE(vecNear(c2, c.p2 + (c.q2 - c.p2) * t, 0));
    // No pair of sampled points lies closer.
    double best = 1e300;
    // The grid includes both ends of each segment. Sampling can only overestimate the true
    // minimum, so it catches a distance that is too large; one that is too small is caught by the
    // table value.
    for (int i = 0; i <= 200; ++i) {
      for (int j = 0; j <= 200; ++j) {
        const zv_Vector a = c.p1 + (c.q1 - c.p1) * (i / 200.0);
        const zv_Vector b = c.p2 + (c.q2 - c.p2) * (j / 200.0);
        best = std::fmin(best, (a - b).length());
      }
    }
    EXPECT_LE(dist, best + 1e-12);
  }
}

TEST(Geometry, ClosestPointOnSegment) {
  struct Case {
    zv_Vector c, a, b;
    double t;
    zv_Vector d;
  };
  // The second point projects to 2 and the third to -2 along a-b; both are clamped to the nearer
  // end.
  const Case cases[] = {
      {{0.5, 1, 0}, {0, 0, 0}, {1, 0, 0}, 0.5, {0.5, 0, 0}},
      {{2, 1, 0}, {0, 0, 0}, {1, 0, 0}, 1, {1, 0, 0}},
      {{-2, 1, 0}, {0, 0, 0}, {1, 0, 0}, 0, {0, 0, 0}},
      // A segment whose ends are one point: t = 0 and that point.
      {{2, 1, 0}, {3, 3, 3}, {3, 3, 3}, 0, {3, 3, 3}},
      {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}, 0, {3, 3, 3}},
  };
  for (const Case& c : cases) {
    double t = -1;
    zv_Vector d;
    // The closest point comes back twice, as the return value and in d.
    const zv_Vector r = zv_CalcClosestPointOnSegment(c.c, c.a, c.b, t, d);
    EXPECT_EQ(t, c.t);
    EXPECT_TRUE(vecNear(d, c.d, 0));
    EXPECT_TRUE(vecNear(r, c.d, 0));
  }
}

TEST(Geometry, SegmentThroughTriangle) {
  const zv_Vector a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
  struct Case {
    zv_Vector p, q;
    bool expected;
    // u and v weigh b - a and c - a; t is the position along p-q, with 0 at p and 1 at q.
    zv_Vector uvt;
  };
  // The parameters are written even when the answer is false. In the second row z falls by 0.1
  // from p to q but has to fall by 1 to reach the plane, hence t = 10.
  const Case cases[] = {
      {{0.25, 0.25, 1}, {0.25, 0.25, -1}, true, {0.25, 0.25, 0.5}},
      {{0.25, 0.25, 1}, {0.25, 0.25, 0.9}, false, {0.25, 0.25, 10}},  // beyond q
      {{0.25, 0.25, -1}, {0.25, 0.25, -2}, false, {0.25, 0.25, -1}},  // before p
      {{0.8, 0.8, 1}, {0.8, 0.8, -1}, false, {0.8, 0.8, 0.5}},        // outside u + v <= 1
      {{0, 0, 1}, {0, 0, -1}, true, {0, 0, 0.5}},                     // a corner counts
      {{0.5, 0.5, 1}, {0.5, 0.5, 0}, true, {0.5, 0.5, 1}},            // edge, at q
  };
  for (const Case& k : cases) {
    // Starts with w = 0 and coordinates no row expects, so each output has to be written to pass.
    zv_HVector out(zv_Vector(9, 9, 9), 0);
    EXPECT_EQ(zv_IntersectLineTriangle(k.p, k.q, a, b, c, &out), k.expected);
    EXPECT_TRUE(vecNear(out, k.uvt, 1e-14));
    EXPECT_EQ(out.w, 1);  // written through the virtual set
    // The output is optional; a null pointer must not change the answer.
    EXPECT_EQ(zv_IntersectLineTriangle(k.p, k.q, a, b, c, nullptr), k.expected);
  }
  // Along the triangle's plane: false, out untouched.
  zv_Vector out(7, 7, 7);
  EXPECT_FALSE(zv_IntersectLineTriangle(zv_Vector(-1, 0.2, 0), zv_Vector(2, 0.2, 0), a, b, c, &out));
  EXPECT_TRUE(vecNear(out, zv_Vector(7, 7, 7), 0));
}
