/*
 * Checks the sample cache of curves and the still and moving tests between spheres. A counting
 * curve shows when makeCache() really samples: setDiv() only records the count, and the cache
 * follows at the next makeCache(). The spheres move in a straight line from their centre at time 0
 * to their end centre at time 1, and the expected hit times can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "math_test_util.h"
#include "math/zv_Curve.h"
#include "math/zv_SphereBoundary.h"

using zvtest::vecNear;

namespace {

// The parabola (t, t², 0), counting how often it is sampled.
class Parabola : public zv_Curve {
public:
  zv_Vector getPos(double t) const override {
    ++posCalls;
    return zv_Vector(t, t * t, 0);
  }
  zv_Vector getDiff(double t) const override {
    ++diffCalls;
    return zv_Vector(1, 2 * t, 0);
  }
  // The counters are mutable because the sampling methods that raise them are const.
  mutable int posCalls = 0;
  mutable int diffCalls = 0;
};

// Equal centres make a sphere that stands still.
zv_SphereBoundary sphere(double r, const zv_Vector& from, const zv_Vector& to) {
  zv_SphereBoundary s;
  s.setRadius(r);
  s.setCenter(from);
  s.setEndCenter(to);
  return s;
}

}  // namespace

TEST(Curve, SamplesOnlyWithAPositiveCount) {
  Parabola c;
  EXPECT_EQ(c.getObjectType(), ZV_OBJ_NONE);
  EXPECT_EQ(c.getDiv(), -1);
  c.makeCache();
  EXPECT_TRUE(c.getPosCache()->empty());
  EXPECT_TRUE(c.getDiffCache()->empty());
  // Counts of zero or less are ignored, so the count stays at -1 and makeCache() has nothing to
  // sample.
  c.setDiv(0);
  c.setDiv(-3);
  EXPECT_EQ(c.getDiv(), -1);
  c.makeCache();
  EXPECT_EQ(c.posCalls + c.diffCalls, 0);
}

TEST(Curve, CacheIsRebuiltOnlyWhenTheCountChanges) {
  Parabola c;
  c.setDiv(4);
  c.makeCache();
  const std::vector<zv_Vector>& pos = *c.getPosCache();
  const std::vector<zv_Vector>& diff = *c.getDiffCache();
  ASSERT_EQ(pos.size(), 5u);
  ASSERT_EQ(diff.size(), 5u);
  const double ts[] = {0, 0.25, 0.5, 0.75, 1};
  for (int i = 0; i < 5; ++i) {
    // A tolerance of 0 works because quarters and their squares are exact in binary.
    EXPECT_TRUE(vecNear(pos[i], zv_Vector(ts[i], ts[i] * ts[i], 0), 0));
    EXPECT_TRUE(vecNear(diff[i], zv_Vector(1, 2 * ts[i], 0), 0));
  }
  EXPECT_EQ(c.posCalls, 5);
  EXPECT_EQ(c.diffCalls, 5);

  c.makeCache();
  // Setting the same count again must not mark the cache as stale.
  c.setDiv(4);
  c.makeCache();
  EXPECT_EQ(c.posCalls, 5);  // neither sampled again
  EXPECT_EQ(c.diffCalls, 5);

  c.setDiv(8);
  EXPECT_EQ(c.getPosCache()->size(), 5u);  // stale until the next makeCache
  c.makeCache();
  EXPECT_EQ(c.getPosCache()->size(), 9u);
  EXPECT_EQ(c.getDiffCache()->size(), 9u);
  EXPECT_TRUE(vecNear(c.getPosCache()->back(), zv_Vector(1, 1, 0), 0));
  // A count of n gives n + 1 samples, both ends included: 5 for the first build and 9 for the
  // second make 14.
  EXPECT_EQ(c.posCalls, 14);
}

TEST(SphereBoundary, Radius) {
  zv_SphereBoundary s;
  EXPECT_EQ(s.getRadius(), 0);
  EXPECT_TRUE(vecNear(s.getCenter(), zv_Vector(), 0));
  EXPECT_TRUE(vecNear(s.getEndCenter(), zv_Vector(), 0));
  s.setRadius(-0.5);
  EXPECT_EQ(s.getRadius(), 0);
  // A tiny negative radius passes the tolerance and is stored as it is, not raised to 0.
  s.setRadius(-1e-9);
  EXPECT_EQ(s.getRadius(), -1e-9);
  s.setRadius(2.5);
  EXPECT_EQ(s.getRadius(), 2.5);
}

TEST(SphereBoundary, StaticAndSweptTests) {
  struct Case {
    const char* name;
    zv_SphereBoundary a, b;
    bool intersect, sweep;
    double time;
  };
  // The time solves distance = sum of radii. "Coming in" closes 10 per unit of time from 10 apart,
  // so 10 - 10t = 2 gives 0.8; "head on" gives 8 - 8t = 1, so 7/8. The earlier root is returned
  // without limiting it to 0..1: for "moving away", 3 + t is 2 at -1 and -2 at -5, so -5. Without
  // relative motion the time is 0.
  const Case cases[] = {
      {"touching", sphere(1, {0, 0, 0}, {0, 0, 0}), sphere(1, {2, 0, 0}, {2, 0, 0}), true, true,
       0},
      {"apart", sphere(1, {0, 0, 0}, {0, 0, 0}), sphere(1, {2.001, 0, 0}, {2.001, 0, 0}), false,
       false, 0},
      {"coming in", sphere(1, {0, 0, 0}, {0, 0, 0}), sphere(1, {10, 0, 0}, {0, 0, 0}), false,
       true, 0.8},
      {"both moving alike", sphere(1, {0, 0, 0}, {5, 5, 0}), sphere(1, {3, 0, 0}, {8, 5, 0}),
       false, false, 0},
      {"moving away", sphere(1, {0, 0, 0}, {0, 0, 0}), sphere(1, {3, 0, 0}, {4, 0, 0}), false,
       true, -5},
      {"head on", sphere(0.5, {0, 0, 0}, {4, 0, 0}), sphere(0.5, {8, 0, 0}, {4, 0, 0}), false,
       true, 7.0 / 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.isIntersect(c.b), c.intersect);
    EXPECT_EQ(c.b.isIntersect(c.a), c.intersect);
    EXPECT_EQ(c.a.isSweepHit(c.b), c.sweep);
    EXPECT_NEAR(c.a.getSweepHitTime(c.b), c.time, 1e-15);
  }
}

TEST(SphereBoundary, MissGivesTheTimeOfClosestApproach) {
  // The second sphere passes 5 away; the spheres never touch.
  const zv_SphereBoundary a = sphere(1, {0, 0, 0}, {0, 0, 0});
  const zv_SphereBoundary b = sphere(1, {-10, 5, 0}, {10, 5, 0});
  EXPECT_FALSE(a.isSweepHit(b));
  // The offset along x is -10 + 20t, which is 0 at 0.5. That looks like a valid hit time, so
  // callers must ask isSweepHit() first.
  EXPECT_DOUBLE_EQ(a.getSweepHitTime(b), 0.5);
}
