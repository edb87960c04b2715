/*
 * Checks the angle type and the quaternion, which holds a scalar s and a vector v. Rotations are
 * built from an axis or from heading, pitch and bank, applied to vectors, and compared with
 * Rodrigues' formula or with the Euler matrix. The way back from quaternion to angles goes through
 * the direction conversions, which have tests of their own. Several operators and getters return a
 * reference to a kept result that the next call overwrites, so values needed later are copied. The
 * last tests cover linear and spherical interpolation, including opposite signs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math_test_util.h"
#include "report_capture.h"
#include "math/zv_Angle.h"
#include "math/zv_Quaternion.h"

using zvtest::kPi;
using zvtest::matNear;
using zvtest::vecNear;

namespace {

// Compares components, not rotations: q and -q turn vectors alike but count as different here.
// That lets the interpolation tests check which sign comes out.
testing::AssertionResult quatNear(const zv_Quaternion& q, const zv_Quaternion& e,
                                  double tol = 1e-12) {
  if (std::fabs(q.s - e.s) <= tol && vecNear(q.v, e.v, tol)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << q.s << "; " << q.v.x << ", " << q.v.y << ", "
                                     << q.v.z << ") is not (" << e.s << "; " << e.v.x << ", "
                                     << e.v.y << ", " << e.v.z << ")";
}

// setRotate leaves its object unchanged when the axis is too short, so such an axis would give the
// zero quaternion here instead of a rotation.
zv_Quaternion rot(double theta, const zv_Vector& axis) {
  zv_Quaternion q;
  q.setRotate(theta, axis);
  return q;
}

testing::AssertionResult angleNear(const zv_Angle& a, const zv_Angle& e, double tol = 1e-12) {
  if (std::fabs(a.h - e.h) <= tol && std::fabs(a.p - e.p) <= tol && std::fabs(a.b - e.b) <= tol) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "(" << a.h << ", " << a.p << ", " << a.b << ") is not ("
                                     << e.h << ", " << e.p << ", " << e.b << ")";
}

}  // namespace

TEST(Angle, ConstructAndSet) {
  zv_Angle a;
  EXPECT_TRUE(angleNear(a, zv_Angle(0, 0, 0), 0));
  zv_Angle b(1);
  EXPECT_EQ(b.h, 1);
  EXPECT_EQ(b.b, 0);
  b.set(0.1, 0.2, 0.3);
  zv_Angle c = b;
  EXPECT_TRUE(angleNear(c, zv_Angle(0.1, 0.2, 0.3), 0));
}

// The two forms report under different codes and format numbers differently: short without a name,
// six decimals and a final line break with one.
TEST(Angle, PrintMakesFullReports) {
  zvtest::ReportCapture capture;
  zv_Angle(1, 0.5, -2).Print();
  zv_Angle(1, 0.5, -2).Print("a");
  EXPECT_EQ(capture.text(),
            zvtest::fullReport("zv_Angle", "Print", 1, "Angle = (1, 0.5, -2)") +
                zvtest::fullReport("zv_Angle", "Print", 2,
                                   "Angle(a) = (1.000000, 0.500000, -2.000000)\n"));
}

// A default quaternion is all zeros and not the identity. It has no direction and no inverse, so
// both calls return false and change nothing; init makes it a usable rotation.
TEST(Quaternion, ConstructionAndIdentity) {
  zv_Quaternion q;
  EXPECT_TRUE(quatNear(q, zv_Quaternion(0, 0, 0, 0), 0));
  EXPECT_FALSE(q.normalize());
  EXPECT_FALSE(q.inverse());
  EXPECT_TRUE(quatNear(q, zv_Quaternion(0, 0, 0, 0), 0));

  q.init();
  EXPECT_TRUE(quatNear(q, zv_Quaternion(1, 0, 0, 0), 0));
  for (const zv_Vector& v : {zv_Vector(1, 0, 0), zv_Vector(-3, 2, 7), zv_Vector(0, 0, 0)}) {
    EXPECT_TRUE(vecNear(q * v, v, 0));
  }

  zv_Quaternion a(2, zv_Vector(3, 4, 5));
  EXPECT_TRUE(quatNear(a, zv_Quaternion(2, 3, 4, 5), 0));
  a.set(1, 2, 3, 4);
  EXPECT_TRUE(quatNear(a, zv_Quaternion(1, zv_Vector(2, 3, 4)), 0));
  a.set(-1, zv_Vector(0, 1, 0));
  EXPECT_TRUE(quatNear(a, zv_Quaternion(-1, 0, 1, 0), 0));
}

TEST(Quaternion, SetRotateTurnsVectorsRightHanded) {
  // The axis length of 2 drops out. The quaternion stores half the angle: a quarter turn gives cos
  // and sin of pi/4.
  zv_Quaternion q = rot(kPi / 2, zv_Vector(0, 0, 2));
  EXPECT_TRUE(quatNear(q, zv_Quaternion(std::cos(kPi / 4), 0, 0, std::sin(kPi / 4))));
  EXPECT_TRUE(vecNear(q * zv_Vector(1, 0, 0), zv_Vector(0, 1, 0), 1e-15));

  q.setRotate(1.0, 0, 0, 1e-13);  // too short an axis: unchanged
  EXPECT_TRUE(quatNear(q, zv_Quaternion(std::cos(kPi / 4), 0, 0, std::sin(kPi / 4)), 0));
  q.setRotate(1.0, zv_Vector(0, 0, 2e-12));  // its length, not its square, decides
  EXPECT_TRUE(quatNear(q, rot(1.0, zv_Vector(0, 0, 1))));

  // An arbitrary axis and angle against Rodrigues' formula.
  zv_Vector axis(1, -2, 0.5);
  // Built before the axis is normalised, so setRotate has to do that itself; the formula below
  // gets the unit axis.
  const zv_Quaternion r = rot(2.2, axis);
  axis.normalize();
  const zv_Vector v(0.3, 1.7, -0.9);
  EXPECT_TRUE(vecNear(r * v, zvtest::rodrigues(v, axis, 2.2), 1e-14));
  EXPECT_NEAR(r.norm(), 1, 1e-15);
}

// Covers products, sums, scaling and comparison. Mostly small whole numbers are used, so many
// results can be compared exactly.
TEST(Quaternion, ArithmeticAndNorms) {
  // Hamilton product of the units: i·j = k, j·i = -k.
  const zv_Quaternion i(0, 1, 0, 0), j(0, 0, 1, 0);
  EXPECT_TRUE(quatNear(i * j, zv_Quaternion(0, 0, 0, 1), 0));
  EXPECT_TRUE(quatNear(j * i, zv_Quaternion(0, 0, 0, -1), 0));
  EXPECT_TRUE(quatNear(i * i, zv_Quaternion(-1, 0, 0, 0), 0));

  // A product rotates by the right factor first.
  const zv_Quaternion a = rot(0.7, zv_Vector(1, 1, 0)), b = rot(-1.3, zv_Vector(0, 2, 1));
  const zv_Vector v(1, 2, 3);
  EXPECT_TRUE(vecNear((a * b) * v, a * (b * v), 1e-14));
  zv_Quaternion c = a;
  c *= b;
  EXPECT_TRUE(quatNear(c, a * b, 0));

  zv_Quaternion q(1, 2, 3, 4);
  // norm is the sum of squares, 1 + 4 + 9 + 16 = 30, and abs is its root. Code that expects a
  // length from norm would be wrong for anything but unit quaternions.
  EXPECT_DOUBLE_EQ(q.norm(), 30);
  EXPECT_DOUBLE_EQ(q.abs(), std::sqrt(30.0));
  EXPECT_DOUBLE_EQ(zv_QuatDot(q, zv_Quaternion(1, 1, 1, 1)), 10);
  EXPECT_TRUE(quatNear(q + q, q * 2, 0));
  EXPECT_TRUE(quatNear(2 * q, q * 2, 0));
  EXPECT_TRUE(quatNear(q - q, zv_Quaternion(0, 0, 0, 0), 0));
  EXPECT_TRUE(quatNear(q / 2, zv_Quaternion(0.5, 1, 1.5, 2), 0));
  zv_Quaternion m = q;
  (m *= 3) /= 3;
  EXPECT_TRUE(quatNear(m, q));
  (m += q) -= zv_Quaternion(1, 1, 1, 1);
  EXPECT_TRUE(quatNear(m, zv_Quaternion(1, 3, 5, 7), 0));
  // A non-unit quaternion also scales the rotated vector by its norm.
  EXPECT_NEAR((q * zv_Vector(1, 0, 0)).length(), 30, 1e-12);

  zv_Quaternion n = q;
  EXPECT_TRUE(n.normalize());
  EXPECT_NEAR(n.norm(), 1, 1e-15);
  zv_Quaternion conj = q;
  conj.conj();
  EXPECT_TRUE(quatNear(conj, zv_Quaternion(1, -2, -3, -4), 0));
  zv_Quaternion inv = q;
  EXPECT_TRUE(inv.inverse());
  EXPECT_TRUE(quatNear(q * inv, zv_Quaternion(1, 0, 0, 0), 1e-15));

  // Equality allows small differences, and more in the vector part than in the scalar: 9e-7 passes
  // there, while 2e-12 in the scalar already makes two quaternions unequal.
  EXPECT_TRUE(zv_Quaternion(1, 0, 0, 0) == zv_Quaternion(1 + 9e-13, 0, 0, 9e-7));
  EXPECT_TRUE(zv_Quaternion(1, 0, 0, 0) != zv_Quaternion(1 + 2e-12, 0, 0, 0));
}

// Pins down the lifetime of these operator results: each operator keeps one result and returns a
// reference to it, so two results of the same operator cannot be held by reference at once.
TEST(Quaternion, KeptOperatorResults) {
  const zv_Quaternion p(1, 2, 3, 4), q(0.5, 0, -1, 0);
  struct Case {
    const char* name;
    const zv_Quaternion& (*op)(const zv_Quaternion&);
    zv_Quaternion ofP, ofQ;
  };
  // The inverse is the conjugate divided by the norm: 30 for p, and 0.25 + 1 = 1.25 for q.
  const Case cases[] = {
      {"!", [](const zv_Quaternion& x) -> const zv_Quaternion& { return !x; },
       zv_Quaternion(1, -2, -3, -4) / 30, zv_Quaternion(0.5, 0, 1, 0) / 1.25},
      {"~", [](const zv_Quaternion& x) -> const zv_Quaternion& { return ~x; },
       zv_Quaternion(1, -2, -3, -4), zv_Quaternion(0.5, 0, 1, 0)},
      {"-", [](const zv_Quaternion& x) -> const zv_Quaternion& { return -x; },
       zv_Quaternion(-1, -2, -3, -4), zv_Quaternion(-0.5, 0, 1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copied at once, because the second call writes into the same object.
    const zv_Quaternion copyP = c.op(p);
    const zv_Quaternion copyQ = c.op(q);
    EXPECT_TRUE(quatNear(copyP, c.ofP, 1e-15));
    EXPECT_TRUE(quatNear(copyQ, c.ofQ, 1e-15));
    const zv_Quaternion& refP = c.op(p);
    const zv_Quaternion& refQ = c.op(q);
    EXPECT_EQ(&refP, &refQ);
    EXPECT_TRUE(quatNear(refP, c.ofQ, 1e-15));  // shows the second value
  }
  // The inverse of a too-short quaternion is an unchanged copy.
  EXPECT_TRUE(quatNear(!zv_Quaternion(1e-7, 0, 0, 0), zv_Quaternion(1e-7, 0, 0, 0), 0));
}

TEST(Quaternion, HeadPitchOfDirections) {
  struct Case {
    zv_Vector dir;
    zv_Angle expected;
  };
  // Heading counts from -z towards +x and pitch upwards; the length of the direction plays no
  // part. In the last row the tiny x would by itself mean heading pi/2, but a nearly vertical
  // direction gets heading 0.
  const Case cases[] = {
      {{1, 0, 0}, {kPi / 2, 0, 0}},
      {{-3, 0, 0}, {-kPi / 2, 0, 0}},
      {{0, 0, -1}, {0, 0, 0}},
      {{0, 0, 5}, {kPi, 0, 0}},
      {{0, 1, 0}, {0, kPi / 2, 0}},
      {{0, -2, 0}, {0, -kPi / 2, 0}},
      {{1, 0, -1}, {kPi / 4, 0, 0}},
      {{0, 1, -1}, {0, kPi / 4, 0}},
      {{1e-9, 1, 0}, {0, kPi / 2, 0}},  // x and z below 1e-8
  };
  zvtest::ReportCapture capture;
  for (const Case& c : cases) {
    EXPECT_TRUE(angleNear(zv_Quaternion::VectorToHeadPitch(c.dir), c.expected, 1e-15))
        << c.dir.x << " " << c.dir.y << " " << c.dir.z;
  }
  EXPECT_EQ(capture.text(), "");
}

TEST(Quaternion, ZeroDirectionReportsAndGivesZero) {
  // Computes a heading of pi/2 first, so that a leftover of an earlier result could not pass for
  // the zero angle expected below.
  zv_Quaternion::VectorToHeadPitch(zv_Vector(1, 0, 0));
  zvtest::ReportCapture capture;
  EXPECT_TRUE(angleNear(zv_Quaternion::VectorToHeadPitch(zv_Vector(0, 0, 0)), zv_Angle(), 0));
  EXPECT_EQ(capture.text(), zvtest::fullReport("zv_Quaternion", "VectorToHeadPitch", 1,
                                               "Zero Vector Error."));
}

TEST(Quaternion, AngleOfForwardAndUp) {
  struct Case {
    zv_Vector dir, up;
    zv_Angle expected;
  };
  // Bank is positive when up leans to the right. Looking along +x the right side is +z, so the
  // last row gives +pi/2. When up lies along the forward axis, no lean can be read from it and the
  // bank is 0.
  const Case cases[] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 0, kPi / 2}},
      {{0, 0, -1}, {-1, 0, 0}, {0, 0, -kPi / 2}},
      {{0, 0, -1}, {0, 1, 0}, {0, 0, 0}},
      {{0, 0, -1}, {0, -1, 0}, {0, 0, kPi}},
      {{0, 0, -1}, {0, 0, 1}, {0, 0, 0}},  // up along the forward axis
      {{1, 0, 0}, {0, 0, 1}, {kPi / 2, 0, kPi / 2}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(angleNear(zv_Quaternion::VectorToAngle(c.dir, c.up), c.expected, 1e-15));
  }
}

TEST(Quaternion, EulerRoundTripAndMatrix) {
  // Pitches stay inside -pi/2 to pi/2 and headings and banks inside -pi to pi. Outside these
  // ranges the same rotation comes back as other numbers, and the round trip below would fail.
  const double angles[][3] = {{0, 0, 0},      {0.5, 0.3, -0.2}, {-2.9, 1.4, 3.0},
                              {3.1, -1.5, -3.1}, {1.0, 0, 0},   {0, -0.8, 0}, {0, 0, 2.5}};
  for (const auto& a : angles) {
    SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
    zv_Quaternion q;
    q.makeEuler(a[0], a[1], a[2]);
    zv_Quaternion viaAngle;
    viaAngle.makeEuler(zv_Angle(a[0], a[1], a[2]));
    EXPECT_TRUE(quatNear(viaAngle, q, 0));
    EXPECT_NEAR(q.norm(), 1, 1e-15);

    // The quaternion turns vectors as the Euler matrix does.
    zv_OrthoMatrix m;
    m.makeEuler(a[0], a[1], a[2]);
    const zv_Vector v(0.4, -1.1, 2.3);
    EXPECT_TRUE(vecNear(q * v, zvtest::apply(m, v), 1e-14));

    EXPECT_TRUE(angleNear(q.getEuler(), zv_Angle(a[0], a[1], a[2]), 1e-9));
    EXPECT_TRUE(matNear(q.getMatrix(), m, 1e-9));
    // A scaled quaternion has the same angles.
    EXPECT_TRUE(angleNear((q * 3).getEuler(), zv_Angle(a[0], a[1], a[2]), 1e-9));
  }
  const zv_Quaternion q;
  // All quaternions share one kept angle, so a caller has to copy it before asking another
  // quaternion.
  EXPECT_EQ(&q.getEuler(), &zv_Quaternion(1, 0, 0, 0).getEuler());
}

// The zero quaternion turns the forward vector into a zero vector. That is why the report carries
// the name and code of the direction conversion and not of getEuler.
TEST(Quaternion, EulerOfZeroQuaternionReportsAndGivesZero) {
  zvtest::ReportCapture capture;
  EXPECT_TRUE(angleNear(zv_Quaternion().getEuler(), zv_Angle(), 0));
  EXPECT_EQ(capture.text(), zvtest::fullReport("zv_Quaternion", "VectorToHeadPitch", 1,
                                               "Zero Vector Error."));
}

TEST(Quaternion, LinearInterpolation) {
  const zv_Quaternion id(1, 0, 0, 0), quarter = rot(kPi / 2, zv_Vector(0, 0, 1));
  // The result is normalised. Halfway between two unit ends this is also half the angle; at other
  // inner values of t the angle does not grow evenly.
  const zv_Quaternion half = zv_QuatLerp(id, quarter, 0.5);
  EXPECT_NEAR(half.norm(), 1, 1e-15);
  EXPECT_TRUE(quatNear(half, rot(kPi / 4, zv_Vector(0, 0, 1))));  // symmetric case
  EXPECT_TRUE(quatNear(zv_QuatLerp(id, quarter, 0), id));
  EXPECT_TRUE(quatNear(zv_QuatLerp(id, quarter, 1), quarter));
  // Too short to normalise: returned as it is.
  EXPECT_TRUE(quatNear(zv_QuatLerp(quarter, quarter * -1, 0.5), zv_Quaternion(0, 0, 0, 0), 0));
}

TEST(Quaternion, SphericalInterpolation) {
  const zv_Vector z(0, 0, 1);
  const zv_Quaternion id(1, 0, 0, 0), quarter = rot(kPi / 2, z);
  struct Case {
    zv_Quaternion q1, q2;
    double t;
    zv_Quaternion expected;
  };
  // For turns about one axis the angle grows evenly: a quarter of pi/2 is pi/8. A turn by 1.5 pi
  // is the same as one by -pi/2, so halfway along the shorter arc lies -pi/4. The result keeps the
  // sign of the first quaternion.
  const Case cases[] = {
      {id, quarter, 0.5, rot(kPi / 4, z)},
      {id, quarter, 0.25, rot(kPi / 8, z)},
      {id, quarter, 0, id},
      {id, quarter, 1, quarter},
      {quarter, quarter * -1, 0.7, quarter},  // q and -q: q for every t
      {quarter, quarter, 0.3, quarter},
      // negative dot: towards -q2 on the shorter arc
      {id, rot(kPi / 2, z) * -1, 0.5, rot(kPi / 4, z)},
      {id, rot(1.5 * kPi, z), 0.5, rot(-kPi / 4, z)},
  };
  for (const Case& c : cases) {
    const zv_Quaternion r = zv_QuatSlerp(c.q1, c.q2, c.t);
    EXPECT_TRUE(quatNear(r, c.expected, 1e-15)) << "t " << c.t;
  }
}

TEST(Quaternion, SlerpOfOppositeEndsStaysARotation) {
  // q2 = -2·q1 is the same rotation with the other sign and length: after
  // the sign correction the arc has zero length. Interpolating q1 and q2
  // themselves would pass through (0; 0, 0, 0) at t = 1/3.
  const zv_Quaternion q1 = rot(0.8, zv_Vector(1, 2, 2));
  const zv_Quaternion q2 = q1 * -2;
  // A plain blend would be (1 - t) q1 - 2t q1 = (1 - 3t) q1, which vanishes at 1/3. Even at t = 1
  // the result is q1 with unit length, not q2.
  for (double t : {0.0, 1.0 / 3, 0.5, 1.0}) {
    const zv_Quaternion r = zv_QuatSlerp(q1, q2, t);
    EXPECT_NEAR(r.norm(), 1, 1e-15) << t;
    EXPECT_TRUE(quatNear(r, q1, 1e-15)) << t;
  }
}
