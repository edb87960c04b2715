/*
 * Pins down the arithmetic, tolerances, conversions and printed text of the double, float and
 * four-component vectors. Each test builds its own values, and the tables put lengths and
 * distances just either side of a limit, so a changed tolerance fails a named row. Most results go
 * through one component-wise check that looks at x, y and z, so w is asserted separately wherever
 * it matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "report_capture.h"
#include "math/zv_Vector.h"

namespace {

// The tolerance is absolute. From 8 upwards neighbouring doubles lie more than 1e-15 apart, so
// there the default demands the exact value.
void expectVec(const zv_Vector& v, double x, double y, double z, double tol = 1e-15) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

}  // namespace

TEST(Vector, ConstructionAndConversions) {
  zv_Vector d;
  expectVec(d, 0, 0, 0);
  zv_Vector a(1.5);
  expectVec(a, 1.5, 0, 0);

  zv_FVector f(zv_Vector(0.1, -2, 3));
  EXPECT_EQ(f.x, 0.1f);  // nearest float
  EXPECT_EQ(f.y, -2.0f);
  zv_Vector back(f);
  // Widening is exact, so the rounding done by the float stays: back.x is about 0.1000000015, not
  // 0.1.
  EXPECT_EQ(back.x, static_cast<double>(0.1f));
  zv_Vector assigned;
  assigned = f;
  EXPECT_EQ(assigned.z, 3.0);
  zv_FVector g;
  g = zv_Vector(1, 2, 3);
  EXPECT_EQ(g.z, 3.0f);
  zv_FVector zero;
  EXPECT_EQ(zero.x + zero.y + zero.z, 0.0f);
}

TEST(Vector, NormalizeThreshold) {
  struct Case {
    zv_Vector in;
    bool ok;
    zv_Vector out;
  };
  const Case cases[] = {
      {{0, 0, 0}, false, {0, 0, 0}},
      {{5e-7, 0, 0}, false, {5e-7, 0, 0}},  // squared length 2.5e-13
      {{2e-6, 0, 0}, true, {1, 0, 0}},
      {{3, 0, -4}, true, {0.6, 0, -0.8}},
  };
  for (const Case& c : cases) {
    zv_Vector v = c.in;
    // On false the input must be left as it was, which the second row shows by expecting 5e-7
    // back.
    EXPECT_EQ(v.normalize(), c.ok) << c.in.x;
    expectVec(v, c.out.x, c.out.y, c.out.z);
  }
  // The limit applies to the squared length: 9e-7 gives 8.1e-13 and counts as zero, 1.1e-6 gives
  // 1.21e-12 and does not.
  EXPECT_TRUE(zv_Vector(9e-7, 0, 0).isZero());
  EXPECT_FALSE(zv_Vector(1.1e-6, 0, 0).isZero());
  EXPECT_DOUBLE_EQ(zv_Vector(3, 0, -4).length(), 5);
  EXPECT_DOUBLE_EQ(zv_Vector(3, 0, -4).lengthSquared(), 25);
}

TEST(Vector, EqualityAndOrderUseDifferentTolerances) {
  struct Case {
    zv_Vector a, b;
    bool eq, lt, gt, le, ge;
  };
  const Case cases[] = {
      // squared distance 2.5e-13: equal, yet ordered by z
      {{1, 2, 3}, {1, 2, 3.0000005}, true, true, false, true, false},
      // every component within 1e-12: neither order
      {{1, 2, 3}, {1, 2, 3 + 1e-13}, true, false, false, true, true},
      // x decides
      {{2, 0, 0}, {1, 5, 5}, false, false, true, false, true},
      {{1, 5, 0}, {1, 2, 9}, false, false, true, false, true},
      {{1, 2, 3}, {1, 2.5, 0}, false, true, false, true, false},
      {{0, 0, 0}, {0, 0, 1e-6}, false, true, false, true, false},  // exactly 1e-12 apart
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.b.x << " " << c.b.y << " " << c.b.z);
    EXPECT_EQ(c.a == c.b, c.eq);
    EXPECT_EQ(c.a != c.b, !c.eq);
    EXPECT_EQ(c.a < c.b, c.lt);
    EXPECT_EQ(c.a > c.b, c.gt);
    EXPECT_EQ(c.a <= c.b, c.le);
    // In every row <= is the negation of > and >= the negation of <, without regard to ==. So the
    // first pair is equal and yet not >=.
    EXPECT_EQ(c.a >= c.b, c.ge);
  }
}

TEST(Vector, ArithmeticProjectionAndCross) {
  zv_Vector a(1, 2, 3), b(4, -5, 6);
  EXPECT_DOUBLE_EQ(a * b, 4 - 10 + 18);
  expectVec(a + b, 5, -3, 9);
  expectVec(a - b, -3, 7, -3);
  expectVec(a * 2, 2, 4, 6);
  expectVec(2 * a, 2, 4, 6);
  expectVec(a / 2, 0.5, 1, 1.5);
  expectVec(zv_Vector(1, 0, 0) ^ zv_Vector(0, 1, 0), 0, 0, 1);
  expectVec(zv_Vector(0, 1, 0) ^ zv_Vector(1, 0, 0), 0, 0, -1);
  expectVec(a ^ b, 2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4);

  // The compound operators must return the vector itself. If += returned a copy, the subtraction
  // would be lost and c would stay (5, -3, 9).
  zv_Vector c = a;
  (c += b) -= zv_Vector(1, 1, 1);
  expectVec(c, 4, -4, 8);
  (c *= 0.5) /= 2;
  expectVec(c, 1, -1, 2);
  zv_Vector inf(1, 0, 0);
  inf /= 0;  // not tested: IEEE infinity
  EXPECT_TRUE(std::isinf(inf.x));

  // The dot product 6 over the squared length 4, times the direction's z of 2, gives 3. A
  // direction too short to use projects to zero, so the perpendicular part is then the whole
  // vector.
  expectVec(a.projection(zv_Vector(0, 0, 2)), 0, 0, 3);
  expectVec(a.projection(zv_Vector(0, 0, 1e-5)), 0, 0, 0);  // squared length 1e-10
  expectVec(a.perpendicular(zv_Vector(0, 0, 2)), 1, 2, 0);
  expectVec(a.perpendicular(zv_Vector(0, 0, 1e-5)), 1, 2, 3);
}

TEST(Vector, NegationSharesOneResultObject) {
  zv_Vector a(1, 2, 3), b(-4, 5, 0);
  // Copying into a vector of its own keeps this result when the next negation overwrites the
  // shared object.
  zv_Vector na = -a;
  zv_Vector nb = -b;
  expectVec(na, -1, -2, -3);
  expectVec(nb, 4, -5, 0);
  const zv_Vector& first = -a;
  -b;
  EXPECT_EQ(&first, &(-a));
  const zv_Vector& again = -b;
  expectVec(first, 4, -5, 0);  // the reference shows the latest negation
  expectVec(again, 4, -5, 0);
}

TEST(HVector, WTellsPositionsFromDirections) {
  zv_HVector h;
  EXPECT_EQ(h.w, 1);
  zv_HVector d(zv_Vector(1, 2, 3), 0);
  EXPECT_EQ(d.getW(), 0);
  expectVec(d.getV(), 1, 2, 3);

  d = zv_Vector(4, 5, 6);  // a plain vector makes a position
  EXPECT_EQ(d.w, 1);
  expectVec(d, 4, 5, 6);

  zv_HVector e(zv_Vector(7, 8, 9), 0.25);
  zv_HVector copy(e);
  EXPECT_EQ(copy.w, 0.25);
  // Assigning another four-component vector carries its w over, unlike assigning a plain one,
  // which resets it to 1.
  d = e;
  EXPECT_EQ(d.w, 0.25);

  // The virtual setters set w = 1 also through a zv_Vector reference.
  zv_Vector& asVector = e;
  // Makes w 0 first, so the 1 seen afterwards can only come from the setter called through the
  // base reference.
  e.setAsDirection();
  asVector.setZero();
  EXPECT_EQ(e.w, 1);
  expectVec(e, 0, 0, 0);
  e.setAsDirection();
  asVector.set(1, 2, 3);
  EXPECT_EQ(e.w, 1);

  e.set(1, 2, 3, 0);
  EXPECT_EQ(e.w, 0);
  e.set(zv_Vector(3, 2, 1));
  EXPECT_EQ(e.w, 1);
  e.set(zv_Vector(3, 2, 1), -2);
  EXPECT_EQ(e.w, -2);
  e.setW(5);
  EXPECT_EQ(e.getW(), 5);
  e.setAsPosition();
  EXPECT_EQ(e.w, 1);

  // In-place arithmetic leaves w alone.
  e.setAsDirection();
  e += zv_Vector(1, 1, 1);
  e *= 2;
  EXPECT_EQ(e.w, 0);
}

TEST(HVector, EqualityAndDotIncludeW) {
  zv_HVector p(zv_Vector(1, 2, 3), 1), d(zv_Vector(1, 2, 3), 0);
  EXPECT_FALSE(p == d);
  EXPECT_TRUE(p != d);
  EXPECT_TRUE(p == zv_HVector(zv_Vector(1, 2, 3.0000005), 1 + 1e-13));
  // 1 + 4 + 9 plus w times w gives 15; against a direction the last product is 0, leaving 14.
  EXPECT_DOUBLE_EQ(p * p, 15);
  EXPECT_DOUBLE_EQ(p * d, 14);
  // Mixed with a plain vector, the three-component forms apply.
  EXPECT_TRUE(static_cast<const zv_Vector&>(p) == zv_Vector(1, 2, 3));
  EXPECT_DOUBLE_EQ(p * zv_Vector(1, 1, 1), 6);
}

TEST(Vector, PrintWritesPlainMessages) {
  zvtest::ReportCapture capture;
  zv_Vector(1, 0.5, -2).Print();
  zv_Vector(1, 0.5, -2).Print("pos");
  zv_HVector(zv_Vector(1, 0.5, -2), 0).Print();
  zv_HVector h(zv_Vector(3, 0, 0), 1);
  h.Print("a b[c]");
  const zv_Vector& asVector = h;
  asVector.Print();  // the override runs through a base reference
  EXPECT_EQ(capture.text(),
            "Vector = (1, 0.5, -2)\n"
            "Vector[pos] = (1, 0.5, -2)\n"
            "HVector = (1, 0.5, -2, 0)\n"
            "HVector(a b[c]) = (3, 0, 0, 1)\n"
            "HVector = (3, 0, 0, 1)\n");
}

TEST(Vector, PrintIsSilentInModeZero) {
  zvtest::ReportCapture capture;
  zv_SetErrorMode(ZV_ERR_NONE);
  zv_Vector(1, 2, 3).Print();
  EXPECT_EQ(capture.text(), "");
  // The message is dropped, not held back: it reaches neither the captured text nor the queue.
  EXPECT_TRUE(zv_GetErrorQueue()->isEmpty());
}

TEST(Vector, KeptInContainersByValue) {
  std::vector<zv_HVector> list(3);
  list[1] = zv_Vector(1, 2, 3);
  // Growing the list may relocate its elements, so both the new w of 0 and the earlier element's
  // values have to survive copying.
  list.push_back(zv_HVector(zv_Vector(4, 5, 6), 0));
  EXPECT_EQ(list.back().w, 0);
  EXPECT_EQ(list[1].y, 2);
}
