#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "euler_test_util.h"
#include "report_capture.h"
#include "solid_test_util.h"
#include "solid/zv_Solid.h"

namespace {

const std::vector<zv_Vector> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const std::vector<zv_Vector> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

class ShapeBuilding : public testing::Test {
protected:
  zvtest::Counts counts() const { return zvtest::countElements(*solid.getDataBase()); }
  void expectConsistent() {
    std::string why;
    zvtest::checkTopology(solid, &why);
    EXPECT_EQ(why, "");
  }
  zv_Vector pos(int id) const { return solid.getVertex(id)->getPosition(); }
  zv_Solid solid;
};

TEST_F(ShapeBuilding, PolygonClosedOrOpen) {
  zv_Loop* loop = solid.makePolygon(&kSquare, false, true);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(counts(), (zvtest::Counts{4, 8, 4, 1, 1}));
  // The loop runs through the positions in order, so it faces +z.
  std::vector<int> corners = zvtest::loopVertices(loop);
  ASSERT_EQ(corners.size(), 4u);
  while (corners.front() != 1) std::rotate(corners.begin(), corners.begin() + 1, corners.end());
  EXPECT_EQ(corners, (std::vector<int>{1, 2, 3, 4}));
  ASSERT_NE(loop->getNormal(), nullptr);
  EXPECT_EQ(*loop->getNormal(), zv_Vector(0, 0, 1));
  expectConsistent();

  EXPECT_EQ(solid.makePolygon(3, kTriangle.data(), true, true), nullptr);
  EXPECT_EQ(counts(), (zvtest::Counts{3, 4, 2, 0, 1}));
  expectConsistent();
  // Without the clear flag a polygon is added beside the polyline.
  EXPECT_NE(solid.makePolygon(&kTriangle, false), nullptr);
  EXPECT_EQ(counts(), (zvtest::Counts{6, 10, 5, 1, 2}));
}

TEST_F(ShapeBuilding, PolygonOfTooFewPositionsChangesNothing) {
  solid.makePolygon(&kTriangle, false, true);
  const std::vector<zv_Vector> two(kTriangle.begin(), kTriangle.begin() + 2);
  EXPECT_EQ(solid.makePolygon(&two, false, true), nullptr);
  EXPECT_EQ(solid.makePolygon(nullptr, false, true), nullptr);
  EXPECT_EQ(solid.makePolygon(3, nullptr, false, true), nullptr);
  EXPECT_EQ(counts(), (zvtest::Counts{3, 6, 3, 1, 1}));
}

TEST_F(ShapeBuilding, PolygonRecordedForUndoAndRedo) {
  solid.makeVertex(zv_Vector(5, 5, 5));
  solid.setHistoryMode(true);
  // Without recording nothing is kept; with it the whole build is one group
  // once marked.
  ASSERT_NE(solid.makePolygon(&kSquare, false), nullptr);
  solid.setHistoryMark();
  const auto after = zvtest::snapshot(*solid.getDataBase());
  EXPECT_TRUE(solid.undoHistory());
  EXPECT_EQ(counts(), (zvtest::Counts{1, 0, 0, 0, 0}));
  EXPECT_TRUE(solid.redoHistory());
  EXPECT_TRUE(solid.getDataBase()->compare(*after));
  expectConsistent();

  // A build that clears the solid clears the history with it.
  ASSERT_NE(solid.makePolygon(&kTriangle, false, true), nullptr);
  solid.setHistoryMark();
  EXPECT_TRUE(solid.undoHistory());
  EXPECT_EQ(counts(), zvtest::Counts{});
  EXPECT_FALSE(solid.undoHistory());

  solid.setHistoryMode(false);
  solid.makePolygon(&kTriangle, false, true);
  EXPECT_FALSE(solid.undoHistory());
}

TEST_F(ShapeBuilding, PushPolygonVertexGrowsAPolygon) {
  const zvtest::Counts closed[] = {{1, 0, 0, 0, 0}, {2, 2, 1, 0, 1}, {3, 6, 3, 1, 1},
                                   {4, 8, 4, 1, 1}};
  for (size_t i = 0; i < kSquare.size(); ++i) {
    solid.pushPolygonVertex(kSquare[i], false);
    EXPECT_EQ(counts(), closed[i]) << "after vertex " << i + 1;
  }
  expectConsistent();
  EXPECT_EQ(zvtest::loopVertices(solid.getLastLoop()).size(), 4u);

  solid.allClear();
  for (const zv_Vector& p : kSquare) solid.pushPolygonVertex(p, true);
  EXPECT_EQ(counts(), (zvtest::Counts{4, 6, 3, 0, 1}));
  EXPECT_EQ(solid.getVertexDegree(solid.getVertex(4)), 1);
  expectConsistent();
}

TEST_F(ShapeBuilding, PushPolygonVertexExtendsThePolylineAtItsLastVertex) {
  // The polyline 2-1-3 whose newest edge (2-1) does not touch its last
  // vertex 3: the new vertex still hangs from 3.
  zv_Vertex* v1 = solid.makeVertex(kSquare[0]);
  zv_Vertex* v2 = solid.makeVertex(kSquare[1]);
  zv_Vertex* v3 = solid.makeVertex(kSquare[2]);
  solid.makeEdge(v1, v3);
  zv_Half* out = v1->getOneHalf();
  ASSERT_NE(solid.makeEdge(v1, v2, zv_MateOf(out), out), nullptr);
  solid.pushPolygonVertex(kSquare[3], true);
  EXPECT_EQ(counts(), (zvtest::Counts{4, 6, 3, 0, 1}));
  EXPECT_EQ(solid.getVertexDegree(v3), 2);
  EXPECT_EQ(solid.getOneNeighborVertex(solid.getVertex(4)), v3);
  expectConsistent();

  // A last vertex that is no free end of wire edges is left alone.
  solid.makePolygon(&kTriangle, false, true);
  solid.pushPolygonVertex(kSquare[3], true);
  EXPECT_EQ(counts(), (zvtest::Counts{3, 6, 3, 1, 1}));
}

TEST_F(ShapeBuilding, LinesAndMovesByIndex) {
  const std::vector<zv_Vector> five = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {9, 9, 9}};
  solid.makeLines(&five);
  EXPECT_EQ(counts(), (zvtest::Counts{4, 4, 2, 0, 2}));
  // Each line's left half runs from its start to its end.
  EXPECT_EQ(solid.getEdge(2)->getLeftHalf()->getVertex(), solid.getVertex(3));

