/*
 * Checks the topology queries of zv_ReferenceL3 on small half-edge structures linked by hand,
 * without going through the Euler operations. The fixture supplies a store, the named elements of
 * a split square and the query object. That object is never given a store: it works from the
 * elements passed in, so tests can also hand it elements of a second store. Lists are compared in
 * order, which fixes where each walk starts and which way it turns.
 */
#include <gtest/gtest.h>

#include <vector>

#include "solid_fixtures.h"
#include "solid/zv_DataAccess.h"

namespace {

class Queries : public testing::Test {
protected:
  // Members are already built when this body runs, so the square can be wired into db here.
  // googletest creates a new fixture for each test, so a test may add or relink elements freely.
  Queries() { s = zvtest::buildSplitSquare(db); }
  zv_DataBase db;
  zvtest::SplitSquare s;
  zv_ReferenceL3 q;
};

using Halves = std::vector<zv_Half*>;
using Edges = std::vector<zv_Edge*>;
using Loops = std::vector<zv_Loop*>;
using Vertices = std::vector<zv_Vertex*>;

}  // namespace

TEST_F(Queries, DirectLinks) {
  EXPECT_EQ(q.getOneHalfOfVertex(s.a), s.ab);
  EXPECT_EQ(q.getOneEdgeOfVertex(s.a), s.eAB);
  EXPECT_EQ(q.getVertexOfHalf(s.cd), s.c);
  EXPECT_EQ(q.getMateHalf(s.ab), s.ba);
  EXPECT_EQ(q.getMateHalf(s.ba), s.ab);
  EXPECT_EQ(q.getParentEdgeOfHalf(s.ca), s.eCA);
  EXPECT_EQ(q.getParentLoopOfHalf(s.ca), s.t1);
  EXPECT_EQ(q.getParentLoopOfHalf(s.ba), nullptr);
  // The fixture joins eCA with ca as left half and ac as right half. An edge's left vertex is
  // therefore the start of ca, which is c, and its right vertex the start of ac, which is a.
  EXPECT_EQ(q.getLeftVertexOfEdge(s.eCA), s.c);
  EXPECT_EQ(q.getRightVertexOfEdge(s.eCA), s.a);
  EXPECT_EQ(q.getLeftHalfOfEdge(s.eCA), s.ca);
  EXPECT_EQ(q.getRightHalfOfEdge(s.eCA), s.ac);
  EXPECT_EQ(q.getLeftLoopOfEdge(s.eCA), s.t1);
  EXPECT_EQ(q.getRightLoopOfEdge(s.eCA), s.t2);
  EXPECT_EQ(q.getOneVertexOfLoop(s.t2), s.a);
  EXPECT_EQ(q.getOneHalfOfLoop(s.t2), s.ac);
  EXPECT_EQ(q.getOneEdgeOfLoop(s.t2), s.eCA);
}

TEST_F(Queries, EdgeStatusCountsTheLoopsBeside) {
  zv_DataBase wire;
  zvtest::Polygon w = zvtest::buildPolygon(wire, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, false, false);
  // 3 means a loop on both sides, 2 a loop on one side, 1 a wire edge with none, and 0 no edge at
  // all.
  EXPECT_EQ(q.getEdgeStatus(s.eCA), 3);
  EXPECT_EQ(q.getEdgeStatus(s.eAB), 2);
  EXPECT_EQ(q.getEdgeStatus(w.e[0]), 1);
  EXPECT_EQ(q.getEdgeStatus(nullptr), 0);
}

TEST_F(Queries, WalksAroundAVertex) {
  EXPECT_EQ(q.getVertexDegree(s.a), 3);
  // The walk starts at the vertex's one half and steps to the next of the mate: ab, mate ba, next
  // ad; mate da, next ac; mate ca, next ab, which closes it. Stepping through prev would give ab,
  // ac, ad instead.
  EXPECT_EQ(q.getAllHalvesOfVertex(s.a), (Halves{s.ab, s.ad, s.ac}));
  EXPECT_EQ(q.getAllEdgesOfVertex(s.a), (Edges{s.eAB, s.eDA, s.eCA}));
  EXPECT_EQ(q.getAllLoopsOfVertex(s.a), (Loops{s.t1, s.t2}));  // ad has no loop
  EXPECT_EQ(q.getAllNeighborVertices(s.a), (Vertices{s.b, s.d, s.c}));
  EXPECT_EQ(q.getOneNeighborVertex(s.a), s.b);
  EXPECT_EQ(q.getOneLoopOfVertex(s.a), s.t1);
  // The one half of d is da, which lies in t2; its other outgoing half, dc, has no loop.
  EXPECT_EQ(q.getOneLoopOfVertex(s.d), s.t2);
  EXPECT_EQ(q.getVertexDegree(s.b), 2);
  EXPECT_EQ(q.getAllLoopsOfVertex(s.b), (Loops{s.t1}));
}

