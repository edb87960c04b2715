/*
 * Checks the projection classes by building one, calling its setters and comparing the getters,
 * while a ReportCapture gathers the error text reported during its lifetime. Perspective values
 * pass through a check: a refused value leaves the stored one alone and adds a report. Frustum and
 * ortho boxes take what they are given, silently. The mode and the object type are followed
 * through construction, setMode and assignment.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "report_capture.h"
#include "scene/zv_ProjectBase.h"

using zvtest::fullReport;
using zvtest::ReportCapture;

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

TEST(Projection, FovyRange) {
  struct Case {
    double fovy;
    bool accepted;
  };
  // Accepted angles lie in (0, pi]: pi itself passes and the next double above it fails. NAN
  // compares false with everything, so the check has to be one that a false comparison refuses.
  const Case cases[] = {
      {kPi, true}, {1e-300, true}, {0.0, false}, {-0.5, false}, {std::nextafter(kPi, 4.0), false},
      {NAN, false}};
  for (const Case& c : cases) {
    zv_Perspective p;
    ReportCapture capture;
    p.setFovy(c.fovy);
    if (c.accepted) {
      EXPECT_EQ(p.getFovy(), c.fovy);
      EXPECT_EQ(capture.text(), "");
    } else {
      EXPECT_EQ(p.getFovy(), 0.6981317007977318) << c.fovy;
      EXPECT_EQ(capture.text(), fullReport("zv_Perspective", "setFovy", 1, "Fovy Angle Error."));
    }
  }
}

TEST(Projection, NearAndFarChecks) {
  zv_Perspective p(1.0, 2.0, 3.0);
  {
    ReportCapture capture;
    p.setNear(0);
    p.setFar(-1);
    // One capture collects the reports of both calls, in call order.
    EXPECT_EQ(capture.text(),
              fullReport("zv_Perspective", "setNear", 1, "Near Plane Distance Error.") +
                  fullReport("zv_Perspective", "setFar", 1, "Far Plane Distance Error."));
  }
  EXPECT_EQ(p.getNear(), 2.0);
  EXPECT_EQ(p.getFar(), 3.0);
  p.setNear(50);  // beyond far is accepted
  EXPECT_EQ(p.getNear(), 50);

  // A refused constructor argument leaves the default.
  ReportCapture capture;
  // Each argument is judged by itself: 0 and -1 are refused while 10 is still stored.
  zv_Perspective bad(0, -1, 10);
  EXPECT_EQ(bad.getFovy(), 0.6981317007977318);
  EXPECT_EQ(bad.getNear(), 1);
  EXPECT_EQ(bad.getFar(), 10);
}

TEST(Projection, ModesAndObjectTypes) {
  zv_ProjectBase base;
  EXPECT_EQ(base.getMode(), 0);
  EXPECT_EQ(base.getObjectType(), 38);
  base.setMode(3);
  EXPECT_EQ(base.getObjectType(), 41);
  // The mode is stored even outside 0 to 3, but the type stays 41 rather than moving on to 45.
  base.setMode(7);
  EXPECT_EQ(base.getMode(), 7);
  EXPECT_EQ(base.getObjectType(), 41);

  zv_Perspective p;
  zv_Frustum f;
  zv_Ortho o;
  EXPECT_EQ(p.getMode(), 1);
  EXPECT_EQ(p.getObjectType(), 39);
  EXPECT_EQ(f.getMode(), 2);
  EXPECT_EQ(f.getObjectType(), 40);
  EXPECT_EQ(o.getMode(), 3);
  EXPECT_EQ(o.getObjectType(), 41);

  // Assignment restores the class's own mode.
  zv_Perspective q(0.5, 2, 20);
  // Moves the mode away from 1 first, so that the 1 seen after the assignment cannot be a
  // leftover.
  p.setMode(0);
  p = q;
  EXPECT_EQ(p.getMode(), 1);
  EXPECT_EQ(p.getObjectType(), 39);
  EXPECT_EQ(p.getFovy(), 0.5);
  EXPECT_EQ(p.getFar(), 20);
  zv_Ortho o2(1, 2, 3, 4, 5, 6);
  o.setMode(9);
  o = o2;
  EXPECT_EQ(o.getMode(), 3);
  EXPECT_EQ(o.getTop(), 4);
}

TEST(Projection, BoxesAreUnchecked) {
  zv_Frustum f;
  EXPECT_EQ(f.getLeft(), -10);
  EXPECT_EQ(f.getRight(), 10);
  EXPECT_EQ(f.getBottom(), -10);
  EXPECT_EQ(f.getTop(), 10);
  EXPECT_EQ(f.getNear(), 1);
  EXPECT_EQ(f.getFar(), 6000);
  zv_Ortho o;
  EXPECT_EQ(o.getLeft(), -500);
  EXPECT_EQ(o.getTop(), 500);
  EXPECT_EQ(o.getNear(), 0);
  EXPECT_EQ(o.getFar(), 10000);

  ReportCapture capture;
  // Left lies beyond right, bottom equals top and both distances are negative: neither order nor
  // sign is looked at.
  f.setAll(5, -5, 3, 3, -1, -2);
  o.setNear(-7);
  o.setRight(-600);
  EXPECT_EQ(capture.text(), "");
  EXPECT_EQ(f.getLeft(), 5);
  EXPECT_EQ(f.getRight(), -5);
  EXPECT_EQ(f.getNear(), -1);
  EXPECT_EQ(f.getFar(), -2);
  EXPECT_EQ(o.getNear(), -7);
  EXPECT_EQ(o.getRight(), -600);
  const zv_Frustum copy(f);
  EXPECT_EQ(copy.getMode(), 2);
  EXPECT_EQ(copy.getBottom(), 3);
}
