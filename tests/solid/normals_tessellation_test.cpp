/*
 * Checks how a loop gets its normal and triangles from its ring, how a vertex gets its normal from
 * the loops around it, and how a segment is classified against a triangular loop. Plane outlines
 * are lifted into space, built into a zv_DataBase and then queried. Results are computed on
 * request and kept, so tests that move a vertex afterwards call invalidateNormal before asking
 * again. Failures are kept as well: a loop that found no normal or no ear makes no new attempt on
 * the next request.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "report_capture.h"
#include "solid_fixtures.h"

using zvtest::fullReport;
using zvtest::ReportCapture;

namespace {

std::vector<zv_Vector> flat(const std::vector<std::pair<double, double>>& uv) {
  std::vector<zv_Vector> points;
  for (const auto& p : uv) points.emplace_back(p.first, p.second, 0);
  return points;
}

// The same outline in the plane x = y, which contains the direction (1, 1, 1).
std::vector<zv_Vector> diagonalPlane(const std::vector<std::pair<double, double>>& uv) {
  // Maps (u, v) to (u, u, v). The axes become (1, 1, 0) and (0, 0, 1), whose cross product is (1,
  // -1, 0), so a counter-clockwise outline faces (r, -r, 0) with r = 1 / sqrt(2).
  std::vector<zv_Vector> points;
  for (const auto& p : uv) points.emplace_back(p.first, p.first, p.second);
  return points;
}

const std::vector<std::pair<double, double>> kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// Corner 3 at (1, 1) is reflex and lies exactly on the line from corner 5 to corner 1.
const std::vector<std::pair<double, double>> kLShape = {{0, 0}, {2, 0}, {2, 1},
                                                        {1, 1}, {1, 2}, {0, 2}};
const std::vector<std::pair<double, double>> kArrowhead = {{0, 0.2}, {1, -1}, {0, 1}, {-1, -1}};
// Concave: the diagonal 4-1 is free only where the edges 1-2 and 2-3 are seen.
const std::vector<std::pair<double, double>> kNotch = {{3, 5}, {1, 1}, {3, 3}, {2, 1}, {4, 3}};
// Clockwise, with its reflex corners outweighing its convex ones in the corner sum.
const std::vector<std::pair<double, double>> kHeavyReflex = {
    {0, -0.6}, {0.1, -2}, {-0.2, -0.2}, {-0.8, -0.4}, {1.1, 0.7}};
// Crosses itself: at some stage no corner is an ear.
const std::vector<std::pair<double, double>> kTwisted = {{0, 0}, {3, 0},  {3, 1},
                                                         {1, 1}, {1, -1}, {0, -1}};

// Equality goes by order, so (0,1,2) and (2,0,1) differ although they cover the same triangle; the
// expected lists thus fix the clipping order too.
struct Triangle {
  int a, b, c;
  bool operator==(const Triangle& o) const { return a == o.a && b == o.b && c == o.c; }
};

std::vector<Triangle> triangles(zv_Loop* loop) {
  std::vector<Triangle> out;
  const std::vector<int>& index = loop->getTesselateIndex();
  // Adding to i instead of subtracting from the unsigned size() avoids a wrap when the list is
  // empty.
  for (size_t i = 0; i + 2 < index.size(); i += 3) {
    out.push_back({index[i], index[i + 1], index[i + 2]});
  }
  return out;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Triangle.
void PrintTo(const Triangle& t, std::ostream* os) {
  *os << "(" << t.a << "," << t.b << "," << t.c << ")";
}

}  // namespace

TEST(LoopNormal, FollowsTheLoopsOrientation) {
  struct Case {
    const char* name;
    std::vector<zv_Vector> points;
    zv_Vector normal;
  };
  const double r = 1 / std::sqrt(2.0);
  std::vector<std::pair<double, double>> clockwise(kSquare.rbegin(), kSquare.rend());
  // The pentagon's signed area is -0.61, so it faces down although its corner sum points the other
  // way.
  std::vector<Case> cases = {
      {"square counter-clockwise", flat(kSquare), {0, 0, 1}},
      {"square clockwise", flat(clockwise), {0, 0, -1}},
      {"L-shape", flat(kLShape), {0, 0, 1}},
      {"arrowhead", flat(kArrowhead), {0, 0, 1}},
      {"reflex-heavy pentagon", flat(kHeavyReflex), {0, 0, -1}},
      {"notch in the plane x = y", diagonalPlane(kNotch), {r, -r, 0}},
      {"triangle", {{0, 0, 0}, {0, 2, 0}, {0, 0, 2}}, {1, 0, 0}},
  };
  for (auto& c : cases) {
    zv_DataBase db;
    zvtest::Polygon p = zvtest::buildPolygon(db, c.points, true, false);
    const zv_Vector* n = p.innerLoop->getNormal();
    ASSERT_NE(n, nullptr) << c.name;
    EXPECT_EQ(*n, c.normal) << c.name;
    EXPECT_TRUE(p.innerLoop->isNormalValid());
  }
}

TEST(LoopNormal, CollinearLoopFailsOnceAndStaysFailed) {
  zv_DataBase db;
  zvtest::Polygon p = zvtest::buildPolygon(db, {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}, true, false);
  {
    ReportCapture reports;
    EXPECT_EQ(p.innerLoop->getNormal(), nullptr);
    EXPECT_EQ(p.innerLoop->getNormal(), nullptr);  // no second attempt, no second report
    EXPECT_EQ(reports.text(), fullReport("zv_Loop", "SetNormal", 1, "Normal Undefined Error") +
                                  fullReport("zv_Loop", "getNormal", 1, "Normal Vector Error."));
  }
  // The ring still has three vertices, but a loop whose normal failed answers -1.
  EXPECT_EQ(p.innerLoop->getVertexNum(), -1);
  // The moved vertex would now give a proper triangle, yet invalidateNormal does not lift the
  // failed state. The loop works again after init and setting its one half.
  p.v[2]->setPosition(zv_Vector(0, 5, 0));
  p.innerLoop->invalidateNormal();
  EXPECT_EQ(p.innerLoop->getVertexNum(), -1);
  EXPECT_EQ(p.innerLoop->getNormal(), nullptr);
  EXPECT_EQ(p.innerLoop->crossLine(zv_Vector(0, 0, 1), zv_Vector(0, 0, -1), nullptr), 5);
  p.innerLoop->init(1);
  p.innerLoop->setOneHalf(p.inner[0]);
  EXPECT_EQ(p.innerLoop->getVertexNum(), 3);
  EXPECT_NE(p.innerLoop->getNormal(), nullptr);
}

TEST(LoopNormal, RingsTooShortHaveNone) {
  zv_Loop bare(1);
  EXPECT_FALSE(bare.SetNormal());
  EXPECT_EQ(bare.getVertexNum(), -1);
  zv_DataBase db;
  zvtest::Polygon p = zvtest::buildPolygon(db, {{0, 0, 0}, {1, 0, 0}}, true, false);
  // Counted before the normal is asked for, since a failed normal can turn this answer into -1.
  EXPECT_EQ(p.innerLoop->getVertexNum(), 2);
  ReportCapture reports;
  EXPECT_EQ(p.innerLoop->getNormal(), nullptr);
  EXPECT_FALSE(p.innerLoop->isTesselated());
}

TEST(Tessellation, EarClippingGivesTheseTriangles) {
  struct Case {
    const char* name;
    std::vector<zv_Vector> points;
    std::vector<Triangle> expected;
  };
  // Each triple is the previous corner, the ear and the next corner. The search starts at corner 0
  // and goes on behind a clipped ear instead of starting over. In the L-shape the diagonal 5-1
  // touches corner 3, so corner 0 is no ear; corners 1 to 4 then go in turn, giving the fan from
  // 0. In the notch the diagonal 4-1 meets edge 2-3 at (2.5, 2), so clipping starts at corner 1,
  // passes the reflex corner 2 and takes 3 and 4.
  std::vector<Case> cases = {
      {"triangle", flat({{0, 0}, {1, 0}, {0, 1}}), {{2, 0, 1}}},
      {"convex quad", flat(kSquare), {{3, 0, 1}, {3, 1, 2}}},
      {"L-shape", flat(kLShape), {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}}},
      {"arrowhead", flat(kArrowhead), {{0, 1, 2}, {0, 2, 3}}},
      {"notch", flat(kNotch), {{0, 1, 2}, {2, 3, 4}, {2, 4, 0}}},
      // Seen in space, no two edges of this plane cross; in its own plane
      // the diagonal 4-1 is seen to cross 1-2 and 2-3.
      {"notch in the plane x = y", diagonalPlane(kNotch), {{0, 1, 2}, {2, 3, 4}, {2, 4, 0}}},
      {"clockwise L-shape", flat({{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}}),
       {{5, 0, 1}, {5, 1, 2}, {5, 2, 3}, {5, 3, 4}}},
  };
  for (auto& c : cases) {
    zv_DataBase db;
    zvtest::Polygon p = zvtest::buildPolygon(db, c.points, true, false);
    ReportCapture reports;
    // isTesselated builds the lists on demand, so it has to come before they are read.
    ASSERT_TRUE(p.innerLoop->isTesselated()) << c.name;
    EXPECT_EQ(triangles(p.innerLoop), c.expected) << c.name;
    EXPECT_EQ(p.innerLoop->getTesselateVertex(), p.v) << c.name;  // ring order from the one half
    EXPECT_TRUE(p.innerLoop->isTesselatedFlag());
    EXPECT_EQ(reports.text(), "") << c.name;
  }
}

TEST(Tessellation, StartsAtTheOneHalf) {
  zv_DataBase db;
  zvtest::Polygon p = zvtest::buildPolygon(db, flat(kSquare), true, false);
  p.innerLoop->setOneHalf(p.inner[2]);
  ASSERT_TRUE(p.innerLoop->isTesselated());
  EXPECT_EQ(p.innerLoop->getTesselateVertex(),
            (std::vector<zv_Vertex*>{p.v[2], p.v[3], p.v[0], p.v[1]}));
}

TEST(Tessellation, NoEarDisablesTessellation) {
  zv_DataBase db;
  // Edge 3-4 crosses edge 0-1 at (1, 0).
  zvtest::Polygon p = zvtest::buildPolygon(db, flat(kTwisted), true, false);
  ReportCapture reports;
  EXPECT_FALSE(p.innerLoop->isTesselated());
  EXPECT_EQ(reports.text(), fullReport("zv_Loop", "MakeTesselateData", 1, "Tesselate Error"));
  // Running out of ears switches the mode off and empties both lists, so no partial triangulation
  // is left. The normal remains available.
  EXPECT_FALSE(p.innerLoop->getTesselateMode());
  EXPECT_TRUE(p.innerLoop->getTesselateVertex().empty());
  EXPECT_TRUE(p.innerLoop->getTesselateIndex().empty());
  EXPECT_FALSE(p.innerLoop->isTesselated());  // no new attempt while disabled
  EXPECT_NE(p.innerLoop->getNormal(), nullptr);
}

TEST(Tessellation, DisabledLoopKeepsItsLists) {
  zv_DataBase db;
  zvtest::Polygon p = zvtest::buildPolygon(db, flat(kSquare), true, false);
  ASSERT_TRUE(p.innerLoop->isTesselated());
  // Switching the mode off by hand differs from a failure: the six indices, two triangles of
  // three, survive both the invalidation and a direct MakeTesselateData.
  p.innerLoop->setTesselateMode(false);
  p.innerLoop->invalidateNormal();
  EXPECT_FALSE(p.innerLoop->isTesselated());
  p.innerLoop->MakeTesselateData();
  EXPECT_EQ(p.innerLoop->getTesselateIndex().size(), 6u);
  p.innerLoop->setTesselateMode(true);
  EXPECT_TRUE(p.innerLoop->isTesselated());
}

TEST(Tessellation, MovedVerticesAreTessellatedAgain) {
  zv_DataBase db;
  zvtest::Polygon p = zvtest::buildPolygon(db, flat(kSquare), true, false);
  ASSERT_TRUE(p.innerLoop->isTesselated());
  // Vertex 0 pushed inwards makes corner 0 reflex.
  p.v[0]->setPosition(zv_Vector(0.8, 0.8, 0));
  p.innerLoop->invalidateNormal();
  EXPECT_FALSE(p.innerLoop->isTesselatedFlag());
  ASSERT_TRUE(p.innerLoop->isTesselated());
  // The unmoved square gave (3,0,1) and (3,1,2); now corner 1 is the first ear.
  EXPECT_EQ(triangles(p.innerLoop), (std::vector<Triangle>{{0, 1, 2}, {0, 2, 3}}));
}

TEST(Tessellation, AFailedNormalLeavesNoStaleTriangles) {
  zv_DataBase db;
  zvtest::Polygon p = zvtest::buildPolygon(db, flat(kSquare), true, false);
  ASSERT_TRUE(p.innerLoop->isTesselated());
  for (int i = 0; i < 4; ++i) p.v[i]->setPosition(zv_Vector(i, 0, 0));  // all on one line
  // The lists are full at this point, and without a normal no new triangles can replace them, so
  // the failing path has to empty them itself.
  p.innerLoop->invalidateNormal();
  ReportCapture reports;
  EXPECT_FALSE(p.innerLoop->isTesselated());
  EXPECT_TRUE(p.innerLoop->getTesselateVertex().empty());
  EXPECT_TRUE(p.innerLoop->getTesselateIndex().empty());
  EXPECT_FALSE(p.innerLoop->isTesselatedFlag());
}

TEST(VertexNormal, SumsTheLoopsAround) {
  zv_DataBase db;
  zvtest::SplitSquare s = zvtest::buildSplitSquare(db);
  EXPECT_EQ(s.a->getNormal(), zv_Vector(0, 0, 1));  // t1 and t2 both face +z
  EXPECT_TRUE(s.a->isNormalValid());

  // Tilt t2 out of the plane: a's normal is the normalised sum of both.
  s.d->setPosition(zv_Vector(0, 1, 1));
  // Both calls are needed: the loop keeps its normal, and the vertex keeps the sum made from it.
  // t1 does not contain d, so its normal still holds.
  s.t2->invalidateNormal();
  s.a->invalidateNormal();
  // t2 = a c d now faces (1, -1, 1) / sqrt(3).
  const double k = 1 / std::sqrt(3.0);
  // Unit normals are added without weighting by area: (0, 0, 1) + (k, -k, k) is about (0.577,
  // -0.577, 1.577) with length 1.776, which gives about (0.325, -0.325, 0.888).
  const double length = std::sqrt(k * k + k * k + (1 + k) * (1 + k));
  ASSERT_NE(s.a->getNormalPtr(), nullptr);
  const zv_Vector n = *s.a->getNormalPtr();
  EXPECT_NEAR(n.x, k / length, 1e-12);
  EXPECT_NEAR(n.y, -k / length, 1e-12);
  EXPECT_NEAR(n.z, (1 + k) / length, 1e-12);
  EXPECT_EQ(s.b->getNormal(), zv_Vector(0, 0, 1));  // only t1
}

TEST(VertexNormal, FailsWithoutLoops) {
  zv_DataBase db;
  zvtest::Polygon wire = zvtest::buildPolygon(db, flat(kSquare), false, false);
  zv_Vertex* v = wire.v[0];
  EXPECT_EQ(v->getNormalPtr(), nullptr);  // nothing stored yet
  EXPECT_TRUE(v->isNormalFailed());
  v->invalidateNormal();
  // getNormal hands back (0, 0, 1) as a fallback where getNormalPtr gave null; isNormalFailed
  // tells it from a real +z normal.
  EXPECT_EQ(v->getNormal(), zv_Vector(0, 0, 1));
  v->setNormal(zv_Vector(1, 0, 0));
  v->invalidateNormal();
  ASSERT_NE(v->getNormalPtr(), nullptr);
  EXPECT_EQ(*v->getNormalPtr(), zv_Vector(0, 0, 1));  // a stored normal is reset

  zv_Vertex isolated(9);
  EXPECT_EQ(isolated.getNormal(), zv_Vector(0, 0, 1));
  EXPECT_TRUE(isolated.isNormalFailed());
}

TEST(VertexNormal, FailsWhenALoopAroundHasNoNormal) {
  zv_DataBase db;
  zvtest::SplitSquare s = zvtest::buildSplitSquare(db);
  s.d->setPosition(zv_Vector(0.5, 0.5, 0));  // t2 collinear
  s.a->setNormal(zv_Vector(1, 0, 0));
  s.a->invalidateNormal();
  ReportCapture reports;
  // One bad loop fails the whole vertex; t1 is not used alone. The fallback equals t1's normal, so
  // it is the flags below that show the failure.
  EXPECT_EQ(s.a->getNormal(), zv_Vector(0, 0, 1));
  EXPECT_TRUE(s.a->isNormalFailed());
  EXPECT_FALSE(s.a->isNormalValid());
}

TEST(CrossLine, ClassifiesTheSegment) {
  zv_DataBase db;
  zvtest::Polygon tri = zvtest::buildPolygon(db, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true, false);
  zvtest::Polygon quad = zvtest::buildPolygon(db, flat(kSquare), true, false);
  struct Case {
    const char* name;
    zv_Vector start, end;
    int code;
  };
  // Codes 0 and 1 give the direction of a crossing, with the front on the normal's side, here +z.
  // Code 2 is a hit on the outline, 3 an end on the triangle, 4 no hit. A segment lying in the
  // plane gives 4 even where it runs over the triangle.
  std::vector<Case> cases = {
      {"front to back", {0.25, 0.25, 1}, {0.25, 0.25, -1}, 0},
      {"back to front", {0.25, 0.25, -1}, {0.25, 0.25, 1}, 1},
      {"through a corner", {0, 0, 1}, {0, 0, -1}, 2},
      {"through an edge", {0.5, 0.5, 1}, {0.5, 0.5, -1}, 2},
      {"ends on the triangle", {0.25, 0.25, 1}, {0.25, 0.25, 0}, 3},
      {"ends before it", {0.25, 0.25, 1}, {0.25, 0.25, 0.5}, 4},
      {"misses it", {2, 2, 1}, {2, 2, -1}, 4},
      {"along its plane", {-1, 0.25, 0}, {2, 0.25, 0}, 4},
  };
  for (auto& c : cases) {
    EXPECT_EQ(tri.innerLoop->crossLine(c.start, c.end, nullptr), c.code) << c.name;
  }
  zv_Vector uvt(9, 9, 9);
  EXPECT_EQ(tri.innerLoop->crossLine({0.25, 0.5, 2}, {0.25, 0.5, -2}, &uvt), 0);
  // Corner 0 is the origin with edges along x and y, so u = 0.25 and v = 0.5. The segment drops
  // from z = 2 to -2 and meets the plane at t = 2 / 4.
  EXPECT_EQ(uvt, zv_Vector(0.25, 0.5, 0.5));
  uvt.set(9, 9, 9);
  EXPECT_EQ(tri.innerLoop->crossLine({2, 2, 1}, {2, 2, -1}, &uvt), 4);
  // A miss leaves the output untouched, so the code must be looked at before reading it.
  EXPECT_EQ(uvt, zv_Vector(9, 9, 9));
  // Four vertices give 5, although the segment does pass through the square.
  EXPECT_EQ(quad.innerLoop->crossLine({0.25, 0.25, 1}, {0.25, 0.25, -1}, nullptr), 5);
}

TEST(SegmentTest, CrossingOrTouchingWithoutTheEnds) {
  struct Case {
    zv_Vector x, y, a, b;
    bool touch;
  };
  // An end inside the other segment counts as touching, as (1, 0, 0) does on a-b in the fourth
  // case; an end shared by both, as (2, 0, 0) in the fifth, does not.
  std::vector<Case> cases = {
      {{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, true},   // cross
      {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}, true},    // a on x-y
      {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 0}, true},    // b on x-y
      {{1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {2, 0, 0}, true},    // x on a-b
      {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {3, 1, 0}, false},   // shared end only
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, false},   // parallel apart
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, false},   // on one line, apart
  };
  for (auto& c : cases) EXPECT_EQ(zv_Loop::IsTouchSegment(c.x, c.y, c.a, c.b), c.touch);
}