TEST_F(Queries, IsolatedAndDanglingVertices) {
  zv_Vertex* lone = db.getNewVertex();
  EXPECT_EQ(q.getVertexDegree(lone), 0);
  EXPECT_EQ(q.getOneHalfOfVertex(lone), nullptr);
  EXPECT_EQ(q.getOneNeighborVertex(lone), nullptr);
  EXPECT_TRUE(q.getAllHalvesOfVertex(lone).empty());
  EXPECT_TRUE(q.getAllEdgesOfVertex(lone).empty());
  EXPECT_EQ(q.getOneLoopOfVertex(lone), nullptr);

  // One wire edge: a two-half ring with no loop.
  zv_Vertex* end = db.getNewVertex();
  zv_Half* out = db.getNewHalf();
  zv_Half* back = db.getNewHalf();
  zv_Edge* edge = db.getNewEdge();
  out->setVertex(lone);
  back->setVertex(end);
  zvtest::link(out, back);
  zvtest::link(back, out);
  zvtest::joinEdge(edge, out, back);
  // Vertex walks start from the one half, so without this link lone would still count as isolated.
  lone->setOneHalf(out);
  end->setOneHalf(back);
  // From out, the mate is back and its next is out again, so the walk ends after one step.
  EXPECT_EQ(q.getVertexDegree(lone), 1);
  EXPECT_EQ(q.getAllEdgesOfVertex(lone), (Edges{edge}));
  EXPECT_TRUE(q.getAllLoopsOfVertex(lone).empty());
  EXPECT_EQ(q.getOneNeighborVertex(lone), end);
  EXPECT_EQ(q.getEdgesBetweenVertices(end, lone), (Edges{edge}));
}

TEST_F(Queries, WalksAlongALoop) {
  EXPECT_EQ(q.getLoopSize(s.t2), 3);
  EXPECT_EQ(q.getAllHalvesOfLoop(s.t2), (Halves{s.ac, s.cd, s.da}));
  EXPECT_EQ(q.getAllVerticesOfLoop(s.t2), (Vertices{s.a, s.c, s.d}));
  EXPECT_EQ(q.getAllEdgesOfLoop(s.t2), (Edges{s.eCA, s.eCD, s.eDA}));
}

TEST_F(Queries, NeighbourLoops) {
  // The mates of ab and bc have no loop, so the search must go on to ca, whose mate ac belongs to
  // t2.
  EXPECT_EQ(q.getOneNeighborLoop(s.t1), s.t2);
  EXPECT_EQ(q.getAllNeighborLoops(s.t1), (Loops{s.t2}));
  EXPECT_EQ(q.getNeighborLoopOverHalf(s.t1, s.ca), s.t2);
  EXPECT_EQ(q.getNeighborLoopOverHalf(s.t1, s.ab), nullptr);  // the boundary
  EXPECT_EQ(q.getNeighborLoopOverHalf(s.t1, s.ac), nullptr);  // a half of t2
  EXPECT_EQ(q.getNeighborLoopOverEdge(s.t1, s.eCA), s.t2);
  EXPECT_EQ(q.getNeighborLoopOverEdge(s.t2, s.eCA), s.t1);
  // eCD borders t2 but not t1, so there is no side to cross from.
  EXPECT_EQ(q.getNeighborLoopOverEdge(s.t1, s.eCD), nullptr);

  // With the boundary closed by a loop, t1 meets it over two edges and lists
  // it once, after t2 (ring order: ab, bc, ca).
  zv_Loop* back = db.getNewLoop();
  // Starting the loop at ad sets the order expected from its own neighbours: ad and dc meet t2,
  // then cb and ba meet t1.
  back->setOneHalf(s.ad);
  for (zv_Half* h : {s.ad, s.dc, s.cb, s.ba}) h->setParentLoop(back);
  // ab and bc both meet back, which is listed at the first of them; ca then adds t2.
  EXPECT_EQ(q.getAllNeighborLoops(s.t1), (Loops{back, s.t2}));
  EXPECT_EQ(q.getOneNeighborLoop(s.t1), back);
  EXPECT_EQ(q.getAllNeighborLoops(back), (Loops{s.t2, s.t1}));
}

TEST_F(Queries, LoneLoopHasNoNeighbours) {
  zv_DataBase sheet;
  zvtest::Polygon p =
      zvtest::buildPolygon(sheet, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true, false);
  EXPECT_EQ(q.getOneNeighborLoop(p.innerLoop), nullptr);
  EXPECT_TRUE(q.getAllNeighborLoops(p.innerLoop).empty());
  // Opposite corners of the square share no edge. The two checks after this one show that the
  // order of the vertices does not matter.
  EXPECT_TRUE(q.getEdgesBetweenVertices(p.v[0], p.v[2]).empty());
  EXPECT_EQ(q.getEdgesBetweenVertices(p.v[0], p.v[1]), (Edges{p.e[0]}));
  EXPECT_EQ(q.getEdgesBetweenVertices(p.v[1], p.v[0]), (Edges{p.e[0]}));
}

// Null gives nullptr for a single element, 0 for a count and an empty list otherwise. In queries
// with two arguments one null is enough, even when the other is valid.
TEST_F(Queries, NullArgumentsGiveNothing) {
  EXPECT_EQ(q.getOneHalfOfVertex(nullptr), nullptr);
  EXPECT_EQ(q.getMateHalf(nullptr), nullptr);
  EXPECT_EQ(q.getRightLoopOfEdge(nullptr), nullptr);
  EXPECT_EQ(q.getOneEdgeOfLoop(nullptr), nullptr);
  EXPECT_EQ(q.getVertexDegree(nullptr), 0);
  EXPECT_EQ(q.getLoopSize(nullptr), 0);
  EXPECT_EQ(q.getOneNeighborLoop(nullptr), nullptr);
  EXPECT_EQ(q.getNeighborLoopOverHalf(s.t1, nullptr), nullptr);
  EXPECT_EQ(q.getNeighborLoopOverEdge(nullptr, s.eCA), nullptr);
  EXPECT_TRUE(q.getAllHalvesOfLoop(nullptr).empty());
  EXPECT_TRUE(q.getAllNeighborVertices(nullptr).empty());
  EXPECT_TRUE(q.getEdgesBetweenVertices(s.a, nullptr).empty());
  EXPECT_TRUE(q.getAllNeighborLoops(nullptr).empty());
}
