/*
 * Builds blocks, circles, spheres, prisms and cones in a solid and checks the exact result:
 * element counts, vertex ids and positions, face directions and draw lists. Expected positions are
 * looked up by fixed vertex ids, so the tests also pin the order in which the builders number
 * their elements. A resize or a new division is applied to an already built shape and its vertices
 * are read back. Refused edits are checked by comparing the store with a snapshot taken before
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "euler_test_util.h"
#include "solid_test_util.h"
#include "solid/zv_Solid.h"

namespace {

class SolidPrimitives : public testing::Test {
protected:
  zvtest::Counts counts() const { return zvtest::countElements(*solid.getDataBase()); }
  // The id must name a live vertex, since the lookup result is dereferenced unchecked.
  zv_Vector pos(int id) const { return solid.getVertex(id)->getPosition(); }
  zv_Solid solid;
};

TEST_F(SolidPrimitives, ElementCountsAtTwoDivisions) {
  struct Case {
    const char* name;
    std::function<void(zv_Solid&)> make;
    int v, e, l;
    bool closed;
  };
  // For n divisions the expected vertices and loops are 4n + 1 and 4n for a circle, 4n(2n - 1) + 2
  // and 8n² for a sphere, 2n + 2 and 4n for a prism, n + 2 and 2n for a cone. Sphere 2 thus has 8
  // * 3 + 2 = 26 vertices and 32 loops.
  const Case cases[] = {
      {"block", [](zv_Solid& s) { s.makeBlock(1, 2, 3); }, 8, 12, 6, true},
      {"circle 1", [](zv_Solid& s) { s.makeCircle(1, 1); }, 5, 8, 4, false},
      {"circle 3", [](zv_Solid& s) { s.makeCircle(3, 1); }, 13, 24, 12, false},
      {"sphere 1", [](zv_Solid& s) { s.makeSphere(1, 1); }, 6, 12, 8, true},
      {"sphere 2", [](zv_Solid& s) { s.makeSphere(2, 1); }, 26, 56, 32, true},
      {"prism 3", [](zv_Solid& s) { s.makePrism(3, 1, 2, 3); }, 8, 18, 12, true},
      {"prism 6", [](zv_Solid& s) { s.makePrism(6, 1, 2, 3); }, 14, 36, 24, true},
      {"cone 3", [](zv_Solid& s) { s.makeCone(3, 1, 2); }, 5, 9, 6, true},
      {"cone 5", [](zv_Solid& s) { s.makeCone(5, 1, 2); }, 7, 15, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same solid serves all cases, so a build that left elements of the previous shape behind
    // would fail the counts.
    c.make(solid);
    // Two halves per edge are expected even on the circle's rim. The rim's outer halves have no
    // loop and form the one open ring; a closed shape has none.
    EXPECT_EQ(counts(), (zvtest::Counts{c.v, 2 * c.e, c.e, c.l, c.closed ? 0 : 1}));
    // Euler's formula for a sphere-like surface gives 2 and for a disc 1, as in circle 1: 5 - 8 +
    // 4 = 1. This checks the table itself, not the solid.
    EXPECT_EQ(c.v - c.e + c.l, c.closed ? 2 : 1);
    std::string why;
    const zvtest::Census census = zvtest::checkTopology(solid, &why);
    EXPECT_EQ(why, "");
    EXPECT_EQ(census.genus, 0);
    EXPECT_TRUE(solid.checkDB());
    // Every face points outward: away from the vertices' mean for the closed
    // (convex) ones, along +z for the circle.
    zv_Vector mean;
    for (zv_Vertex* v = solid.getNextVertex(nullptr); v; v = solid.getNextVertex(v)) {
      mean = mean + v->getPosition() * (1.0 / c.v);
    }
    for (zv_Loop* loop = solid.getNextLoop(nullptr); loop; loop = solid.getNextLoop(loop)) {
      const zv_Vector* normal = loop->getNormal();
      ASSERT_NE(normal, nullptr);
      zv_Vector centre;
      const std::vector<zv_Vertex*> corners = solid.getAllVerticesOfLoop(loop);
      for (zv_Vertex* v : corners) centre = centre + v->getPosition() * (1.0 / corners.size());
      // A flat circle's mean lies in the plane of its faces, so the dot product would be zero
      // there; its normals are compared with +z instead.
      if (c.closed) {
        EXPECT_GT(*normal * (centre - mean), 0) << "loop " << loop->getID();
      } else {
        EXPECT_GT(normal->z, 0.99) << "loop " << loop->getID();
      }
    }
    // The draw lists are ready for the drawers.
    EXPECT_TRUE(solid.isLoopCacheValid());
    EXPECT_EQ(static_cast<int>(solid.getLoopCache().size()), c.l);
  }
}

TEST_F(SolidPrimitives, SphereLoopsComeCapsFirstThenBands) {
  // Two divisions give 8 vertices on each of 3 rings. Loops 1 to 8 are the north cap, 9 to 16 the
  // south cap, 17 to 24 the upper band and 25 to 32 the lower one.
  solid.makeSphere(2, 1);
  // Ring j's vertex k has the id 2 + 8 j + k; the south pole is 26.
  EXPECT_EQ(zvtest::loopVertices(solid.getLoop(1)), (std::vector<int>{1, 3, 2}));
  // The last loop of a cap or band wraps round: after vertex 9, the last of ring 0, comes vertex 2
  // again.
  EXPECT_EQ(zvtest::loopVertices(solid.getLoop(8)), (std::vector<int>{1, 2, 9}));
  EXPECT_EQ(zvtest::loopVertices(solid.getLoop(9)), (std::vector<int>{26, 18, 19}));
  EXPECT_EQ(zvtest::loopVertices(solid.getLoop(16)), (std::vector<int>{26, 25, 18}));
  EXPECT_EQ(zvtest::loopVertices(solid.getLoop(17)), (std::vector<int>{2, 3, 11, 10}));
  EXPECT_EQ(zvtest::loopVertices(solid.getLoop(24)), (std::vector<int>{9, 2, 10, 17}));
  EXPECT_EQ(zvtest::loopVertices(solid.getLoop(32)), (std::vector<int>{17, 10, 18, 25}));
  int triangles = 0, quads = 0;
  for (zv_Loop* loop = solid.getNextLoop(nullptr); loop; loop = solid.getNextLoop(loop)) {
    (solid.getLoopSize(loop) == 3 ? triangles : quads)++;
  }
  EXPECT_EQ(triangles, 16);
  EXPECT_EQ(quads, 16);
  EXPECT_EQ(pos(1), zv_Vector(0, 1, 0));
  EXPECT_EQ(pos(26), zv_Vector(0, -1, 0));
}

TEST_F(SolidPrimitives, ResizersMoveTheVertices) {
  solid.makeBlock(2, 2, 2);
  // The second argument is the axis: x grows to 4, so its coordinates become ±2, while y stays at
  // ±1.
  solid.setBlockSize(4, 0);
  for (zv_Vertex* v = solid.getNextVertex(nullptr); v; v = solid.getNextVertex(v)) {
    EXPECT_DOUBLE_EQ(std::fabs(v->getPosition().x), 2);
    EXPECT_DOUBLE_EQ(std::fabs(v->getPosition().y), 1);
  }
  solid.setBlockSize(1, 2, 3);
  EXPECT_EQ(pos(8), zv_Vector(-0.5, -1, -1.5));
  // Scales multiply the current size, so they add up over the calls: y of vertex 1 goes 1, 2, 1, 2
  // and z goes 1.5, 3, 3, 9.
  solid.setBlockScale(2);
  EXPECT_EQ(pos(1), zv_Vector(1, 2, 3));
  solid.setBlockScale(0.5, 1);
  EXPECT_EQ(pos(1), zv_Vector(1, 1, 3));
  solid.setBlockScale(1, 2, 3);
  EXPECT_EQ(pos(1), zv_Vector(1, 2, 9));

  solid.makeCircle(2, 2);
  solid.setCircleRadius(3);
  // Vertex 1 is the centre and the 8 rim vertices follow in steps of 45 degrees from +x, which
  // puts id 4 at 90 and id 6 at 180 degrees.
  EXPECT_EQ(pos(2), zv_Vector(3, 0, 0));
  EXPECT_EQ(pos(4), zv_Vector(0, 3, 0));
  solid.setCircleScale(2);
  EXPECT_EQ(pos(6), zv_Vector(-6, 0, 0));
  EXPECT_EQ(pos(1), zv_Vector(0, 0, 0));

  solid.makeSphere(2, 1);
  solid.setSphereRadius(2);
  EXPECT_EQ(pos(26), zv_Vector(0, -2, 0));
  solid.setSphereScale(0.5);
  EXPECT_EQ(pos(1), zv_Vector(0, 1, 0));

  solid.makePrism(4, 1, 2, 3);
  solid.setPrismTopRadius(5);
  solid.setPrismBottomRadius(6);
  solid.setPrismHeight(7);
  // With 4 sides, ids 1 to 5 are the bottom centre and rim at z = 0, and 6 to 10 the top centre
  // and rim at z = -height. The three setters must not disturb each other's values.
  EXPECT_EQ(pos(7), zv_Vector(5, 0, -7));
  EXPECT_EQ(pos(8), zv_Vector(0, 5, -7));
  EXPECT_EQ(pos(3), zv_Vector(0, 6, 0));
  EXPECT_EQ(pos(6), zv_Vector(0, 0, -7));
  EXPECT_EQ(pos(1), zv_Vector(0, 0, 0));

  solid.makeCone(4, 1, 2);
  solid.setConeRadius(3);
  EXPECT_EQ(pos(4), zv_Vector(0, 3, 0));
  EXPECT_TRUE(solid.setConeHeight(5));
  // The apex is vertex 2, on the negative z side; the rim starts at 3.
  EXPECT_EQ(pos(2), zv_Vector(0, 0, -5));
}

TEST_F(SolidPrimitives, ResizesAreRecordedForUndo) {
  solid.makeSphere(2, 1);
  const auto built = zvtest::snapshot(*solid.getDataBase());
  // Recording starts after the build, so undoing the resize must lead back exactly to the snapshot
  // of the built sphere.
  solid.setHistoryMode(true);
  solid.setSphereRadius(3);
  // The mark closes the group of commands that one undo takes back.
  solid.setHistoryMark();
  EXPECT_EQ(pos(1), zv_Vector(0, 3, 0));
  EXPECT_TRUE(solid.undoHistory());
  EXPECT_TRUE(solid.getDataBase()->compare(*built));
  EXPECT_TRUE(solid.redoHistory());
  EXPECT_EQ(pos(1), zv_Vector(0, 3, 0));
  // A new build starts a new history.
  solid.makeBlock(1, 1, 1);
  EXPECT_FALSE(solid.undoHistory());
}

TEST_F(SolidPrimitives, DivideSettersKeepTheSize) {
  solid.makeCircle(2, 3);
  solid.getVertex(2)->setSize(5);  // a rebuild would make fresh vertices
  solid.setCircleDivide(2);        // the current division: nothing is rebuilt
  EXPECT_EQ(solid.getVertex(2)->getSize(), 5);
  EXPECT_EQ(solid.getLoopNum(), 8);
  solid.setCircleDivide(4);
  EXPECT_EQ(solid.getLoopNum(), 16);
  EXPECT_EQ(pos(2), zv_Vector(3, 0, 0));

  solid.makeSphere(1, 2);
  // Only the division is passed, so the radius 2 has to survive the rebuild; 8 * 3 * 3 gives the
  // 72 loops.
  solid.setSphereDivide(3);
  EXPECT_EQ(solid.getLoopNum(), 72);
  EXPECT_EQ(pos(1), zv_Vector(0, 2, 0));

  solid.makePrism(3, 1, 2, 3);
  solid.setPrismDivide(6);
  EXPECT_EQ(solid.getVertexNum(), 14);
  EXPECT_EQ(pos(2), zv_Vector(2, 0, 0));    // bottom rim
  // The top centre's id moves with the division, from 5 with three sides to 8 with six.
  EXPECT_EQ(pos(8), zv_Vector(0, 0, -3));   // top centre
  EXPECT_EQ(pos(9), zv_Vector(1, 0, -3));   // top rim

  solid.makeCone(3, 1.5, 2);
  solid.setConeDivide(8);
  EXPECT_EQ(solid.getLoopNum(), 16);
  EXPECT_EQ(pos(2), zv_Vector(0, 0, -2));
  EXPECT_EQ(pos(3), zv_Vector(1.5, 0, 0));
}

TEST_F(SolidPrimitives, WrongShapesAndBadDivisionsChangeNothing) {
  solid.makeBlock(1, 1, 1);
  const auto block = zvtest::snapshot(*solid.getDataBase());
  // Zero and negative divisions must be refused before the old block is cleared, or the comparison
  // below would fail.
  solid.makeSphere(0, 1);
  solid.makeCircle(-3, 1);
  solid.makePrism(0, 1, 1, 1);
  solid.makeCone(0, 1, 1);
  solid.setBlockSize(1, 3);  // no such axis
  solid.setBlockScale(2, -1);
  EXPECT_TRUE(solid.getDataBase()->compare(*block));

  // On an empty solid or a flat one, nothing is read from missing vertices
  // or divided by a zero coordinate.
  const std::vector<std::function<void(zv_Solid&)>> edits = {
      [](zv_Solid& s) { s.setCircleDivide(3); },  [](zv_Solid& s) { s.setSphereDivide(3); },
      [](zv_Solid& s) { s.setPrismDivide(3); },   [](zv_Solid& s) { s.setConeDivide(3); },
      [](zv_Solid& s) { s.setCircleRadius(2); },  [](zv_Solid& s) { s.setSphereRadius(2); },
      [](zv_Solid& s) { s.setPrismTopRadius(2); }, [](zv_Solid& s) { s.setPrismBottomRadius(2); },
      [](zv_Solid& s) { s.setPrismHeight(2); },   [](zv_Solid& s) { s.setConeRadius(2); },
      [](zv_Solid& s) { s.setBlockSize(1, 1, 1); }, [](zv_Solid& s) { s.setConeHeight(1); },
  };
  for (const auto& edit : edits) {
    zv_Solid empty;
    edit(empty);
    EXPECT_TRUE(empty.isEmpty());
  }
  // The block has no extent in x, so no factor can stretch it to 2. The three-axis call must then
  // leave y and z alone as well, not resize them halfway.
  solid.makeBlock(0, 1, 1);
  const auto flat = zvtest::snapshot(*solid.getDataBase());
  solid.setBlockSize(2, 2, 2);
  solid.setBlockSize(2, 0);
  EXPECT_TRUE(solid.getDataBase()->compare(*flat));
  // With radius 0 the vertices all coincide at the origin and hold no direction to move along, so
  // the new radius has no effect.
  solid.makeSphere(1, 0);
  solid.setSphereRadius(1);
  EXPECT_EQ(pos(1), zv_Vector(0, 0, 0));
}

}  // namespace
