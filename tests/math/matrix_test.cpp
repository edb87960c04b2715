/*
 * Checks the orthonormal and the general 4x4 matrix: storage order, builders, products, inverses,
 * indexed access and printing. Points are column vectors, so in a product the right factor acts
 * first and the translation sits in column 3; the expected values rest on this. Results are
 * compared with hand-worked numbers or with the separate formulas of the shared test helpers, so
 * that a matrix is not only checked against itself. A tolerance of 0 marks places where two routes
 * must agree exactly, such as a compound operator and its plain form.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "math_test_util.h"
#include "report_capture.h"
#include "math/zv_Matrix.h"

using zvtest::apply;
using zvtest::kPi;
using zvtest::matNear;
using zvtest::vecNear;

namespace {

// A matrix written out row by row, with a name that labels its failures; shared by the tests of
// regular and singular matrices.
struct RowsCase {
  const char* name;
  double rows[4][4];
};

// Taking a reference to the array keeps its 4x4 size in the type, so a table of another shape does
// not compile.
zv_GeneralMatrix fromRows(const double (&rows)[4][4]) {
  zv_GeneralMatrix m;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m[i][j] = rows[i][j];
  }
  return m;
}

// Turns first and moves second, so t lands unrotated in column 3. The reverse order would rotate t
// as well.
zv_OrthoMatrix rigid(double h, double p, double b, const zv_Vector& t) {
  zv_OrthoMatrix trans, euler;
  trans.makeTrans(t);
  euler.makeEuler(h, p, b);
  return trans * euler;
}

}  // namespace

TEST(Matrix, StorageIsRowByRowAndStartsAsIdentity) {
  zv_OrthoMatrix m;
  EXPECT_TRUE(matNear(m, zv_OrthoMatrix()));
  for (int i = 0; i < 4; ++i) {
    // The comparison above only shows that two default matrices agree; this one pins them to the
    // identity.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m[i][j], i == j ? 1 : 0);
  }
  m.makeTrans(1, 2, 3);
  EXPECT_EQ((&m[0][0])[3], 1);  // element 4r + c: translation in column 3
  EXPECT_EQ((&m[0][0])[7], 2);
  EXPECT_EQ((&m[0][0])[11], 3);
  m.init();
  EXPECT_TRUE(matNear(m, zv_OrthoMatrix()));
}

TEST(Matrix, RotationsAreRightHanded) {
  struct Case {
    int axis;
    double theta;
    zv_Vector in, out;
  };
  const double t = 0.3;
  // A positive quarter turn carries x to y about z, y to z about x, and z to x about y. The rows
  // with 0.3 catch a sine of the wrong sign or in the wrong place, which round angles can hide
  // less clearly.
  const Case cases[] = {
      {ZV_Z, kPi / 2, {1, 0, 0}, {0, 1, 0}},
      {ZV_X, kPi / 2, {0, 1, 0}, {0, 0, 1}},
      {ZV_Y, kPi / 2, {0, 0, 1}, {1, 0, 0}},
      {ZV_Z, t, {1, 0, 0}, {std::cos(t), std::sin(t), 0}},
      {ZV_X, t, {0, 1, 0}, {0, std::cos(t), std::sin(t)}},
      {ZV_Y, t, {0, 0, 1}, {std::sin(t), 0, std::cos(t)}},
      {3, kPi / 2, {1, 2, 3}, {1, 2, 3}},   // not an axis: identity
      {-1, kPi / 2, {1, 2, 3}, {1, 2, 3}},
  };
  const zv_Vector axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "axis " << c.axis << " theta " << c.theta);
    zv_OrthoMatrix m;
    m.makeTrans(9, 9, 9);  // overwritten entirely
    m.makeRot(c.theta, c.axis);
    EXPECT_TRUE(vecNear(apply(m, c.in), c.out, 1e-15));
    // The axis number also indexes axes, so rows with an invalid axis must stay out of this
    // branch.
    if (c.axis >= 0 && c.axis <= 2) {
      const zv_Vector v(0.3, -1.2, 2.5);
      // This vector has parts both along and across each axis, so it also shows that the part
      // along the axis is kept.
      EXPECT_TRUE(vecNear(apply(m, v), zvtest::rodrigues(v, axes[c.axis], c.theta), 1e-14));
    } else {
      EXPECT_TRUE(matNear(m, zv_OrthoMatrix()));
    }
  }
}

TEST(Matrix, EulerAnglesTurnTheLocalFrame) {
  struct Case {
    double h, p, b;
    zv_Vector in, out;
  };
  // One angle at a time: heading turns the view direction -z towards +x, pitch lifts it towards
  // +y, and bank tips the up direction +y towards +x.
  const Case cases[] = {
      {kPi / 2, 0, 0, {0, 0, -1}, {1, 0, 0}},
      {0, kPi / 2, 0, {0, 0, -1}, {0, 1, 0}},
      {0, 0, kPi / 2, {0, 1, 0}, {1, 0, 0}},
      {0, 0, 0, {0, 0, -1}, {0, 0, -1}},
      {0, 0, 0, {0, 1, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    zv_OrthoMatrix m;
    m.makeEuler(c.h, c.p, c.b);
    EXPECT_TRUE(vecNear(apply(m, c.in), c.out, 1e-15)) << c.h << " " << c.p << " " << c.b;
    zv_OrthoMatrix viaAngle;
    // The overload for an angle triple must give exactly the same elements.
    viaAngle.makeEuler(zv_Angle(c.h, c.p, c.b));
    EXPECT_TRUE(matNear(viaAngle, m, 0));
  }
  // Against the convention done by hand, for angles that mix all three.
  const double angles[][3] = {{0.4, -0.7, 1.1}, {-2.5, 1.2, -0.3}, {3.0, 0.1, 2.9}};
  const zv_Vector v(0.5, -1.5, 2);
  // Rows with a single angle cannot show the order of the three turns, because the other two are
  // then the identity. These can.
  for (const auto& a : angles) {
    zv_OrthoMatrix m;
    m.makeEuler(a[0], a[1], a[2]);
    EXPECT_TRUE(vecNear(apply(m, v), zvtest::eulerByHand(v, a[0], a[1], a[2]), 1e-14));
  }
}

TEST(Matrix, TranslationMovesPositionsNotDirections) {
  zv_OrthoMatrix t;
  t.makeTrans(zv_Vector(1, 2, 3));
  // w scales column 3 in the product: with w = 0 the translation drops out, with w = 1 it is added
  // in full.
  const zv_HVector dir = t * zv_HVector(zv_Vector(1, 0, 0), 0);
  EXPECT_TRUE(vecNear(dir, zv_Vector(1, 0, 0)));
  EXPECT_EQ(dir.w, 0);
  const zv_HVector pos = t * zv_HVector(zv_Vector(1, 0, 0), 1);
  EXPECT_TRUE(vecNear(pos, zv_Vector(2, 2, 3)));
  EXPECT_EQ(pos.w, 1);

  zv_Vector v(1, 0, 0);
  // A plain vector is treated as a position, so the translation applies.
  v *= t;
  EXPECT_TRUE(vecNear(v, zv_Vector(2, 2, 3)));

  // zv_Vector *= m drops w without dividing by it.
  zv_OrthoMatrix projective;
  projective[3][3] = 2;
  zv_Vector u(1, 1, 1);
  // The product is (1, 1, 1) with w = 2; dividing by w would give 0.5 in each coordinate.
  u *= projective;
  EXPECT_TRUE(vecNear(u, zv_Vector(1, 1, 1)));

  zv_HVector h(zv_Vector(1, 0, 0), 1);
  h *= t;  // the matrix acts from the left
  EXPECT_TRUE(vecNear(h, zv_Vector(2, 2, 3)));
}

TEST(Matrix, ProductAppliesTheRightFactorFirst) {
  zv_OrthoMatrix t, r;
  t.makeTrans(10, 0, 0);
  r.makeRot(kPi / 2, ZV_Z);
  const zv_Vector v(1, 0, 0);
  // The turn takes (1, 0, 0) to (0, 1, 0), then the move adds 10 to x. In the other order (11, 0,
  // 0) is turned to (0, 11, 0).
  EXPECT_TRUE(vecNear(apply(t * r, v), zv_Vector(10, 1, 0), 1e-15));  // turn, then move
  EXPECT_TRUE(vecNear(apply(r * t, v), zv_Vector(0, 11, 0), 1e-14));  // move, then turn
  zv_OrthoMatrix m = t;
  // Between matrices the new factor goes on the right, so r acts before t. With a vector on the
  // left of the operator, the matrix acts from the left instead.
  m *= r;
  EXPECT_TRUE(matNear(m, t * r, 0));
}

TEST(Matrix, OrthonormalInverseOfRigidTransforms) {
  const zv_OrthoMatrix m = rigid(0.7, -0.4, 2.1, zv_Vector(3, -2, 5));
  // Both products are checked, since the inverse has to undo the turn and the move from either
  // side.
  const zv_OrthoMatrix inv = m.getInverse();
  EXPECT_TRUE(matNear(m * inv, zv_OrthoMatrix()));
  EXPECT_TRUE(matNear(inv * m, zv_OrthoMatrix()));
  EXPECT_TRUE(m * inv == zv_OrthoMatrix());

  zv_OrthoMatrix inPlace = m;
  EXPECT_TRUE(inPlace.inverse());
  EXPECT_TRUE(matNear(inPlace, inv, 0));

  // The bottom row is not touched.
  zv_OrthoMatrix odd = m;
  // Values a rigid matrix never has in its bottom row, so that a rewritten row would show.
  odd[3][0] = 7;
  odd[3][3] = 5;
  odd.inverse();
  EXPECT_EQ(odd[3][0], 7);
  EXPECT_EQ(odd[3][3], 5);
}

TEST(Matrix, TransposeAndTolerantEquality) {
  // Sixteen different values, so that any misplaced element is noticed.
  const double rows[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  zv_GeneralMatrix m = fromRows(rows);
  m.transpose();
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m[i][j], rows[j][i]);
  }
  zv_OrthoMatrix a, b;
  // Equality allows differences below 1e-12 in an element; a difference of 1e-12 itself already
  // makes the matrices unequal.
  b[2][1] = 9e-13;
  EXPECT_TRUE(a == b);
  b[2][1] = 1e-12;
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
}

TEST(Matrix, LuInverse) {
  // "needs pivoting" has zeros on its whole diagonal yet is regular, so elimination has to swap
  // rows. "scaled rows" mixes magnitudes from 1e-6 to 1e4 and must still not be taken for
  // singular.
  const RowsCase cases[] = {
      {"diagonal", {{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 8, 0}, {0, 0, 0, 1}}},
      {"needs pivoting", {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}}},
      {"full", {{4, -2, 1, 3}, {3, 6, -4, 2}, {2, 1, 8, -5}, {1, -3, 2, 7}}},
      {"scaled rows", {{1e-6, 2e-6, 0, 0}, {3, 1, 0, 0}, {0, 0, 1e4, 1}, {0, 0, 2, 5e3}}},
  };
  for (const RowsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const zv_GeneralMatrix m = fromRows(c.rows);
    // Inverted in place, so m stays available for the products and for getInverse.
    zv_GeneralMatrix inv = m;
    EXPECT_TRUE(inv.inverse());
    EXPECT_TRUE(matNear(m * inv, zv_GeneralMatrix(), 1e-12));
    EXPECT_TRUE(matNear(inv * m, zv_GeneralMatrix(), 1e-12));
    EXPECT_TRUE(matNear(m.getInverse(), inv, 0));
    EXPECT_TRUE(m.isRegular());
    EXPECT_FALSE(m.isSingular());
  }
  // Relies on the diagonal matrix being the first row of the table: its inverse holds the
  // reciprocals, 1/2, 1/4, 1/8 and 1.
  zv_GeneralMatrix d = fromRows(cases[0].rows);
  d.inverse();
  EXPECT_DOUBLE_EQ(d[0][0], 0.5);
  EXPECT_DOUBLE_EQ(d[1][1], 0.25);
  EXPECT_DOUBLE_EQ(d[2][2], 0.125);
  EXPECT_DOUBLE_EQ(d[3][3], 1);

  // The LU inverse of a rigid matrix agrees with the orthonormal one.
  zv_GeneralMatrix r;
  r = rigid(1.0, 0.5, -0.5, zv_Vector(1, 2, 3));
  EXPECT_TRUE(matNear(r.getInverse(), rigid(1.0, 0.5, -0.5, zv_Vector(1, 2, 3)).getInverse()));
}

TEST(Matrix, SingularMatrixIsLeftAsItWas) {
  // Nearly singular counts as singular. The tiny row has no element above 9e-13, and taking twice
  // the first dependent row from the second leaves about 1e-13.
  const RowsCase cases[] = {
      {"row of zeros", {{1, 2, 3, 4}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
      {"tiny row", {{1, 0, 0, 0}, {0, 9e-13, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
      {"equal rows", {{1, 2, 3, 4}, {1, 2, 3, 4}, {0, 1, 1, 0}, {0, 0, 0, 1}}},
      {"dependent rows", {{1, 2, 3, 0}, {2, 4, 6.0000000000001, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}},
  };
  for (const RowsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const zv_GeneralMatrix m = fromRows(c.rows);
    zv_GeneralMatrix inv = m;
    EXPECT_FALSE(inv.inverse());
    EXPECT_TRUE(matNear(inv, m, 0));
    // On failure getInverse returns the matrix itself, with nothing in the result to mark it. A
    // caller that needs to know has to ask isRegular or use the return value of inverse.
    EXPECT_TRUE(matNear(m.getInverse(), m, 0));
    EXPECT_TRUE(m.isSingular());
    EXPECT_FALSE(m.isRegular());
  }
  EXPECT_FALSE(zv_GeneralMatrix().isSingular());
  zv_GeneralMatrix s;
  s.makeScale(1, 1, 1e-13);
  EXPECT_TRUE(s.isSingular());
  // The scale replaces the earlier one; if they were multiplied, z would come out near 4e-13
  // instead of 4.
  s.makeScale(zv_Vector(2, 3, 4));
  EXPECT_TRUE(vecNear(apply(s, zv_Vector(1, 1, 1)), zv_Vector(2, 3, 4), 0));
}

TEST(Matrix, GeneralSumsAndProductsOnEveryPairing) {
  zv_GeneralMatrix g;
  g.makeScale(2, 3, 4);
  zv_OrthoMatrix o;
  o.makeTrans(1, 1, 1);
  // Checked at compile time: as soon as a sum, a difference or a general factor is involved the
  // result is general, because it need not stay orthonormal. Only the product of two orthonormal
  // matrices keeps that type.
  static_assert(std::is_same_v<decltype(g + o), zv_GeneralMatrix>);
  static_assert(std::is_same_v<decltype(o - g), zv_GeneralMatrix>);
  static_assert(std::is_same_v<decltype(o * g), zv_GeneralMatrix>);
  static_assert(std::is_same_v<decltype(g * g), zv_GeneralMatrix>);
  static_assert(std::is_same_v<decltype(o * o), zv_OrthoMatrix>);

  // Sums run over all sixteen elements, the bottom row included, so element (3, 3) becomes 1 + 1 =
  // 2.
  const zv_GeneralMatrix sum = g + o;
  EXPECT_EQ(sum[0][0], 3);
  EXPECT_EQ(sum[0][3], 1);
  EXPECT_EQ(sum[3][3], 2);
  EXPECT_TRUE(matNear(o + g, sum, 0));
  EXPECT_TRUE(matNear(g + g - g, g, 0));
  const zv_GeneralMatrix diff = o - g;
  EXPECT_EQ(diff[1][1], -2);
  EXPECT_EQ(diff[1][3], 1);
  // A default matrix is the identity, so subtracting one from another is a short way to get the
  // zero matrix.
  EXPECT_TRUE(matNear(g - o + diff, zv_GeneralMatrix() - zv_GeneralMatrix(), 0));

  // Scale first, then move.
  EXPECT_TRUE(vecNear(apply(o * g, zv_Vector(1, 1, 1)), zv_Vector(3, 4, 5), 0));
  // Here the move comes first: (1, 1, 1) becomes (2, 2, 2), which the scale turns into (4, 6, 8).
  EXPECT_TRUE(vecNear(apply(g * o, zv_Vector(1, 1, 1)), zv_Vector(4, 6, 8), 0));

  zv_GeneralMatrix acc = g;
  acc += o;
  EXPECT_TRUE(matNear(acc, sum, 0));
  acc -= o;
  EXPECT_TRUE(matNear(acc, g, 0));
  // The subtraction has brought acc back to g, so the product to expect is g * o.
  acc *= o;
  EXPECT_TRUE(matNear(acc, g * o, 0));
  acc = o;  // from an orthonormal matrix
  EXPECT_TRUE(matNear(acc, o, 0));
}

TEST(Matrix, CheckedAccessors) {
  zv_OrthoMatrix m;
  m.set(1, 2, 5);
  EXPECT_EQ(m[1][2], 5);
  m.setRow(0, zv_Vector(1, 2, 3));
  EXPECT_TRUE(vecNear(m.getRow(0), zv_Vector(1, 2, 3), 0));
  EXPECT_EQ(m.getRow(0).w, 0);  // element 3 of the row stays
  // A homogeneous vector also writes the fourth element of the row; a plain vector leaves it
  // alone.
  m.setRow(2, zv_HVector(zv_Vector(7, 8, 9), 4));
  EXPECT_EQ(m[2][3], 4);
  // Only the top three elements change, so w still reads 1 from the identity's corner.
  m.setCol(3, zv_Vector(-1, -2, -3));
  EXPECT_TRUE(vecNear(m.getCol(3), zv_Vector(-1, -2, -3), 0));
  EXPECT_EQ(m.getCol(3).w, 1);
  m.setCol(1, zv_HVector(zv_Vector(5, 6, 7), 8));
  EXPECT_EQ(m[3][1], 8);
  EXPECT_EQ(m.getCol(1).w, 8);
}

TEST(Matrix, BadIndexReportsAndChangesNothing) {
  struct Case {
    const char* className;
    const char* funcName;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*call)(zv_OrthoMatrix&);
  };
  // Covers indices on both sides of the range 0 to 3. The getters have no old value to keep, so
  // they must return a default homogeneous vector; this is checked inside the lambda.
  const Case cases[] = {
      {"zv_OrthoMatrix", "set", [](zv_OrthoMatrix& m) { m.set(4, 0, 1); }},
      {"zv_OrthoMatrix", "set", [](zv_OrthoMatrix& m) { m.set(0, -1, 1); }},
      {"zv_OrthoMatrix", "setRow", [](zv_OrthoMatrix& m) { m.setRow(-1, zv_Vector(1, 1, 1)); }},
      {"zv_OrthoMatrix", "setRow",
       [](zv_OrthoMatrix& m) { m.setRow(4, zv_HVector(zv_Vector(1, 1, 1), 1)); }},
      {"zv_OrthoMatrix", "setCol", [](zv_OrthoMatrix& m) { m.setCol(7, zv_Vector(1, 1, 1)); }},
      {"zv_OrthoMatrix", "setCol",
       [](zv_OrthoMatrix& m) { m.setCol(-3, zv_HVector(zv_Vector(1, 1, 1), 1)); }},
      {"zv_OrthMatrix", "getRow",
       [](zv_OrthoMatrix& m) { EXPECT_TRUE(m.getRow(4) == zv_HVector()); }},
      {"zv_OrthMatrix", "getCol",
       [](zv_OrthoMatrix& m) { EXPECT_TRUE(m.getCol(5) == zv_HVector()); }},
      {"zv_OrthMatrix", "getCol",
       [](zv_OrthoMatrix& m) { EXPECT_TRUE(m.getCol(-1) == zv_HVector()); }},
  };
  zv_OrthoMatrix before;
  before.makeEuler(0.1, 0.2, 0.3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.funcName);
    zv_OrthoMatrix m = before;
    // Created before the call so that the report lands in it, and anew for each row so that texts
    // do not add up.
    zvtest::ReportCapture capture;
    c.call(m);
    EXPECT_EQ(capture.text(), zvtest::fullReport(c.className, c.funcName, 1, "ID Error"));
    EXPECT_TRUE(matNear(m, before, 0));
  }
}

TEST(Matrix, PrintWritesHeaderAndFourRows) {
  zv_OrthoMatrix m;
  m.makeTrans(1.5, -2, 0.25);
  // One capture collects both prints, so the expected text is the two outputs in order.
  zvtest::ReportCapture capture;
  m.Print();
  m.Print("model");
  // Each number takes 11 characters with six decimals, a minus sign included, which keeps the
  // columns aligned.
  const std::string rows =
      "\t|   1.000000   0.000000   0.000000   1.500000 |\n"
      "\t|   0.000000   1.000000   0.000000  -2.000000 |\n"
      "\t|   0.000000   0.000000   1.000000   0.250000 |\n"
      "\t|   0.000000   0.000000   0.000000   1.000000 |\n";
  EXPECT_EQ(capture.text(), "Matrix = \n" + rows + "Matrix[model] = \n" + rows);
}

TEST(Matrix, VecInBasis) {
  struct Case {
    zv_Vector v, a, b, c, expected;
  };
  // In the second row 2.5 * (1, 1, 0) - 0.5 * (1, -1, 0) gives (2, 3, 0). Parallel or zero basis
  // vectors leave no unique answer, and the result is then the zero vector.
  const Case cases[] = {
      {{1, 2, 3}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {1, 1, 1}},
      {{2, 3, 0}, {1, 1, 0}, {1, -1, 0}, {0, 0, 1}, {2.5, -0.5, 0}},
      {{1, 2, 3}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {0, 0, 0}},  // a, b parallel
      {{1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(vecNear(zv_VecInBasis(c.v, c.a, c.b, c.c), c.expected, 1e-14));
  }
}
