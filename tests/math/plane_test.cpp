/*
 * Checks a plane described by a base point, two axes u and v, and a normal, and set from a point
 * and normal, from three points, or from a point and two vectors. After each setup the tests read
 * the frame and the distance from the origin. They then use the plane to classify directions and
 * other planes as parallel or vertical, and to cross it with lines. Calls that cannot give a plane
 * or a crossing return false and must leave the earlier values in place.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math_test_util.h"
#include "math/zv_Plane.h"

using zvtest::vecNear;

namespace {

// Compares base point, both axes and normal. The axes matter as much as the normal, because plane
// coordinates are measured along them.
testing::AssertionResult frameIs(const zv_Plane& p, const zv_Vector& base, const zv_Vector& u,
                                 const zv_Vector& v, const zv_Vector& n, double tol = 1e-15) {
  if (vecNear(p.getBasePos(), base, tol) && vecNear(p.getUVec(), u, tol) &&
      vecNear(p.getVVec(), v, tol) && vecNear(p.getNormal(), n, tol)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "frame differs";
}

}  // namespace

TEST(Plane, NewPlaneIsZEqualsZero) {
  zv_Plane p;
  EXPECT_EQ(p.getObjectType(), ZV_OBJ_PLANE);
  EXPECT_EQ(p.getObjectType(), 35);
  EXPECT_TRUE(frameIs(p, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0));
  EXPECT_EQ(p.getDistance(), 0);
  EXPECT_TRUE(vecNear(p.getPos(2, -3), zv_Vector(2, -3, 0), 0));
  // The distance to a point has no sign: z = -6 lies behind the plane and still gives 6.
  EXPECT_EQ(p.getDistance(zv_Vector(4, 5, -6)), 6);

  zv_Vector x;
  EXPECT_TRUE(p.calcCrossPos(zv_Vector(0, 0, 1), zv_Vector(0, 0, -1), x));
  EXPECT_TRUE(vecNear(x, zv_Vector(0, 0, 0), 0));
  // Marker values: the line at constant z = 1 never meets the plane, and the output has to keep
  // them.
  x = zv_Vector(8, 8, 8);
  EXPECT_FALSE(p.calcCrossPos(zv_Vector(0, 0, 1), zv_Vector(1, 0, 1), x));
  EXPECT_TRUE(vecNear(x, zv_Vector(8, 8, 8), 0));
}

TEST(Plane, PositionAndNormal) {
  zv_Plane p;
  // The normal is normalised, and v flips with it so that u cross v still equals the normal: (1,
  // 0, 0) x (0, -1, 0) = (0, 0, -1).
  ASSERT_TRUE(p.setPosNormal(zv_Vector(0, 0, 5), zv_Vector(0, 0, -3)));
  EXPECT_TRUE(frameIs(p, {0, 0, 5}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, 0));
  EXPECT_EQ(p.getDistance(), 5);

  ASSERT_TRUE(p.setPosNormal(zv_Vector(1, 2, 3), zv_Vector(1, 0, 0)));
  EXPECT_TRUE(frameIs(p, {1, 2, 3}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}));
  EXPECT_EQ(p.getDistance(), 1);  // the cached distance follows the change

  const zv_Plane before = p;
  // A zero normal is refused before the base point is stored; otherwise (9, 9, 9) would show up in
  // the frame.
  EXPECT_FALSE(p.setPosNormal(zv_Vector(9, 9, 9), zv_Vector(0, 0, 0)));
  EXPECT_TRUE(frameIs(p, before.getBasePos(), before.getUVec(), before.getVVec(),
                      before.getNormal(), 0));

  // Any other normal gives a right-handed orthonormal frame.
  for (const zv_Vector& n : {zv_Vector(1, 2, 3), zv_Vector(-0.2, 0.1, -5), zv_Vector(0, 1, 0)}) {
    ASSERT_TRUE(p.setPosNormal(zv_Vector(), n));
    zv_Vector unit = n;
    unit.normalize();
    EXPECT_TRUE(vecNear(p.getNormal(), unit, 1e-15));
    EXPECT_NEAR(p.getUVec().length(), 1, 1e-15);
    EXPECT_NEAR(p.getVVec().length(), 1, 1e-15);
    // On vectors, * is the dot product and ^ the cross product. Together the checks ask for unit
    // axes at right angles whose cross product is the normal.
    EXPECT_NEAR(p.getUVec() * p.getVVec(), 0, 1e-15);
    EXPECT_TRUE(vecNear(p.getUVec() ^ p.getVVec(), p.getNormal(), 1e-15));
  }
}

TEST(Plane, ThroughThreePointsAndSpannedByTwoVectors) {
  zv_Plane p;
  // The axes run from the first point to the second and third: (2, 0, 0) and (0, 0, -5), each
  // normalised. Their cross product is (0, 1, 0).
  ASSERT_TRUE(p.set3Pos(zv_Vector(1, 1, 1), zv_Vector(3, 1, 1), zv_Vector(1, 1, -4)));
  EXPECT_TRUE(frameIs(p, {1, 1, 1}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}));
  EXPECT_EQ(p.getDistance(), 1);

  // Axes not made perpendicular: the normal has the length of the sine.
  ASSERT_TRUE(p.set3Pos(zv_Vector(0, 0, 0), zv_Vector(1, 0, 0), zv_Vector(1, 1, 0)));
  EXPECT_TRUE(vecNear(p.getVVec(), zv_Vector(std::sqrt(0.5), std::sqrt(0.5), 0), 1e-15));
  EXPECT_NEAR(p.getNormal().length(), std::sqrt(0.5), 1e-15);

  const zv_Plane before = p;
  // Both differences point along (1, 1, 1), so the points lie on one line and fix no plane.
  EXPECT_FALSE(p.set3Pos(zv_Vector(0, 0, 0), zv_Vector(1, 1, 1), zv_Vector(3, 3, 3)));
  EXPECT_TRUE(frameIs(p, before.getBasePos(), before.getUVec(), before.getVVec(),
                      before.getNormal(), 0));

  // Unlike the three-point form, this one straightens v: (1, 3, 0) loses its part along u and
  // becomes (0, 1, 0).
  ASSERT_TRUE(p.setPosUVVec(zv_Vector(0, 0, 2), zv_Vector(2, 0, 0), zv_Vector(1, 3, 0)));
  EXPECT_TRUE(frameIs(p, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
  EXPECT_EQ(p.getDistance(), 2);
  EXPECT_FALSE(p.setPosUVVec(zv_Vector(), zv_Vector(1, 0, 0), zv_Vector(-2, 0, 0)));
  EXPECT_TRUE(frameIs(p, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
}

// A vector is parallel when it lies in the plane and vertical when it runs along the normal, in
// either direction. For two planes the normals are compared, so opposite normals and different
// offsets still count as parallel.
TEST(Plane, ParallelAndVertical) {
  zv_Plane p;
  EXPECT_TRUE(p.isParallel(zv_Vector(1, 1, 0)));
  EXPECT_FALSE(p.isParallel(zv_Vector(1, 1, 0.001)));
  EXPECT_TRUE(p.isVertical(zv_Vector(0, 0, -2)));
  EXPECT_FALSE(p.isVertical(zv_Vector(0.01, 0, 1)));

  zv_Plane q;
  q.setPosNormal(zv_Vector(0, 0, 7), zv_Vector(0, 0, -1));
  EXPECT_TRUE(p.isParallel(q));
  EXPECT_FALSE(p.isVertical(q));
  q.setPosNormal(zv_Vector(), zv_Vector(0, 1, 0));
  EXPECT_FALSE(p.isParallel(q));
  EXPECT_TRUE(p.isVertical(q));
}

TEST(Plane, LineCrossings) {
  zv_Plane p;
  p.setPosNormal(zv_Vector(0, 0, 2), zv_Vector(0, 0, 1));
  double t = -1;
  ASSERT_TRUE(p.calcCrossLineParam(zv_Vector(1, 1, 0), zv_Vector(1, 1, 1), t));
  // The z value has to rise from 0 to 2 and gains 1 per unit of t, so t is 2, beyond the second
  // point.
  EXPECT_DOUBLE_EQ(t, 2);  // the line, not the segment
  zv_Vector x;
  ASSERT_TRUE(p.calcCrossPos(zv_Vector(1, 1, 0), zv_Vector(3, 1, 1), x));
  // Again t = 2: (1, 1, 0) + 2 * (2, 0, 1) = (5, 1, 2).
  EXPECT_TRUE(vecNear(x, zv_Vector(5, 1, 2), 1e-15));
  EXPECT_FALSE(p.calcCrossLineParam(zv_Vector(0, 0, 0), zv_Vector(1, 0, 0), t));
  EXPECT_DOUBLE_EQ(t, 2);

  zv_Plane n;
  double u = 0, v = 0;
  ASSERT_TRUE(n.calcCrossAll(zv_Vector(2, 3, 1), zv_Vector(2, 3, -1), x, t, u, v));
  EXPECT_TRUE(vecNear(x, zv_Vector(2, 3, 0), 1e-15));
  EXPECT_DOUBLE_EQ(t, 0.5);
  EXPECT_DOUBLE_EQ(u, 2);
  EXPECT_DOUBLE_EQ(v, 3);
  // Cleared so that the next call has to write both values itself.
  u = v = 0;
  ASSERT_TRUE(n.calcCrossPlaneParam(zv_Vector(2, 3, 1), zv_Vector(2, 3, -1), u, v));
  EXPECT_DOUBLE_EQ(u, 2);
  EXPECT_DOUBLE_EQ(v, 3);

  // Plane coordinates in a turned frame agree with getPos.
  zv_Plane q;
  // The plane is x + y + z = 6. The coordinate sums of a and b are 4 and 11, so the crossing lies
  // at t = 2/7.
  q.setPosNormal(zv_Vector(1, 2, 3), zv_Vector(1, 1, 1));
  const zv_Vector a(5, -1, 0), b(-2, 4, 9);
  ASSERT_TRUE(q.calcCrossAll(a, b, x, t, u, v));
  EXPECT_TRUE(vecNear(q.getPos(u, v), x, 1e-13));
  EXPECT_TRUE(vecNear(a + (b - a) * t, x, 1e-13));
  EXPECT_NEAR(q.getDistance(x), 0, 1e-13);

  // 42 marks values that a refused call must not write; the line runs at constant z = 1.
  u = v = 42;
  EXPECT_FALSE(n.calcCrossAll(zv_Vector(0, 0, 1), zv_Vector(5, 5, 1), x, t, u, v));
  EXPECT_FALSE(n.calcCrossPlaneParam(zv_Vector(0, 0, 1), zv_Vector(5, 5, 1), u, v));
  EXPECT_EQ(u, 42);
}
