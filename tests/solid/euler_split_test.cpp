/*
 * Checks edits that split and rejoin edges, turn loops around, move vertices, and switch
 * tessellation or recording, driven through an operation layer on a store. Apart from one
 * ready-built store, shapes are grown from wire edges by the shared helpers, so tests can rely on
 * ids handed out in creation order. Structural tests build a shape, take a snapshot, edit, compare
 * rings by half ids and run the topology check; where an opposite edit exists, it must bring the
 * store back to the snapshot. Refusals are read from captured report text. Recording stays off
 * until a test turns it on, and turning it off empties the history.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "euler_test_util.h"
#include "report_capture.h"
#include "solid_fixtures.h"

namespace {

using Ids = std::vector<int>;

const std::vector<zv_Vector> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
// Side 2 keeps midpoints exact: (0,0,0) and (2,0,0) give (1,0,0), so positions can be compared
// with ==. The corners run counter-clockwise seen from +z, which gives a loop along them the
// normal (0,0,1).
const std::vector<zv_Vector> kSquare = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};

class EulerSplit : public testing::Test {
protected:
  // Returns the faults as text, so a failed comparison with the empty string prints what is
  // broken.
  std::string problems() {
    std::string why;
    zvtest::checkTopology(op, &why);
    return why;
  }
  zvtest::EulerSolid s;
  // Refers into s, so s has to be declared, and thereby constructed, before it.
  zv_Operation& op = s.op;
};

}  // namespace

TEST_F(EulerSplit, SeparateEdgeBetweenTwoLoopsAndUniteItBack) {
  zv_Loop* inner = zvtest::makePolygon(op, kSquare, true);
  zv_Loop* outer = zv_MateOf(inner->getOneHalf())->getParentLoop();
  zv_Edge* edge = op.getEdge(1);  // between vertices 2 and 1
  auto before = zvtest::snapshot(s.db);
  zv_Half* p = edge->getRightHalf();  // the side that keeps the edge
  zv_Half* q = edge->getLeftHalf();
  zv_Vertex* v1 = p->getVertex();
  zv_Vertex* v2 = q->getVertex();
  // Both neighbours are read before the cut, because afterwards h1 stands before p and h2 stands
  // after q.
  zv_Half* pp = p->getPrev();
  zv_Half* qn = q->getNext();

  // Without a given position the new vertex v lands midway. Traced by vertex ids, p runs 1 to 2
  // and q runs 2 to 1; after the cut p runs v to 2, q runs 2 to v, h1 runs 1 to v and h2 runs v to
  // 1. Both rings grow from four halves to five.
  zv_Vertex* v = op.separateEdge(edge);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->getPosition(), (v1->getPosition() + v2->getPosition()) * 0.5);
  zv_Edge* added = op.getEdge(5);
  ASSERT_TRUE(added);
  zv_Half* h1 = added->getRightHalf();  // left flag off: the new edge's halves swap sides
  zv_Half* h2 = added->getLeftHalf();
  EXPECT_EQ(h1->getVertex(), v1);
  EXPECT_EQ(h2->getVertex(), v);
  EXPECT_EQ(p->getVertex(), v);
  EXPECT_EQ(q->getVertex(), v2);
  EXPECT_EQ(zvtest::ringIDs(pp), (Ids{pp->getID(), h1->getID(), p->getID(), p->getNext()->getID(),
                                     p->getNext()->getNext()->getID()}));
  EXPECT_EQ(q->getNext(), h2);
  EXPECT_EQ(h2->getNext(), qn);
  EXPECT_EQ(h1->getParentLoop(), p->getParentLoop());
  EXPECT_EQ(h2->getParentLoop(), q->getParentLoop());
  EXPECT_EQ(v->getOneHalf(), p);
  EXPECT_EQ(op.getVertexDegree(v), 2);
  EXPECT_EQ(op.getLoopSize(inner), 5);
  EXPECT_EQ(op.getLoopSize(outer), 5);
  EXPECT_EQ(problems(), "");

  // Each loop has five sides here, so losing one still leaves a polygon and the size rule lets the
  // edit through. The draw lists are checked separately because they are reached through the
  // operation layer, not through the store that is compared.
  EXPECT_TRUE(op.uniteEdge(v));
  EXPECT_TRUE(s.db.compare(*before));
  EXPECT_EQ(op.getVertexCache().size(), 4u);
  EXPECT_EQ(op.getEdgeCache().size(), 4u);
}

TEST_F(EulerSplit, SeparatingAnIsolatedEdgeGivesOneRingOfFour) {
  zv_Vertex* a = op.makeVertex(zv_Vector(0, 0, 0));
  zv_Vertex* b = op.makeVertex(zv_Vector(4, 0, 0));
  zv_Edge* e = op.makeEdge(a, b);
  zv_Half* p = e->getRightHalf();
  zv_Half* q = e->getLeftHalf();
  // Lies off the edge, whose middle is (2,0,0), so the result shows that a given position is taken
  // as it is.
  const zv_Vector at(1, 2, 3);
  zv_Vertex* v = op.SeparateEdge(e, false, true, false, false, &at);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->getPosition(), at);
  zv_Edge* added = op.getEdge(2);
  zv_Half* h1 = added->getLeftHalf();  // left flag on
  zv_Half* h2 = added->getRightHalf();
  // An isolated edge has a single ring that passes along both of its sides, so the cut lengthens
  // that one ring: b to v, v to a, a back to v, v back to b.
  EXPECT_EQ(zvtest::ringIDs(h1), (Ids{h1->getID(), p->getID(), q->getID(), h2->getID()}));
  EXPECT_EQ(b->getOneHalf(), h1);  // b's one half was p, which now starts at v
  EXPECT_EQ(problems(), "");
}

TEST_F(EulerSplit, RefusedUnitesOfEdges) {
  zv_Loop* triangles = zvtest::makePolygon(op, kTriangle, true);
  zv_Half* wire = zvtest::makeWirePolygon(op, {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
  zv_Loop* square = zvtest::makePolygon(op, {{9, 0, 0}, {10, 0, 0}, {10, 1, 0}, {9, 1, 0}},
                                        false);
  // The square has vertices 7 to 10. The cut joins the end of 7 to 8 with the start of 10 to 7, so
  // the diagonal runs between 8 and 10 and gives both degree 3.
  zv_Half* diagonalStart = zvtest::halfFrom(op, square, op.getVertex(7));
  op.separateLoop(diagonalStart, zvtest::halfFrom(op, square, op.getVertex(10)));
  // Two parallel edges between two vertices: each has degree 2, but both edges lead to the same
  // neighbour, so uniting them would leave an edge that closes on one vertex.
  zv_Half* digon = zvtest::makeWirePolygon(op, {{20, 0, 0}, {21, 0, 0}});
  struct Case {
    const char* name;
    zv_Vertex* vertex;
    int code;
    const char* message;
  };
  // The isolated vertex is made while the table is filled, before the first snapshot, so it does
  // not count as a change. A triangle is the boundary case for the size rule, since 3 sides would
  // drop to 2.
  const Case cases[] = {
      {"between two triangles", triangles->getOneHalf()->getVertex(), 2, "Polygon Size Error."},
      {"on a ring without loops", wire->getVertex(), 2, "Polygon Size Error."},
      {"of degree 3", op.getVertex(8), 1, "Connect Edge Number Error."},
      {"of degree 0", op.makeVertex(zv_Vector()), 1, "Connect Edge Number Error."},
      {"tip of a digon", digon->getVertex(), 1, "Connect Edge Number Error."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto before = zvtest::snapshot(s.db);
    zvtest::ReportCapture reports;
    EXPECT_FALSE(op.uniteEdge(c.vertex));
    EXPECT_EQ(reports.text(), zvtest::fullReport("zv_Operation", "uniteEdge", c.code, c.message));
    EXPECT_TRUE(s.db.compare(*before));
  }
  // Without the loop-size rule the triangles' vertex goes: the two loops
  // become two-gons around the remaining edge pair.
  EXPECT_TRUE(op.UniteEdge(triangles->getOneHalf()->getVertex(), false));
  EXPECT_EQ(op.getLoopSize(triangles), 2);
  // Two-gons still satisfy the Euler count: this component has 2 vertices - 2 edges + 2 rings = 2,
  // as a sphere should.
  EXPECT_EQ(problems(), "");
}

TEST_F(EulerSplit, ReverseAllLoopsRunsEveryPolygonBackwards) {
  zv_Loop* loop = zvtest::makePolygon(op, kSquare, false);
  zv_Half* diagonalStart = zvtest::halfFrom(op, loop, op.getVertex(1));
  op.separateLoop(diagonalStart, zvtest::halfFrom(op, loop, op.getVertex(4)));
  // An isolated vertex has a null one half, which the reversal must leave null.
  op.makeVertex(zv_Vector(9, 9, 9));
  auto before = zvtest::snapshot(s.db);
  // Computing the normal also marks it valid, which the later check for an invalidated normal
  // depends on.
  EXPECT_EQ(*loop->getNormal(), zv_Vector(0, 0, 1));
  std::vector<Ids> mates;
  std::vector<zv_Half*> vertexOnes;
  for (zv_Loop* l : {op.getLoop(1), op.getLoop(2)}) {
    // For a ring x, y, z starting at the one half x, inserting at the front gives z', y', x'.
    // Moving the last to the front gives x', z', y', the ring expected from the new one half x'.
    Ids reversed;
    for (zv_Half* h : op.getAllHalvesOfLoop(l)) {
      reversed.insert(reversed.begin(), zv_MateOf(h)->getID());
    }
    // From the mate of the old one half, the mates come in reverse order.
    reversed.insert(reversed.begin(), reversed.back());
    reversed.pop_back();
    mates.push_back(reversed);
  }
  for (int id = 1; id <= 5; ++id) vertexOnes.push_back(op.getVertex(id)->getOneHalf());

  EXPECT_TRUE(op.reverseAllLoops());
  EXPECT_EQ(zvtest::loopRing(op.getLoop(1)), mates[0]);
  EXPECT_EQ(zvtest::loopRing(op.getLoop(2)), mates[1]);
  for (int id = 1; id <= 5; ++id) EXPECT_EQ(op.getVertex(id)->getOneHalf(), vertexOnes[id - 1]);
  EXPECT_FALSE(loop->isNormalValid());
  EXPECT_EQ(*loop->getNormal(), zv_Vector(0, 0, -1));
  EXPECT_EQ(problems(), "");

  EXPECT_TRUE(op.reverseAllLoops());
  EXPECT_TRUE(s.db.compare(*before));
}

TEST_F(EulerSplit, MovingAVertexInvalidatesTheNormalsAroundIt) {
  zv_Loop* loop = zvtest::makePolygon(op, kSquare, false);
  zv_Vertex* p[4] = {op.getVertex(1), op.getVertex(2), op.getVertex(3), op.getVertex(4)};
  zv_Edge* cut =
      op.separateLoop(zvtest::halfFrom(op, loop, p[0]), zvtest::halfFrom(op, loop, p[3]));
  zv_Loop* corner = cut->getLeftHalf()->getParentLoop();  // p0 p1 p3
  // Normals are computed on demand, so they must be valid before the move for the later checks to
  // tell a cleared one from one never computed.
  for (zv_Loop* l : {loop, corner}) l->getNormal();
  for (zv_Vertex* v : p) v->getNormal();

  EXPECT_TRUE(op.moveVertex(p[0], zv_Vector(-1, -1, 0)));
  EXPECT_FALSE(corner->isNormalValid());
  EXPECT_TRUE(loop->isNormalValid());  // p0 is not on it
  EXPECT_FALSE(p[0]->isNormalValid());
  EXPECT_FALSE(p[1]->isNormalValid());
  EXPECT_FALSE(p[3]->isNormalValid());
  EXPECT_TRUE(p[2]->isNormalValid());

  // The move cleared this normal; it is computed again so that the next call can be seen to leave
  // it alone.
  p[0]->getNormal();
  op.invalidateNormals(p[2]);  // only loop lies around p2
  EXPECT_TRUE(p[0]->isNormalValid());
  EXPECT_FALSE(p[1]->isNormalValid());
  // Unlike moveVertex, this call leaves the normals of the surrounding loops valid.
  EXPECT_TRUE(loop->isNormalValid());
}

TEST_F(EulerSplit, TessellationSwitchCoversEveryLoop) {
  zv_DataBase built;
  zvtest::buildPolygon(built, kSquare, true, true);
  zv_Operation onBuilt(&built);  // attaching leaves the loops as they are
  EXPECT_FALSE(onBuilt.getTesselateMode());
  EXPECT_TRUE(built.getLoop(1)->getTesselateMode());
  EXPECT_TRUE(built.getLoop(2)->getTesselateMode());

  onBuilt.setTesselateMode(true);
  for (int id : {1, 2}) {
    EXPECT_TRUE(built.getLoop(id)->getTesselateMode());
    EXPECT_TRUE(built.getLoop(id)->isTesselatedFlag());  // tessellated at once
  }
  // Adds loop 3, which is why the later checks run over three ids.
  zv_Edge* cut = onBuilt.separateLoop(built.getHalf(1), built.getHalf(4));
  EXPECT_TRUE(cut->getLeftHalf()->getParentLoop()->getTesselateMode());

  // Clears the flag on the loops but leaves the layer's own switch on.
  onBuilt.clearLoopTesselateMode();
  EXPECT_TRUE(onBuilt.getTesselateMode());
  for (int id : {1, 2, 3}) EXPECT_FALSE(built.getLoop(id)->getTesselateMode());

  onBuilt.setTesselateMode(false);
  for (int id : {1, 2, 3}) EXPECT_FALSE(built.getLoop(id)->getTesselateMode());
  // A loop an edit creates starts enabled whatever the switch says.
  onBuilt.uniteLoop(cut);
  // The union removed the first cut, so the pointer is taken anew; the whole square accepts the
  // same two halves again.
  cut = onBuilt.separateLoop(built.getHalf(1), built.getHalf(4));
  EXPECT_TRUE(cut->getLeftHalf()->getParentLoop()->getTesselateMode());
}

TEST_F(EulerSplit, RecordingWritesOneCommandPerEditWithItsValues) {
  zv_Vertex* a = op.makeVertex(zv_Vector(0, 0, 0));
  zv_Vertex* b = op.makeVertex(zv_Vector(2, 0, 0));
  zv_Edge* e = op.makeEdge(a, b);
  EXPECT_EQ(op.getHistory().GetComIndex(), -1);  // off after construction

  op.setHistoryMode(true);
  EXPECT_TRUE(op.getHistoryMode());
  zv_Vertex* v = op.separateEdge(e);
  const zv_History& history = op.getHistory();
  ASSERT_EQ(history.GetComIndex(), 0);
  const zv_Command command = history.GetCom();
  EXPECT_EQ(command.getID(), ZV_COM_SEPARATE_EDGE);
  Ids ints;
  // A command holds start indexes into value lists kept per type. The integers are the split edge,
  // the new vertex, the new edge and its two halves; halves 1 and 2 already belong to the split
  // edge.
  for (int k = 0; k < 5; ++k) ints.push_back(history.GetInt(command.getIntIndex() + k));
  EXPECT_EQ(ints, (Ids{1, v->getID(), 2, 3, 4}));
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(history.GetBool(command.getBoolIndex() + k));
  EXPECT_EQ(history.GetVec(command.getVecIndex()), zv_Vector(1, 0, 0));

  {
    zvtest::ReportCapture reports;
    op.printHistorySize();
    EXPECT_EQ(reports.text(), "ComSize = 1\nboolSize = 4\nintSize = 5\nvecSize = 1\n");
  }
  op.setHistoryMark();
  EXPECT_TRUE(history.GetMarkStatus());
  op.setHistoryMode(false);
  // The reference follows the live history, so it shows that switching recording off discards the
  // commands.
  EXPECT_EQ(history.GetComIndex(), -1);
  EXPECT_FALSE(op.getHistoryMode());
}

TEST_F(EulerSplit, ReplacingTheStoreClearsTheHistory) {
  struct Case {
    const char* name;
    void (*replace)(zvtest::EulerSolid&, zv_DataBase&);
  };
  const Case cases[] = {
      {"allClear", [](zvtest::EulerSolid& solid, zv_DataBase&) { solid.op.allClear(); }},
      {"clearDataBase", [](zvtest::EulerSolid& solid, zv_DataBase&) { solid.op.clearDataBase(); }},
      {"SetDataBase",
       [](zvtest::EulerSolid& solid, zv_DataBase& other) { solid.op.SetDataBase(&other); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zvtest::EulerSolid solid;
    zv_DataBase other;
    solid.op.setHistoryMode(true);
    zvtest::makePolygon(solid.op, kTriangle, true);
    solid.op.setHistoryMark();
    c.replace(solid, other);
    EXPECT_EQ(solid.op.getHistory().GetComIndex(), -1);
    // The recorded edits name elements of the replaced contents, so undo must find nothing to run
    // even though a mark was set.
    EXPECT_FALSE(solid.op.undoHistory());
    EXPECT_TRUE(solid.op.getVertexCache().empty());
    EXPECT_TRUE(solid.op.getHistoryMode());  // recording goes on for the new store
  }
}