  EXPECT_TRUE(solid.changeLine(1, zv_Vector(2, 0, 0), zv_Vector(3, 0, 0)));
  EXPECT_EQ(pos(3), zv_Vector(2, 0, 0));
  EXPECT_EQ(pos(4), zv_Vector(3, 0, 0));
  EXPECT_FALSE(solid.changeLine(2, zv_Vector(), zv_Vector()));
  EXPECT_FALSE(solid.changeLine(-1, zv_Vector(), zv_Vector()));

  struct Case {
    int line, end;
    bool moved;
    int id;  // the vertex that moves
  };
  const Case cases[] = {{0, 1, true, 2}, {1, 0, true, 3}, {2, 0, false, 0},
                        // An end other than 0 or 1 would reach the next line.
                        {0, 2, false, 0}, {0, -1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line << " end " << c.end);
    const auto before = zvtest::snapshot(*solid.getDataBase());
    const zv_Vector p(c.line, c.end, 7);
    EXPECT_EQ(solid.setLinePos(c.line, c.end, p), c.moved);
    if (c.moved) {
      EXPECT_EQ(pos(c.id), p);
    } else {
      EXPECT_TRUE(solid.getDataBase()->compare(*before));
    }
  }
  EXPECT_TRUE(solid.setLinePos(1, zv_Vector(4, 4, 4)));
  EXPECT_EQ(pos(2), zv_Vector(4, 4, 4));
  EXPECT_FALSE(solid.setLinePos(2, zv_Vector(4, 4, 4)));

  EXPECT_TRUE(solid.moveVertexPos(0, zv_Vector(1, 2, 3), 0));
  EXPECT_EQ(pos(1), zv_Vector(1, 2, 3));
  const double xyz[3] = {4, 5, 6};
  EXPECT_TRUE(solid.moveVertexPos(4, xyz, 1));
  EXPECT_EQ(pos(4), zv_Vector(4, 5, 6));
  EXPECT_TRUE(solid.moveVertexPos(3, 7, 8, 9, 1));
  EXPECT_EQ(pos(3), zv_Vector(7, 8, 9));
  EXPECT_FALSE(solid.moveVertexPos(4, 0, 0, 0, 0));
  EXPECT_FALSE(solid.moveVertexPos(0, nullptr, 0));

  const zv_Vector pairs[1][2] = {{{0, 0, 0}, {0, 0, 1}}};
  solid.makeLines(1, pairs);
  EXPECT_EQ(counts(), (zvtest::Counts{2, 2, 1, 0, 1}));
  solid.makePoint(static_cast<int>(five.size()), five.data());
  EXPECT_EQ(counts(), (zvtest::Counts{5, 0, 0, 0, 0}));
  EXPECT_NE(solid.pushPoint(zv_Vector()), nullptr);
  EXPECT_EQ(solid.getVertexNum(), 6);
}

