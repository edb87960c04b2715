/*
 * Checks making, moving and deleting vertices, and the three kinds of edge: between two isolated
 * vertices, from a connected vertex to an isolated one, and between two connected vertices. The
 * fixture records history, so the kind that makeEdge or deleteEdge chose can be read from the id
 * of the last command. Successful edits are followed link by link around the ring and then taken
 * back by the matching delete. Failures come in two groups, those that report an error and those
 * that only return false, and both must leave the edges and halves as they were.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "euler_test_util.h"
#include "report_capture.h"

namespace {

using Ids = std::vector<int>;

class EulerEdges : public testing::Test {
protected:
  EulerEdges() { s.op.setHistoryMode(true); }
  // Use it only after a recorded edit, since it reads the latest command.
  int lastCommand() const { return s.op.getHistory().GetCom().getID(); }
  // The index belongs to the last command and is -1 while nothing is recorded, so adding 1 gives
  // the count.
  int commandCount() const { return s.op.getHistory().GetComIndex() + 1; }
  zvtest::EulerSolid s;
  zv_Operation& op = s.op;
};

}  // namespace

TEST_F(EulerEdges, VerticesAreMadeMovedAndDeletedUnderStoreIds) {
  zv_Vertex* a = op.makeVertex(zv_Vector(1, 2, 3));
  zv_Vertex* b = op.makeVertex(zv_Vector(4, 5, 6));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->getID(), 1);
  EXPECT_EQ(b->getID(), 2);
  EXPECT_EQ(a->getPosition(), zv_Vector(1, 2, 3));
  EXPECT_EQ(op.getVertexCache().size(), 2u);

  EXPECT_TRUE(op.moveVertex(b, zv_Vector(7, 8, 9)));
  EXPECT_EQ(b->getPosition(), zv_Vector(7, 8, 9));
  EXPECT_EQ(lastCommand(), ZV_COM_MOVE_VERTEX);

  EXPECT_TRUE(op.deleteVertex(a));
  EXPECT_EQ(op.getVertexNum(), 1);
  // The draw list is kept beside the store, so each edit has to update both; a stale entry would
  // show in this size.
  EXPECT_EQ(op.getVertexCache().size(), 1u);
  EXPECT_FALSE(op.deleteVertex(a));  // already erased
  zv_Vertex* again = op.makeVertex(zv_Vector(0, 0, 1));
  EXPECT_EQ(again->getID(), 1);  // the freed id comes back first
  EXPECT_EQ(again->getPosition(), zv_Vector(0, 0, 1));
  // The five are two makes, a move, a delete and the make that reused id 1.
  EXPECT_EQ(commandCount(), 5);  // the refused second delete recorded nothing
}

TEST_F(EulerEdges, EdgeBetweenIsolatedVerticesIsARingOfTwo) {
  zv_Vertex* a = op.makeVertex(zv_Vector(0, 0, 0));
  zv_Vertex* b = op.makeVertex(zv_Vector(1, 0, 0));
  // Two vertices without any halves select the isolated kind. Its halves are each other's next and
  // previous, so the ring goes a to b and straight back.
  zv_Edge* e = op.makeEdge(a, b);
  ASSERT_TRUE(e);
  EXPECT_EQ(lastCommand(), ZV_COM_MAKE_EDGE1);
  zv_Half* l = e->getLeftHalf();
  zv_Half* r = e->getRightHalf();
  EXPECT_EQ(l->getVertex(), a);
  EXPECT_EQ(r->getVertex(), b);
  EXPECT_EQ(l->getNext(), r);
  EXPECT_EQ(l->getPrev(), r);
  EXPECT_EQ(r->getNext(), l);
  EXPECT_EQ(a->getOneHalf(), l);
  EXPECT_EQ(b->getOneHalf(), r);
  EXPECT_EQ(op.getEdgeCache().size(), 1u);

  EXPECT_TRUE(op.deleteEdge(e));
  EXPECT_EQ(lastCommand(), ZV_COM_DELETE_EDGE1);
  // A null one half is what makes a vertex count as isolated. If the delete left the old pointer,
  // it would name an erased half and the vertex could neither be deleted nor take another isolated
  // edge.
  EXPECT_EQ(a->getOneHalf(), nullptr);
  EXPECT_EQ(b->getOneHalf(), nullptr);
  EXPECT_EQ(op.getEdgeNum(), 0);
  EXPECT_EQ(op.getHalfNum(), 0);
  EXPECT_TRUE(op.getEdgeCache().empty());
}

TEST_F(EulerEdges, DanglingEdgeHangsIntoTheCornerAndComesOutAgain) {
  zv_Vertex* a = op.makeVertex(zv_Vector(0, 0, 0));
  zv_Vertex* b = op.makeVertex(zv_Vector(1, 0, 0));
  zv_Vertex* c = op.makeVertex(zv_Vector(2, 0, 0));
  zv_Edge* first = op.makeEdge(a, b);
  zv_Half* ab = first->getLeftHalf();
  zv_Half* ba = first->getRightHalf();
  // At b the ring turns from ab into ba: the corner the new edge goes into.
  zv_Edge* e = op.makeEdge(b, c, ab, ba);
  ASSERT_TRUE(e);
  EXPECT_EQ(lastCommand(), ZV_COM_MAKE_EDGE2);
  zv_Half* bc = e->getLeftHalf();
  zv_Half* cb = e->getRightHalf();
  EXPECT_EQ(bc->getVertex(), b);
  EXPECT_EQ(cb->getVertex(), c);
  // The new pair goes between the half arriving at b and the half leaving it, so the ring grows
  // from two halves to four: a to b, b to c, c to b, b to a.
  EXPECT_EQ(zvtest::ringIDs(ab), (Ids{ab->getID(), bc->getID(), cb->getID(), ba->getID()}));
  EXPECT_EQ(c->getOneHalf(), cb);
  EXPECT_EQ(b->getOneHalf(), ba);  // the one-half flag is off

  EXPECT_TRUE(op.deleteEdge(e));
  EXPECT_EQ(lastCommand(), ZV_COM_DELETE_EDGE2);
  EXPECT_EQ(zvtest::ringIDs(ab), (Ids{ab->getID(), ba->getID()}));
  // This was c's only edge, so c becomes isolated again, while b stays connected through its first
  // edge.
  EXPECT_EQ(c->getOneHalf(), nullptr);
  EXPECT_EQ(b->getOneHalf(), ba);

  // The same dangling edge entered from its free end goes the same way.
  e = op.makeEdge(b, c, ab, ba);
  zv_Half* free = zv_MateOf(e->getLeftHalf());
  EXPECT_TRUE(op.DeleteEdge2(e->getLeftHalf()));
  EXPECT_FALSE(op.DeleteEdge2(free));  // erased with its edge
}

TEST_F(EulerEdges, EdgeBetweenConnectedVerticesSplitsAndJoinsRings) {
  // A path a-b-c as one ring, closed into a triangle by a third edge.
  zv_Vertex* a = op.makeVertex(zv_Vector(0, 0, 0));
  zv_Vertex* b = op.makeVertex(zv_Vector(1, 0, 0));
  zv_Vertex* c = op.makeVertex(zv_Vector(0, 1, 0));
  zv_Edge* eab = op.makeEdge(a, b);
  zv_Half* ab = eab->getLeftHalf();
  zv_Half* ba = eab->getRightHalf();
  zv_Edge* ebc = op.makeEdge(b, c, ab, ba);
  zv_Half* bc = ebc->getLeftHalf();
  zv_Half* cb = ebc->getRightHalf();
  // Corner at c: cb after bc; corner at a: ab after ba.
  zv_Edge* eca = op.makeEdge(c, a, bc, cb, ba, ab);
  // Both corners lie on the same ring, so the new edge splits it in two. The Euler sum stays 2: 3
  // vertices - 2 edges + 1 ring before, 3 - 3 + 2 after.
  ASSERT_TRUE(eca);
  EXPECT_EQ(lastCommand(), ZV_COM_MAKE_EDGE3);
  zv_Half* ca = eca->getLeftHalf();
  zv_Half* ac = eca->getRightHalf();
  EXPECT_EQ(zvtest::ringIDs(ab), (Ids{ab->getID(), bc->getID(), ca->getID()}));
  EXPECT_EQ(zvtest::ringIDs(ba), (Ids{ba->getID(), ac->getID(), cb->getID()}));
  // With the one-half flags off, both end vertices keep the halves they had, although new ones now
  // leave them.
  EXPECT_EQ(c->getOneHalf(), cb);
  EXPECT_EQ(a->getOneHalf(), ab);

  EXPECT_TRUE(op.deleteEdge(eca));
  EXPECT_EQ(lastCommand(), ZV_COM_DELETE_EDGE3);
  // Removing the edge joins the two rings at the same corners, giving back the path that runs out
  // to c and home.
  EXPECT_EQ(zvtest::ringIDs(ab), (Ids{ab->getID(), bc->getID(), cb->getID(), ba->getID()}));
  std::string why;
  zvtest::checkTopology(op, &why);
  EXPECT_EQ(why, "");
}

namespace {

// A loop on the inner ring of a square (vertices 1-4, edges 1-4, loop 1, the
// outer ring without loop), an isolated vertex 5 and an isolated edge 5
// between vertices 6 and 7.
struct Scene {
  // Needs an empty store, because the cases built on the scene name elements by the ids they get
  // here, such as edge 5.
  explicit Scene(zv_Operation& op) {
    loop = zvtest::makePolygon(op, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false);
    iso = op.makeVertex(zv_Vector(5, 5, 5));
    w6 = op.makeVertex(zv_Vector(6, 0, 0));
    w7 = op.makeVertex(zv_Vector(7, 0, 0));
    wire = op.makeEdge(w6, w7);
    v1 = op.getVertex(1);
    inner1 = nullptr;
    // Vertex 1 has two outgoing halves, one on each side of the square. Only the inner ring has a
    // loop, so the parent loop tells them apart.
    for (zv_Half* h : op.getAllHalvesOfVertex(v1)) {
      if (h->getParentLoop()) inner1 = h;
      else outer1 = h;
    }
  }
  zv_Loop* loop;
  zv_Vertex *iso, *w6, *w7, *v1;
  zv_Edge* wire;
  zv_Half* inner1 = nullptr;  // v1's outgoing half on the loop
  zv_Half* outer1 = nullptr;  // v1's outgoing half on the loopless ring
};

}  // namespace

TEST_F(EulerEdges, RefusedEditsReportAndChangeNothing) {
  Scene sc(op);
  // At vertex 6 the corner is w7out arriving, then w6out leaving. The cases pass that order for a
  // proper corner and swap it for a non-corner.
  zv_Half* w6out = sc.w6->getOneHalf();  // the isolated edge's ring: w6out, w7out
  zv_Half* w7out = sc.w7->getOneHalf();
  struct Case {
    const char* name;
    std::function<bool()> run;
    std::string report;
  };
  // The report names the method that refused, so the expected text also pins down which kind
  // makeEdge chose: MakeEdge1 without halves, MakeEdge2 with one corner, MakeEdge3 with two.
  // deleteEdge reports under its own name.
  const auto full = [](const char* func, int code, const char* message) {
    return zvtest::fullReport("zv_Operation", func, code, message);
  };
  // The cases that enter a loop pass a true corner, the half before inner1 and then inner1, so the
  // loop itself is the reason for the refusal.
  const std::vector<Case> cases = {
      {"delete a connected vertex", [&] { return op.deleteVertex(sc.v1); },
       full("DeleteVertex", 1, "Vertex Connection Error.")},
      {"isolated edge from a connected vertex", [&] { return op.makeEdge(sc.v1, sc.iso); },
       full("MakeEdge1", 1, "Vertex Topology Error.")},
      {"isolated edge from a vertex to itself", [&] { return op.makeEdge(sc.iso, sc.iso); },
       full("MakeEdge1", 1, "Vertex Topology Error.")},
      {"dangling edge with one half", [&] { return op.makeEdge(sc.w6, sc.iso, w7out); },
       full("MakeEdge2", 2, "Half Edge Null Pointer Error.")},
      {"dangling edge to a connected vertex",
       [&] { return op.MakeEdge2(sc.w6, sc.w7, w7out, w6out, true, false); },
       full("MakeEdge2", 1, "Vertex Topology Error.")},
      {"dangling edge into a non-corner", [&] { return op.makeEdge(sc.w6, sc.iso, w6out, w7out); },
       full("MakeEdge2", 3, "Half Edge Topology Error.")},
      {"dangling edge into a loop",
       [&] { return op.makeEdge(sc.v1, sc.iso, sc.inner1->getPrev(), sc.inner1); },
       full("MakeEdge2", 4, "Half Edge Has Loop Error.")},
      {"joining edge from an isolated vertex",
       [&] { return op.makeEdge(sc.iso, sc.w6, w7out, w6out, w7out, w6out); },
       full("MakeEdge3", 1, "Vertex Topology Error.")},
      {"joining edge from a vertex to itself",
       [&] { return op.makeEdge(sc.w6, sc.w6, w7out, w6out, w7out, w6out); },
       full("MakeEdge3", 1, "Vertex Topology Error.")},
      {"joining edge with a half missing",
       [&] { return op.makeEdge(sc.w6, sc.v1, w7out, w6out, nullptr, sc.outer1); },
       full("MakeEdge3", 2, "Half Edge Null Pointer Error.")},
      {"joining edge into a non-corner",
       [&] { return op.makeEdge(sc.w6, sc.v1, w6out, w7out, sc.outer1->getPrev(), sc.outer1); },
       full("MakeEdge3", 3, "Half Edge Topology Error.")},
      {"joining edge into a loop",
       [&] { return op.makeEdge(sc.w6, sc.v1, w7out, w6out, sc.inner1->getPrev(), sc.inner1); },
       full("MakeEdge3", 4, "Half Edge Has Loop Error.")},
      {"delete an edge that bounds a loop",
       [&] { return op.deleteEdge(sc.inner1->getParentEdge()); },
       full("deleteEdge", 1, "No UndefEdge Error.")},
      {"delete no edge", [&] { return op.deleteEdge(nullptr); },
       full("deleteEdge", 1, "No UndefEdge Error.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one scene, so each must leave it untouched for the next. A fresh snapshot
    // per case ties a change to the case that made it.
    auto before = zvtest::snapshot(s.db);
    const int commands = commandCount();
    zvtest::ReportCapture reports;
    EXPECT_FALSE(c.run());
    EXPECT_EQ(reports.text(), c.report);
    EXPECT_TRUE(s.db.compare(*before));
    EXPECT_EQ(commandCount(), commands);
  }
}

TEST_F(EulerEdges, MisfitArgumentsFailQuietly) {
  Scene sc(op);
  zv_DataBase other;
  zv_Operation foreign(&other);
  // It has id 1 in its own store, just as vertex 1 has here, so an id alone cannot show that it is
  // foreign.
  zv_Vertex* stranger = foreign.makeVertex(zv_Vector(0, 0, 0));
  struct Case {
    const char* name;
    std::function<bool()> run;
  };
  // Order matters: the case with the taken edge id creates vertex 8, which the last case then
  // looks up. Both pass isolated vertices, so only the requested id stands in the way. The
  // numbered edge methods are called directly to bypass the choice that makeEdge and deleteEdge
  // make.
  const std::vector<Case> cases = {
      {"vertex of another store", [&] { return op.moveVertex(stranger, zv_Vector(1, 1, 1)); }},
      {"null vertex", [&] { return op.makeEdge(nullptr, sc.iso); }},
      {"isolated edge as a dangling one", [&] { return op.DeleteEdge2(sc.w6->getOneHalf()); }},
      {"isolated edge as a joining one", [&] { return op.DeleteEdge3(sc.wire); }},
      {"loop edge as an isolated one", [&] { return op.DeleteEdge1(sc.inner1->getParentEdge()); }},
      {"edge id already taken", [&] { return op.MakeEdge1(sc.iso, op.makeVertex({}), 5); }},
      {"half id already taken", [&] { return op.MakeEdge1(sc.iso, op.getVertex(8), -1, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zvtest::ReportCapture reports;
    // Counts are used instead of a snapshot because one case adds a vertex before its edge is
    // refused.
    const int edges = op.getEdgeNum();
    const int halves = op.getHalfNum();
    EXPECT_FALSE(c.run());
    EXPECT_EQ(reports.text(), "");
    EXPECT_EQ(op.getEdgeNum(), edges);
    EXPECT_EQ(op.getHalfNum(), halves);
    // An edge that was begun and then dropped must not stay in the draw list either.
    EXPECT_EQ(op.getEdgeCache().size(), static_cast<size_t>(edges));
  }
  // The counts would miss links altered by a failed call, so the whole structure is checked once
  // at the end.
  std::string why;
  zvtest::checkTopology(op, &why);
  EXPECT_EQ(why, "");
}

TEST(EulerWithoutStore, EveryOperationFailsQuietly) {
  zv_Operation op;
  zvtest::ReportCapture reports;
  zv_Vertex v(1);
  zv_Edge e(1);
  zv_Half h(1);
  zv_Loop l(1);
  EXPECT_EQ(op.makeVertex(zv_Vector()), nullptr);
  EXPECT_FALSE(op.deleteVertex(&v));
  EXPECT_FALSE(op.moveVertex(&v, zv_Vector()));
  // With a store, joining a vertex to itself reports an error. Silence here shows that the missing
  // store is noticed before the arguments are judged.
  EXPECT_EQ(op.makeEdge(&v, &v), nullptr);
  EXPECT_FALSE(op.deleteEdge(&e));
  EXPECT_EQ(op.makeLoop(&h), nullptr);
  EXPECT_FALSE(op.deleteLoop(&l));
  EXPECT_EQ(op.separateLoop(&h, &h), nullptr);
  EXPECT_FALSE(op.uniteLoop(&e));
  EXPECT_EQ(op.separateEdge(&e), nullptr);
  EXPECT_FALSE(op.uniteEdge(&v));
  EXPECT_FALSE(op.reverseAllLoops());
  // Nothing was recorded and there is no store to change, so undo and redo must fail too, also
  // without a report.
  EXPECT_FALSE(op.undoHistory());
  EXPECT_FALSE(op.redoHistory());
  EXPECT_EQ(reports.text(), "");
}
