/*
 * Checks a placement: an object that holds a position, a forward and an up vector, heading, pitch
 * and bank, and scales, and that gives matrices built from them. Each test moves, turns, aims or
 * scales a placement and reads its state back, because a change made through one form (angle,
 * vectors, position) must show in the others. Expected values come from matrices multiplied by
 * hand, from Rodrigues' formula or from small cases with simple numbers. Refused changes are
 * checked with a snapshot taken before the call and with the captured report text. In the calls
 * tested here, gl methods take global coordinates and lo methods take coordinates in the
 * placement's own frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "math_test_util.h"
#include "report_capture.h"
#include "math/zv_MatrixAdmin.h"
#include "math/zv_Quaternion.h"

using zvtest::apply;
using zvtest::kPi;
using zvtest::matNear;
using zvtest::vecNear;

namespace {

// Compares heading, pitch and bank one by one, in radians and without wrapping: pi and -pi count
// as different although they are the same heading. Tests that may get either sign therefore
// compare the absolute value. The limit is inclusive, so a tolerance of 0 demands equal values,
// and a NaN in any component makes the check fail.
testing::AssertionResult angleNear(const zv_Angle& a, const zv_Angle& e, double tol = 1e-12) {
  if (std::fabs(a.h - e.h) <= tol && std::fabs(a.p - e.p) <= tol && std::fabs(a.b - e.b) <= tol) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "(" << a.h << ", " << a.p << ", " << a.b << ") is not ("
                                     << e.h << ", " << e.p << ", " << e.b << ")";
}

// Everything a placement holds, to show that a failed operation kept it.
struct Snapshot {
  // Reads the state through the public getters. The matrix is kept beside the position, angle and
  // scales it is built from, so a call that restored the inputs but left a changed matrix would
  // still be noticed.
  explicit Snapshot(const zv_MatrixAdmin& m)
      : position(m.getPosition()),
        vec(m.getVec()),
        upvec(m.getUpvec()),
        angle(m.getAngle()),
        matrix(m.getMatrix()),
        scale(m.getScale()),
        xScale(m.getScale(ZV_X)),
        yScale(m.getScale(ZV_Y)),
        zScale(m.getScale(ZV_Z)),
        scaleMode(m.getScaleMode()) {}

  // Every comparison is exact, because a refused operation must not touch a value at all, not even
  // by rounding. The vector, angle and matrix helpers get tolerance 0 and the scales are compared
  // directly.
  testing::AssertionResult same(const Snapshot& o) const {
    if (!vecNear(position, o.position, 0) || !vecNear(vec, o.vec, 0) ||
        !vecNear(upvec, o.upvec, 0) || !angleNear(angle, o.angle, 0) ||
        !matNear(matrix, o.matrix, 0) || scale != o.scale || xScale != o.xScale ||
        yScale != o.yScale || zScale != o.zScale || scaleMode != o.scaleMode) {
      return testing::AssertionFailure() << "the placement changed";
    }
    return testing::AssertionSuccess();
  }

  // Members are values, not references, so the snapshot stays as it was when the placement is
  // changed later.
  zv_Vector position, vec, upvec;
  zv_Angle angle;
  zv_GeneralMatrix matrix;
  double scale, xScale, yScale, zScale;
  bool scaleMode;
};

// A placed object as the scene classes derive it.
class Placed : public zv_MatrixAdmin {
public:
  Placed() : zv_MatrixAdmin(ZV_OBJ_MODEL) {}
};

// The model matrix by hand: T(position)·makeEuler(angle).
zv_OrthoMatrix expectedModel(const zv_Vector& pos, const zv_Angle& a) {
  // The product applies the right factor first: a point is turned about the origin and then moved.
  // With position (5, 0, 0) and heading pi/2, the local point (0, 0, -1) becomes (1, 0, 0) and
  // then (6, 0, 0). In the other order the position itself would be turned as well.
  zv_OrthoMatrix t, e;
  t.makeTrans(pos);
  e.makeEuler(a);
  return t * e;
}

}  // namespace

// Fixes the starting state that the other tests rely on: at the origin, looking along -z with +y
// up, angles zero and all four scales 1. Comparisons use tolerance 0 because nothing has been
// computed yet that could round.
TEST(Placement, NewPlacementIsTheIdentity) {
  Placed m;
  EXPECT_EQ(m.getObjectType(), ZV_OBJ_MODEL);
  EXPECT_TRUE(matNear(m.getMatrix(), zv_OrthoMatrix(), 0));
  EXPECT_TRUE(matNear(m.getInvMatrix(), zv_OrthoMatrix(), 0));
  EXPECT_TRUE(matNear(m.getOrthoMatrix(), zv_OrthoMatrix(), 0));
  EXPECT_TRUE(matNear(m.getInvOrthoMatrix(), zv_OrthoMatrix(), 0));
  EXPECT_FALSE(m.getScaleMode());
  EXPECT_TRUE(vecNear(m.getPosition(), zv_Vector(0, 0, 0), 0));
  EXPECT_TRUE(vecNear(m.getVec(), zv_Vector(0, 0, -1), 0));
  EXPECT_TRUE(vecNear(m.getUpvec(), zv_Vector(0, 1, 0), 0));
  EXPECT_TRUE(angleNear(m.getAngle(), zv_Angle(), 0));
  for (int axis : {ZV_X, ZV_Y, ZV_Z}) EXPECT_EQ(m.getScale(axis), 1);
  EXPECT_EQ(m.getScale(), 1);
  // An axis number that is none of the three gives 0. No stored scale can have that value, since
  // the setters refuse zero.
  EXPECT_EQ(m.getScale(7), 0);
}

// The uniform scale and the three axis scales are kept apart and multiplied only in getMatrix;
// getOrthoMatrix stays a pure rotation and translation.
TEST(Placement, ScalesEnterOnlyGetMatrix) {
  Placed m;
  m.glMoveTo(1, 2, 3);
  m.glAngle(0.3, -0.2, 0.1);
  ASSERT_TRUE(m.setScale(0.5));
  EXPECT_TRUE(m.getScaleMode());
  ASSERT_TRUE(m.setScale(2, 3, 4));
  zv_GeneralMatrix s;
  // The uniform 0.5 times the axis scales (2, 3, 4) gives (1, 1.5, 2). The scale matrix is the
  // right factor below, so it acts on local coordinates before the rotation.
  s.makeScale(1, 1.5, 2);
  const zv_OrthoMatrix model = expectedModel(zv_Vector(1, 2, 3), zv_Angle(0.3, -0.2, 0.1));
  EXPECT_TRUE(matNear(m.getOrthoMatrix(), model, 1e-15));
  EXPECT_TRUE(matNear(m.getMatrix(), model * s, 1e-15));
  EXPECT_TRUE(matNear(m.getMatrix() * m.getInvMatrix(), zv_OrthoMatrix(), 1e-12));
  EXPECT_TRUE(matNear(m.getOrthoMatrix() * m.getInvOrthoMatrix(), zv_OrthoMatrix(), 1e-12));

  // Both kinds of scale have to go back to 1 before the scale mode switches off; resetting only
  // one would leave the other in the matrix. Afterwards getMatrix must equal the unscaled model
  // exactly.
  ASSERT_TRUE(m.setScale(1));
  ASSERT_TRUE(m.setScale(1, 1, 1));
  EXPECT_FALSE(m.getScaleMode());
  EXPECT_TRUE(matNear(m.getMatrix(), model, 0));
}

// Runs each scale call on its own placement and checks all four stored scales, so a call that also
// changed a neighbouring scale would fail.
TEST(Placement, ScaleOperations) {
  struct Case {
    const char* name;
    std::function<void(zv_MatrixAdmin&)> before;
    std::function<bool(zv_MatrixAdmin&)> call;
    // Expected uniform scale and x, y, z scales after the call. The mode is true in exactly those
    // rows where at least one of the four differs from 1.
    double s, x, y, z;
    bool mode;
  };
  const auto none = [](zv_MatrixAdmin&) {};
  // An unknown axis (7 or 5) changes nothing and still returns true. Negative scales are allowed,
  // as -4 shows. The two uniform products show that the result counts and not the factor: 1e-4 *
  // 1e4 is 1 and turns the mode off, while 1 * 1e-5 is small but large enough to be stored. In the
  // last row (2, 2, 2) times (0.5, 1, 2) gives (1, 2, 4), component by component.
  const Case cases[] = {
      {"uniform", none, [](zv_MatrixAdmin& m) { return m.setScale(0.5); }, 0.5, 1, 1, 1, true},
      {"one axis", none, [](zv_MatrixAdmin& m) { return m.setScale(2, ZV_Y); }, 1, 1, 2, 1, true},
      {"other axis", none, [](zv_MatrixAdmin& m) { return m.setScale(2, 7); }, 1, 1, 1, 1, false},
      {"three axes", none, [](zv_MatrixAdmin& m) { return m.setScale(2, 3, -4); }, 1, 2, 3, -4,
       true},
      {"back to one", [](zv_MatrixAdmin& m) { m.setScale(3, ZV_Z); },
       [](zv_MatrixAdmin& m) { return m.setScale(1, ZV_Z); }, 1, 1, 1, 1, false},
      {"product", [](zv_MatrixAdmin& m) { m.setScale(1e-4); },
       [](zv_MatrixAdmin& m) { return m.prdScale(1e4); }, 1, 1, 1, 1, false},
      {"small product of 1", none, [](zv_MatrixAdmin& m) { return m.prdScale(1e-5); }, 1e-5, 1,
       1, 1, true},
      {"axis product", [](zv_MatrixAdmin& m) { m.setScale(2, ZV_X); },
       [](zv_MatrixAdmin& m) { return m.prdScale(3, ZV_X); }, 1, 6, 1, 1, true},
      {"other axis product", none, [](zv_MatrixAdmin& m) { return m.prdScale(0, 5); }, 1, 1, 1,
       1, false},
      {"three products", [](zv_MatrixAdmin& m) { m.setScale(2, 2, 2); },
       [](zv_MatrixAdmin& m) { return m.prdScale(0.5, 1, 2); }, 1, 1, 2, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a new placement because products build on what is already stored.
    Placed m;
    c.before(m);
    // Capturing starts after the preparation, so the empty text below speaks for the tested call
    // alone.
    zvtest::ReportCapture capture;
    EXPECT_TRUE(c.call(m));
    EXPECT_EQ(capture.text(), "");
    EXPECT_DOUBLE_EQ(m.getScale(), c.s);
    EXPECT_DOUBLE_EQ(m.getScale(ZV_X), c.x);
    EXPECT_DOUBLE_EQ(m.getScale(ZV_Y), c.y);
    EXPECT_DOUBLE_EQ(m.getScale(ZV_Z), c.z);
    EXPECT_EQ(m.getScaleMode(), c.mode);
  }
}

// Each row makes one call that must be refused. Refusal means three things together: the method
// returns false, it writes exactly one report with its own name and code, and it leaves the whole
// placement as it was.
TEST(Placement, FailedGuardsReportAndKeepThePlacement) {
  struct Case {
    const char* func;
    int code;
    const char* message;
    std::function<bool(zv_MatrixAdmin&)> call;
  };
  const char* zeroScale = "Zero Scale Error.";
  const char* zeroVector = "Zero-Vector Defined.";
  // Scales are judged by absolute value, so -9e-9 is as much a zero as 1e-9. A zero given to
  // setScale is refused even with the unknown axis 7, whereas prdScale accepts that combination.
  // The three-value forms must store nothing when just one value fails, as in (5, 6, 1e-9). An up
  // vector may not lie along the forward axis (0, 0, -1) in either direction, and 1e-5 to the side
  // is not enough. Points 1e-7 apart are too close to define a direction.
  const Case cases[] = {
      {"setScale", 1, zeroScale, [](zv_MatrixAdmin& m) { return m.setScale(1e-9); }},
      {"setScale", 1, zeroScale, [](zv_MatrixAdmin& m) { return m.setScale(-9e-9); }},
      {"setScale", 1, zeroScale, [](zv_MatrixAdmin& m) { return m.setScale(0, 7); }},
      {"setScale", 1, zeroScale, [](zv_MatrixAdmin& m) { return m.setScale(0, ZV_X); }},
      {"setScale", 1, zeroScale, [](zv_MatrixAdmin& m) { return m.setScale(5, 6, 1e-9); }},
      {"prdScale", 1, zeroScale, [](zv_MatrixAdmin& m) { return m.prdScale(1e-5); }},
      {"prdScale", 1, zeroScale, [](zv_MatrixAdmin& m) { return m.prdScale(1e-9, ZV_Z); }},
      {"prdScale", 1, zeroScale, [](zv_MatrixAdmin& m) { return m.prdScale(2, 1e-9, 2); }},
      {"glVec", 1, zeroVector, [](zv_MatrixAdmin& m) { return m.glVec(0, 0, 0); }},
      {"glUpvec", 1, zeroVector, [](zv_MatrixAdmin& m) { return m.glUpvec(zv_Vector()); }},
      {"glUpvec", 2, "Up Vector Parallel Error.",
       [](zv_MatrixAdmin& m) { return m.glUpvec(0, 0, 1); }},
      {"glUpvec", 2, "Up Vector Parallel Error.",
       [](zv_MatrixAdmin& m) { return m.glUpvec(1e-5, 0, -1); }},
      {"loUpvec", 1, "UpVector Undefined Error.",
       [](zv_MatrixAdmin& m) { return m.loUpvec(0, 0, 0); }},
      {"loUpvec", 2, "Up Vector Parallel Error.",
       [](zv_MatrixAdmin& m) { return m.loUpvec(zv_Vector(0, 0, 3)); }},
      {"glFocus", 1, zeroVector, [](zv_MatrixAdmin& m) { return m.glFocus(m.getPosition()); }},
      {"loFocus", 1, zeroVector, [](zv_MatrixAdmin& m) { return m.loFocus(0, 0, 1e-7); }},
      {"glRotate", 1, zeroVector,
       [](zv_MatrixAdmin& m) { return m.glRotate(1, 2, 3, 1, 2, 3.0000001, 1.0); }},
      {"loRotate", 1, zeroVector,
       [](zv_MatrixAdmin& m) { return m.loRotate(zv_Vector(1, 1, 1), zv_Vector(1, 1, 1), 1.0); }},
      {"glRotateWithVec", 1, zeroVector,
       [](zv_MatrixAdmin& m) { return m.glRotateWithVec(zv_Vector(), zv_Vector(), 1.0); }},
      {"loRotateWithVec", 1, zeroVector,
       [](zv_MatrixAdmin& m) { return m.loRotateWithVec(0, 0, 0, 0, 0, 0, 1.0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.func << " " << c.code);
    Placed m;
    m.glMoveTo(1, -2, 4);
    // The preset 1e-4 is what makes prdScale(1e-5) fail: the product 1e-9 is too small, while the
    // same factor on a scale of 1 is accepted. The other non-default values let the snapshot
    // notice a reset to the initial state.
    m.setScale(1e-4);
    m.setScale(2, ZV_Y);
    const Snapshot before(m);
    zvtest::ReportCapture capture;
    EXPECT_FALSE(c.call(m));
    // The whole captured text has to equal one report, so a second report from a nested call would
    // fail here too.
    EXPECT_EQ(capture.text(), zvtest::fullReport("zv_MatrixAdmin", c.func, c.code, c.message));
    EXPECT_TRUE(before.same(Snapshot(m)));
  }
}

// glMoveTo sets the position and glTranslate adds to it: (1, 2, 3) plus (1, 1, 1) gives (2, 3, 4).
TEST(Placement, Translations) {
  Placed m;
  ASSERT_TRUE(m.glMoveTo(1, 2, 3));
  zv_OrthoMatrix t;
  t.makeTrans(1, 2, 3);
  EXPECT_TRUE(matNear(m.getMatrix(), t, 0));
  ASSERT_TRUE(m.glTranslate(zv_Vector(1, 1, 1)));
  EXPECT_TRUE(vecNear(m.getPosition(), zv_Vector(2, 3, 4), 0));
  ASSERT_TRUE(m.glMoveTo(zv_Vector(0, 0, 0)));

  // A local step is turned into global axes; the scale does not enter.
  m.glAngle(kPi / 2, 0, 0);
  m.setScale(5);
  // With heading pi/2 the local forward step (0, 0, -1) is global (1, 0, 0). If the scale of 5
  // entered, the placement would land at (5, 0, 0).
  ASSERT_TRUE(m.loTranslate(0, 0, -1));
  EXPECT_TRUE(vecNear(m.getPosition(), zv_Vector(1, 0, 0), 1e-15));
  ASSERT_TRUE(m.loTranslate(zv_Vector(0, 2, 0)));
  EXPECT_TRUE(vecNear(m.getPosition(), zv_Vector(1, 2, 0), 1e-15));
  // The matrix must have followed the local steps without an explicit rebuild. Tolerance 0 holds
  // because both sides are built from the same position and angle.
  EXPECT_TRUE(matNear(m.getOrthoMatrix(), expectedModel(m.getPosition(), m.getAngle()), 0));
}

// glAngle replaces the angle, while loAngle turns further from the current frame. Angles do not
// simply add up in general, so the composed case is checked against a matrix product.
TEST(Placement, GlobalAndLocalAngles) {
  Placed m;
  ASSERT_TRUE(m.glAngle(kPi / 2, 0, 0));
  EXPECT_TRUE(vecNear(m.getVec(), zv_Vector(1, 0, 0), 1e-15));
  EXPECT_TRUE(vecNear(m.getUpvec(), zv_Vector(0, 1, 0), 1e-15));

  Placed twice;
  ASSERT_TRUE(twice.loAngle(kPi / 2, 0, 0));
  ASSERT_TRUE(twice.loAngle(zv_Angle(kPi / 2, 0, 0)));
  // Two quarter turns end at heading pi or -pi, depending on rounding, and both mean looking along
  // +z. Hence the absolute value here and the plain vector check below.
  EXPECT_NEAR(std::fabs(twice.getAngle().h), kPi, 1e-12);
  EXPECT_TRUE(vecNear(twice.getVec(), zv_Vector(0, 0, 1), 1e-15));

  // A local angle composes with the current one: E(a)·E(b) on the local frame.
  const zv_Angle a(0.4, 0.3, -0.6), b(-1.1, 0.5, 0.9);
  Placed c;
  c.glAngle(a);
  c.loAngle(b);
  zv_OrthoMatrix ea, eb;
  ea.makeEuler(a);
  eb.makeEuler(b);
  EXPECT_TRUE(vecNear(c.getVec(), apply(ea * eb, zv_Vector(0, 0, -1)), 1e-14));
  EXPECT_TRUE(vecNear(c.getUpvec(), apply(ea * eb, zv_Vector(0, 1, 0)), 1e-14));
  EXPECT_TRUE(matNear(c.getOrthoMatrix(), ea * eb, 1e-12));
}

// Setting one of the two vectors normalises it and leaves the other alone; heading, pitch and bank
// are then worked out again from the pair.
TEST(Placement, ForwardAndUpVectors) {
  Placed m;
  ASSERT_TRUE(m.glVec(2, 0, 0));
  EXPECT_TRUE(vecNear(m.getVec(), zv_Vector(1, 0, 0), 0));
  EXPECT_TRUE(vecNear(m.getUpvec(), zv_Vector(0, 1, 0), 0));  // stays
  EXPECT_TRUE(angleNear(m.getAngle(), zv_Angle(kPi / 2, 0, 0), 1e-15));

  // The up vector need not be perpendicular: the angle is derived from both.
  ASSERT_TRUE(m.glVec(0, 1, -1));
  EXPECT_TRUE(vecNear(m.getUpvec(), zv_Vector(0, 1, 0), 0));
  EXPECT_TRUE(angleNear(m.getAngle(), zv_Angle(0, kPi / 4, 0), 1e-15));

  Placed u;
  // Up along +x while looking along -z means leaning to the right by a quarter turn, so the bank
  // is +pi/2.
  ASSERT_TRUE(u.glUpvec(1, 0, 0));
  EXPECT_TRUE(angleNear(u.getAngle(), zv_Angle(0, 0, kPi / 2), 1e-15));
  EXPECT_TRUE(matNear(u.getOrthoMatrix(), expectedModel(zv_Vector(), u.getAngle()), 0));

  // Local up: (1, 0, 0) of a frame with heading pi/2 is global (0, 0, 1).
  Placed l;
  l.glAngle(kPi / 2, 0, 0);
  ASSERT_TRUE(l.loUpvec(1, 0, 0));
  EXPECT_TRUE(vecNear(l.getUpvec(), zv_Vector(0, 0, 1), 1e-15));
  EXPECT_TRUE(angleNear(l.getAngle(), zv_Angle(kPi / 2, 0, kPi / 2), 1e-15));
}

// Focus turns the placement towards a point and keeps the bank, unlike glVec, which keeps the up
// vector. The global form takes a point to look at, the local form a point relative to the own
// frame.
TEST(Placement, Focus) {
  Placed m;
  m.glMoveTo(1, 1, 1);
  m.glAngle(0.2, 0.1, 0.3);
  const zv_Angle before = m.getAngle();
  ASSERT_TRUE(m.glFocus(m.getPosition() + m.getVec() * 5));  // straight ahead
  EXPECT_TRUE(angleNear(m.getAngle(), before, 1e-12));

  Placed f;
  f.glAngle(0, 0, 0.3);
  ASSERT_TRUE(f.glFocus(1, 0, 0));
  EXPECT_TRUE(angleNear(f.getAngle(), zv_Angle(kPi / 2, 0, 0.3), 1e-12));  // bank stays
  EXPECT_TRUE(vecNear(f.getVec(), zv_Vector(1, 0, 0), 1e-15));

  // Local: (1, 0, 0) of a frame with heading pi/2 is global (0, 0, 1).
  Placed l;
  l.glMoveTo(5, 5, 5);
  l.glAngle(kPi / 2, 0, 0);
  // The position (5, 5, 5) must not leak into the result: the local point is already relative to
  // the placement, so only the rotation is applied to it.
  ASSERT_TRUE(l.loFocus(zv_Vector(1, 0, 0)));
  EXPECT_TRUE(vecNear(l.getVec(), zv_Vector(0, 0, 1), 1e-15));
  EXPECT_NEAR(std::fabs(l.getAngle().h), kPi, 1e-12);
  // Uses the frame left by the previous call. Looking along +z, the local direction (0, 1, -1) is
  // global (0, 1, 1), which normalised gives sqrt(0.5) in y and z.
  ASSERT_TRUE(l.loFocus(0, 1, -1));
  EXPECT_TRUE(vecNear(l.getVec(), zv_Vector(0, std::sqrt(0.5), std::sqrt(0.5)), 1e-15));
}

// The plain rotation moves only the position; the WithVec form turns the forward and up vectors by
// the same rotation. The same quarter turn is run through both to show the difference.
TEST(Placement, GlobalRotationsAboutAxisLines) {
  Placed m;
  m.glMoveTo(1, 0, 0);
  ASSERT_TRUE(m.glRotate(zv_Vector(0, 0, 0), ZV_Y, kPi / 2));
  EXPECT_TRUE(vecNear(m.getPosition(), zv_Vector(0, 0, -1), 1e-15));
  EXPECT_TRUE(angleNear(m.getAngle(), zv_Angle(), 0));

  Placed v;
  v.glMoveTo(1, 0, 0);
  // A positive right-handed turn about +y takes +x to -z and -z to -x. The heading therefore falls
  // to -pi/2: headings count the other way round.
  ASSERT_TRUE(v.glRotateWithVec(0, 0, 0, ZV_Y, kPi / 2));
  EXPECT_TRUE(vecNear(v.getPosition(), zv_Vector(0, 0, -1), 1e-15));
  EXPECT_TRUE(vecNear(v.getVec(), zv_Vector(-1, 0, 0), 1e-15));
  EXPECT_TRUE(angleNear(v.getAngle(), zv_Angle(-kPi / 2, 0, 0), 1e-15));

  Placed o;
  o.glMoveTo(1, 0, 0);
  // The position (1, 0, 0) lies one unit before the line through (2, 0, 0), so half a turn puts it
  // one unit behind, at (3, 0, 0).
  ASSERT_TRUE(o.glRotate(2, 0, 0, ZV_Z, kPi));  // a line off the origin
  EXPECT_TRUE(vecNear(o.getPosition(), zv_Vector(3, 0, 0), 1e-15));
  ASSERT_TRUE(o.glRotate(zv_Vector(), 9, 1.0));  // not an axis: the identity
  EXPECT_TRUE(vecNear(o.getPosition(), zv_Vector(3, 0, 0), 1e-15));
}

// Two points give a directed line: the turn is right-handed about the direction from the first to
// the second, so swapping them would reverse it.
TEST(Placement, GlobalRotationsAboutLinesThroughTwoPoints) {
  Placed m;
  m.glMoveTo(1, 0, 0);
  ASSERT_TRUE(m.glRotate(zv_Vector(0, 0, 0), zv_Vector(0, 0, 1), kPi / 2));
  EXPECT_TRUE(vecNear(m.getPosition(), zv_Vector(0, 1, 0), 1e-15));

  Placed v;
  v.glMoveTo(1, 0, 0);
  ASSERT_TRUE(v.glRotateWithVec(0, 0, 0, 0, 0, 1, kPi / 2));
  EXPECT_TRUE(vecNear(v.getVec(), zv_Vector(0, 0, -1), 1e-15));  // along the line
  EXPECT_TRUE(vecNear(v.getUpvec(), zv_Vector(-1, 0, 0), 1e-15));
  EXPECT_TRUE(angleNear(v.getAngle(), zv_Angle(0, 0, -kPi / 2), 1e-15));

  // Against Rodrigues' formula, right-handed about the direction a -> b.
  struct Case {
    zv_Vector a, b;
    double theta;
  };
  // The rows cover directions where heading or pitch reaches a limit, lines off the origin,
  // negative angles and point distances other than 1. The second row points along (0, -7, 0), so
  // the length must be divided out.
  const Case cases[] = {
      {{0, 0, 0}, {0, 1, 0}, 0.7},     // vertical: pitch pi/2
      {{1, 2, 3}, {1, -5, 3}, -1.2},   // straight down
      {{1, 2, 3}, {4, 0, -1}, 2.5},
      {{-1, 0, 2}, {-1, 0, 7}, 0.4},   // along +z: heading pi
      {{0, 0, 0}, {1, 0, 0}, 3.0},
  };
  const zv_Vector p(0.5, -1, 2);
  for (const Case& c : cases) {
    zv_Vector axis = c.b - c.a;
    axis.normalize();
    // The formula turns about an axis through the origin. The point is therefore taken relative to
    // a, turned, and moved back by adding a.
    const zv_Vector expected = c.a + zvtest::rodrigues(p - c.a, axis, c.theta);
    const zv_OrthoMatrix l = zv_MatrixAdmin::makeLineRotMatrix(c.a, c.b, c.theta);
    EXPECT_TRUE(vecNear(apply(l, p), expected, 1e-13));
    Placed g;
    g.glMoveTo(p);
    g.glRotate(c.a, c.b, c.theta);
    EXPECT_TRUE(vecNear(g.getPosition(), expected, 1e-13));
  }
}

// Both loRotate forms place their line with the scaled frame and leave the angle untouched; both
// loRotateWithVec forms use the unscaled frame and turn the vectors too.
TEST(Placement, LocalRotationsUseTheScaledOrUnscaledFrame) {
  // At (5, 0, 0) looking along +x, scaled by 2: the local point (0, 0, -1)
  // of the scaled frame is global (7, 0, 0), of the unscaled frame (6, 0, 0).
  auto make = [] {
    Placed m;
    m.glMoveTo(5, 0, 0);
    m.glAngle(kPi / 2, 0, 0);
    m.setScale(2);
    return m;
  };
  Placed axis = make();
  // Half a turn about the vertical line through (7, 0, 0) carries the position from x = 5 to x =
  // 9.
  ASSERT_TRUE(axis.loRotate(zv_Vector(0, 0, -1), ZV_Y, kPi));
  EXPECT_TRUE(vecNear(axis.getPosition(), zv_Vector(9, 0, 0), 1e-14));
  EXPECT_TRUE(angleNear(axis.getAngle(), zv_Angle(kPi / 2, 0, 0), 0));

  Placed line = make();
  ASSERT_TRUE(line.loRotate(0, 0, -1, 0, 1, -1, kPi));
  EXPECT_TRUE(vecNear(line.getPosition(), zv_Vector(9, 0, 0), 1e-14));
  EXPECT_TRUE(angleNear(line.getAngle(), zv_Angle(kPi / 2, 0, 0), 0));

  Placed axisVec = make();
  // Without the scale the line stands at (6, 0, 0), so the position goes from x = 5 to x = 7, and
  // the forward vector flips from +x to -x.
  ASSERT_TRUE(axisVec.loRotateWithVec(0, 0, -1, ZV_Y, kPi));
  EXPECT_TRUE(vecNear(axisVec.getPosition(), zv_Vector(7, 0, 0), 1e-14));
  EXPECT_TRUE(vecNear(axisVec.getVec(), zv_Vector(-1, 0, 0), 1e-15));
  EXPECT_NEAR(axisVec.getAngle().h, -kPi / 2, 1e-12);

  Placed lineVec = make();
  ASSERT_TRUE(lineVec.loRotateWithVec(zv_Vector(0, 0, -1), zv_Vector(0, 1, -1), kPi));
  EXPECT_TRUE(vecNear(lineVec.getPosition(), zv_Vector(7, 0, 0), 1e-14));
  EXPECT_TRUE(vecNear(lineVec.getVec(), zv_Vector(-1, 0, 0), 1e-15));
}

// loRotate about an axis has to invert the scaled matrix, which is impossible here. It must refuse
// the change, while getInvMatrix, which has to return some matrix, reports and gives the identity.
TEST(Placement, SingularScaleMakesTheInverseFailCleanly) {
  // Each scale passes its guard; their products (1e-14) are too small to invert.
  Placed m;
  m.glMoveTo(5, 0, 0);
  ASSERT_TRUE(m.setScale(1e-7));
  ASSERT_TRUE(m.setScale(1e-7, 1e-7, 1e-7));
  const Snapshot before(m);
  {
    // Each capture has a block of its own, so the second text does not contain the first report.
    zvtest::ReportCapture capture;
    EXPECT_FALSE(m.loRotate(zv_Vector(0, 0, -1), ZV_Y, kPi));
    EXPECT_EQ(capture.text(),
              zvtest::fullReport("zv_MatrixAdmin", "loRotate", 2, "Singular Matrix Error."));
    EXPECT_TRUE(before.same(Snapshot(m)));
  }
  {
    zvtest::ReportCapture capture;
    EXPECT_TRUE(matNear(m.getInvMatrix(), zv_OrthoMatrix(), 0));
    EXPECT_EQ(capture.text(),
              zvtest::fullReport("zv_MatrixAdmin", "getInvMatrix", 1, "Singular Matrix Error."));
  }
  // The operations without the LU inverse still work.
  ASSERT_TRUE(m.loRotateWithVec(zv_Vector(0, 0, -1), ZV_Y, kPi));
  EXPECT_TRUE(vecNear(m.getPosition(), zv_Vector(5, 0, -2), 1e-14));
  ASSERT_TRUE(m.loRotate(zv_Vector(0, 0, 0), zv_Vector(0, 1, 0), 1.0));  // the line form
}

// Exercises the static conversions between direction vectors and angles, which need no placement
// object.
TEST(Placement, HeadPitchAndAngleHelpers) {
  // Values other than zero, so that an output overwritten with zeros on failure would be seen.
  zv_Angle out(0.1, 0.2, 0.3);
  {
    zvtest::ReportCapture capture;
    zv_MatrixAdmin::VectorToHeadPitch(out, zv_Vector(0, 0, 0));
    EXPECT_EQ(capture.text(), zvtest::fullReport("zv_MatrixAdmin", "VectorToHeadPitch", 1,
                                                 "Zero Vector Error."));
    EXPECT_TRUE(angleNear(out, zv_Angle(0.1, 0.2, 0.3), 0));  // untouched
  }
  struct Case {
    zv_Vector dir;
    double h, p;
  };
  const Case cases[] = {
      {{1, 0, 0}, kPi / 2, 0},  {{-1, 0, 0}, -kPi / 2, 0}, {{0, 0, 5}, kPi, 0},
      {{0, 1, 0}, 0, kPi / 2},  {{0, 0, -1}, 0, 0},        {{1, 0, -1}, kPi / 4, 0},
  };
  for (const Case& c : cases) {
    // The two 9s have to be overwritten, whereas 0.7 must survive: a direction alone says nothing
    // about bank. Straight up leaves the heading undetermined, and the result is then 0.
    zv_Angle a(9, 9, 0.7);
    zv_MatrixAdmin::VectorToHeadPitch(a, c.dir);
    EXPECT_TRUE(angleNear(a, zv_Angle(c.h, c.p, 0.7), 1e-15));  // the bank stays
  }

  // Both conversions exist with their own bank thresholds: an up vector a
  // hair off the forward axis has no bank here, 45 degrees in the
  // quaternion's conversion.
  const zv_Vector fwd(0, 0, -1), up(1e-10, 1e-10, 1);
  zv_Angle admin;
  zv_MatrixAdmin::VectorToAngle(admin, fwd, up);
  EXPECT_EQ(admin.b, 0);
  // The x and y parts of the up vector are equal, and their ratio of 1 yields pi/4 however small
  // they are. The two conversions are therefore not interchangeable near the forward axis.
  EXPECT_NEAR(zv_Quaternion::VectorToAngle(fwd, up).b, kPi / 4, 1e-12);

  zv_Angle bank;
  zv_MatrixAdmin::VectorToAngle(bank, zv_Vector(0, 0, -1), zv_Vector(-1, 0, 0));
  EXPECT_TRUE(angleNear(bank, zv_Angle(0, 0, -kPi / 2), 1e-15));

  const zv_Angle a(0.3, -0.4, 1.2);
  zv_Vector vec, upvec;
  zv_MatrixAdmin::angleToVec(vec, upvec, a);
  EXPECT_TRUE(vecNear(vec, zvtest::eulerByHand(zv_Vector(0, 0, -1), a.h, a.p, a.b), 1e-15));
  EXPECT_TRUE(vecNear(upvec, zvtest::eulerByHand(zv_Vector(0, 1, 0), a.h, a.p, a.b), 1e-15));
  EXPECT_TRUE(vecNear(zv_MatrixAdmin::rotateByAngle(zv_Vector(1, 2, 3), a),
                      zvtest::eulerByHand(zv_Vector(1, 2, 3), a.h, a.p, a.b), 1e-14));
  // Closes the circle: the vectors made from the angle must lead back to it. That works because
  // the pitch of -0.4 is well inside the range from -pi/2 to pi/2.
  zv_Angle back;
  zv_MatrixAdmin::VectorToAngle(back, vec, upvec);
  EXPECT_TRUE(angleNear(back, a, 1e-12));
}

TEST(Placement, RebuildWithAndWithoutRederivation) {
  Placed m;
  m.glAngle(0.5, 0.2, -0.1);
  m.glMoveTo(1, 2, 3);
  // With false the matrix is built from the stored angle as it stands, so it matches the hand-made
  // product exactly.
  m.updateMatrix(false);
  EXPECT_TRUE(matNear(m.getOrthoMatrix(), expectedModel(zv_Vector(1, 2, 3), m.getAngle()), 0));
  m.updateMatrix(true);  // the angle re-derived from its own vectors
  EXPECT_TRUE(angleNear(m.getAngle(), zv_Angle(0.5, 0.2, -0.1), 1e-12));
  m.updateVecFromAngle();
  EXPECT_TRUE(vecNear(m.getVec(), zvtest::eulerByHand(zv_Vector(0, 0, -1), 0.5, 0.2, -0.1),
                      1e-12));
}