TEST_F(ShapeBuilding, ContractionKeepsAClosedMeshClosed) {
  solid.makeSphere(1, 1);  // an octahedron: every vertex has four edges
  zv_Edge* edge = solid.getEdge(1);
  zv_Vertex* keptVertex = edge->getRightHalf()->getVertex();
  zv_Vertex* goneVertex = edge->getLeftHalf()->getVertex();
  const int goneID = goneVertex->getID();
  const zv_Vector mid = (keptVertex->getPosition() + goneVertex->getPosition()) * 0.5;
  ASSERT_TRUE(solid.checkContract(edge));
  solid.setHistoryMode(true);
  const auto before = zvtest::snapshot(*solid.getDataBase());
  ASSERT_TRUE(solid.contractEdge(edge, true));
  solid.setHistoryMark();
  EXPECT_FALSE(solid.existVertex(goneID));
  EXPECT_EQ(keptVertex->getPosition(), mid);
  EXPECT_EQ(counts(), (zvtest::Counts{5, 18, 9, 6, 0}));
  std::string why;
  const zvtest::Census census = zvtest::checkTopology(solid, &why);
  EXPECT_EQ(why, "");
  EXPECT_EQ(census.genus, 0);
  for (zv_Loop* loop = solid.getNextLoop(nullptr); loop; loop = solid.getNextLoop(loop)) {
    EXPECT_EQ(solid.getLoopSize(loop), 3);
  }
  // Every step was an edit: one undo takes the whole contraction back.
  EXPECT_TRUE(solid.undoHistory());
  EXPECT_TRUE(solid.getDataBase()->compare(*before));
}

TEST_F(ShapeBuilding, EdgesThatCannotBeContracted) {
  solid.makeCircle(2, 1);
  zv_Edge* rim = nullptr;  // a boundary edge: no loop on its outer side
  for (zv_Edge* e = solid.getNextEdge(nullptr); e; e = solid.getNextEdge(e)) {
    if (solid.getEdgeStatus(e) == 2) rim = e;
  }
  ASSERT_NE(rim, nullptr);
  const auto before = zvtest::snapshot(*solid.getDataBase());
  EXPECT_FALSE(solid.contractEdge(rim, true));
  EXPECT_FALSE(solid.contractEdge(nullptr, true));
  EXPECT_FALSE(solid.checkContract(nullptr));
  EXPECT_TRUE(solid.getDataBase()->compare(*before));
  // The centre's spokes: the rim vertices have three edges, but a spoke's
  // two triangles meet the neighbouring triangles in one edge at the centre.
  EXPECT_FALSE(solid.checkContract(solid.getEdge(1)));
}

TEST_F(ShapeBuilding, ContractionThatFailsAfterMergingTheLoops) {
  // The diagonal of a two-triangle sheet may be contracted, but the vertex
  // that goes has neighbours of two edges only: the merged loop stays.
  const std::vector<std::vector<int>> faces = {{1, 2, 3}, {1, 3, 4}};
  ASSERT_TRUE(solid.MakeMesh(&kSquare, &faces, nullptr, true));
  ASSERT_TRUE(solid.checkContract(solid.getEdge(3)));
  zvtest::ReportCapture capture;
  EXPECT_FALSE(solid.contractEdge(solid.getEdge(3), false));
  EXPECT_EQ(capture.text(),
            zvtest::fullReport("zv_Modify", "ContractEdge", 1, "Illegal Loop Error."));
  EXPECT_EQ(counts(), (zvtest::Counts{4, 8, 4, 1, 1}));
  expectConsistent();
}

TEST(ShapeBuildingWithoutStore, EveryOperationDoesNothing) {
  zv_Modify modify;
  modify.makePoint(1, &kTriangle[0]);
  modify.makeLines(&kTriangle);
  modify.makeSphere(2, 1);
  modify.pushPolygonVertex(zv_Vector(), false);
  EXPECT_EQ(modify.pushLine(zv_Vector(), zv_Vector(1, 0, 0)), nullptr);
  EXPECT_EQ(modify.makePolygon(&kTriangle, false, true), nullptr);
  EXPECT_FALSE(modify.moveVertexPos(0, zv_Vector(), 0));
  EXPECT_FALSE(modify.setConeHeight(1));
  modify.setSphereRadius(2);
  modify.setPrismDivide(4);
  EXPECT_EQ(modify.getVertexNum(), -1);
}

}  // namespace
