/*
 * Drives undo and redo of edits to a solid through zv_Operation and checks that the store comes
 * back exactly. A typical test builds geometry, takes a snapshot, records one group of edits
 * closed by a mark, takes another snapshot, then walks back and forth between the two. Comparing
 * whole stores covers ids and links as well as counts, and the topology check catches states that
 * are inconsistent in themselves. The later tests cover the walk itself: where it stops, what a
 * new edit drops, and what a failed replay leaves behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "euler_test_util.h"
#include "report_capture.h"

namespace {

const std::vector<zv_Vector> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const std::vector<zv_Vector> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

class UndoRedo : public testing::Test {
protected:
  // Index of the last command that is done: -1 when none is, 2 after three commands.
  int index() const { return op.getHistory().GetComIndex(); }
  // One recorded group: the edit, then a mark.
  template <typename Edit>
  void group(Edit edit) {
    // Recording stays on after the group, so a test that builds new geometry in a loop has to turn
    // it off first.
    op.setHistoryMode(true);
    edit();
    op.setHistoryMark();
  }
  // Undo gives back the state before, redo the state after, both consistent.
  void expectUndoRedoBetween(const zv_DataBase& before, const zv_DataBase& after) {
    // Filled by checkTopology and expected to stay empty. The walk ends in the after state, so a
    // caller can undo once more from there.
    std::string why;
    EXPECT_TRUE(op.undoHistory());
    EXPECT_TRUE(s.db.compare(before));
    zvtest::checkTopology(op, &why);
    EXPECT_EQ(why, "");
    EXPECT_TRUE(op.redoHistory());
    EXPECT_TRUE(s.db.compare(after));
    zvtest::checkTopology(op, &why);
    EXPECT_EQ(why, "");
  }
  zvtest::EulerSolid s;
  zv_Operation& op = s.op;
};

}  // namespace

TEST_F(UndoRedo, EdgeOfTwoNewVerticesGoesAndComesBackUnderItsIds) {
  auto empty = zvtest::snapshot(s.db);
  group([&] {
    zv_Vertex* a = op.makeVertex(zv_Vector(0, 0, 0));
    zv_Vertex* b = op.makeVertex(zv_Vector(1, 0, 0));
    op.makeEdge(a, b);
  });
  auto made = zvtest::snapshot(s.db);
  EXPECT_TRUE(op.undoHistory());
  EXPECT_EQ(op.getVertexNum(), 0);
  EXPECT_EQ(op.getEdgeNum(), 0);
  EXPECT_EQ(op.getHalfNum(), 0);
  EXPECT_TRUE(op.getVertexCache().empty());
  EXPECT_EQ(index(), -1);
  EXPECT_TRUE(op.redoHistory());
  EXPECT_TRUE(s.db.compare(*made));  // same ids, same left and right halves
  // The comparison above works on ids; this follows the pointers, which redo has to link anew.
  EXPECT_EQ(op.getEdge(1)->getLeftHalf()->getVertex(), op.getVertex(1));
  EXPECT_EQ(op.getVertexCache().size(), 2u);
  EXPECT_EQ(op.getEdgeCache().size(), 1u);
  // Two vertices and one edge are commands 0, 1 and 2, and one redo runs through all three.
  EXPECT_EQ(index(), 2);
  EXPECT_TRUE(op.undoHistory());
  EXPECT_TRUE(s.db.compare(*empty));
}

TEST_F(UndoRedo, DeletedDanglingEdgeReturnsToItsCorner) {
  struct Case {
    bool left;
    bool oneHalf;
  };
  const Case cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "left " << c.left << " one half " << c.oneHalf);
    op.allClear();
    // The previous pass left recording on. With it off, the set-up stays out of the history and
    // one undo takes back the deletion alone.
    op.setHistoryMode(false);
    zv_Vertex* a = op.makeVertex(zv_Vector(0, 0, 0));
    zv_Vertex* b = op.makeVertex(zv_Vector(1, 0, 0));
    zv_Vertex* d = op.makeVertex(zv_Vector(2, 0, 0));
    zv_Edge* ab = op.makeEdge(a, b);
    zv_Edge* bd = op.MakeEdge2(b, d, ab->getLeftHalf(), ab->getRightHalf(), c.left, c.oneHalf);
    auto before = zvtest::snapshot(s.db);
    group([&] { EXPECT_TRUE(op.deleteEdge(bd)); });
    // Makes sure the deletion was recorded as the kind of command this test is about, before its
    // replay is judged.
    EXPECT_EQ(op.getHistory().GetCom().getID(), ZV_COM_DELETE_EDGE2);
    auto after = zvtest::snapshot(s.db);
    expectUndoRedoBetween(*before, *after);
  }
}

TEST_F(UndoRedo, SeparateAndUniteLoopsComeBackWithTheirOneHalves) {
  zv_Loop* loop = zvtest::makePolygon(op, kSquare, false);
  zv_Half* one = loop->getOneHalf();  // p2 -> p3
  zv_Half* a = zvtest::halfFrom(op, loop, op.getVertex(1));
  zv_Half* d = zvtest::halfFrom(op, loop, op.getVertex(4));
  auto before = zvtest::snapshot(s.db);
  zv_Edge* cut = nullptr;
  group([&] { cut = op.separateLoop(a, d); });
  // The id is kept rather than the loop's pointer, because undo removes the loop and the checks
  // below look it up again.
  const int added = cut->getLeftHalf()->getParentLoop()->getID();
  // The split has to change the loop's one half, or finding the old one after undo would prove
  // nothing.
  EXPECT_NE(loop->getOneHalf(), one);
  auto split = zvtest::snapshot(s.db);

  EXPECT_TRUE(op.undoHistory());
  EXPECT_EQ(loop->getOneHalf(), one);
  EXPECT_EQ(op.getLoop(added), nullptr);
  EXPECT_EQ(op.getLoopCache().size(), 1u);
  EXPECT_TRUE(s.db.compare(*before));
  EXPECT_TRUE(op.redoHistory());
  EXPECT_NE(op.getLoop(added), nullptr);
  EXPECT_TRUE(s.db.compare(*split));

  // Uniting across the cut as an edit of its own.
  group([&] { EXPECT_TRUE(op.uniteLoop(cut)); });
  auto united = zvtest::snapshot(s.db);
  // The mark after the split stops this undo, so it gives back the split state and not the bare
  // square.
  expectUndoRedoBetween(*split, *united);
}

TEST_F(UndoRedo, UnitedEdgeGivesBackItsVertexWhereItWas) {
  zvtest::makePolygon(op, kSquare, true);
  zv_Vertex* v = nullptr;
  // The square lies in z = 0, so a point with z = 0.125 can't be worked out from its corners: undo
  // has to bring back the recorded position. The coordinates are exact in binary, which lets the
  // test compare with equality.
  const zv_Vector at(0.25, -0.5, 0.125);
  group([&] { v = op.SeparateEdge(op.getEdge(1), true, true, false, false, &at); });
  const int id = v->getID();
  auto split = zvtest::snapshot(s.db);
  group([&] { EXPECT_TRUE(op.uniteEdge(v)); });
  auto united = zvtest::snapshot(s.db);
  EXPECT_EQ(op.getVertex(id), nullptr);
  expectUndoRedoBetween(*split, *united);
  // The helper ended in the united state, so one more undo brings the vertex back for a look at
  // its position.
  EXPECT_TRUE(op.undoHistory());
  // An assert, since the next line dereferences the vertex.
  ASSERT_NE(op.getVertex(id), nullptr);
  EXPECT_EQ(op.getVertex(id)->getPosition(), at);
}

TEST_F(UndoRedo, EverySplitOfAnEdgeIsTakenBack) {
  struct Case {
    const char* name;
    // Builds the shape in a cleared store and returns the edge to split. It runs anew on each
    // pass, so no pass sees an edge that an earlier one split.
    std::function<zv_Edge*(zv_Operation&)> build;
  };
  const std::vector<Case> cases = {
      {"isolated edge",
       [](zv_Operation& o) {
         zv_Vertex* a = o.makeVertex(zv_Vector());
         return o.makeEdge(a, o.makeVertex(zv_Vector(1, 0, 0)));
       }},
      {"edge of a wire ring",
       [](zv_Operation& o) { return zvtest::makeWirePolygon(o, kTriangle)->getParentEdge(); }},
      {"free end of a dangling edge",
       [](zv_Operation& o) {
         zv_Vertex* a = o.makeVertex(zv_Vector());
         zv_Vertex* b = o.makeVertex(zv_Vector(1, 0, 0));
         zv_Edge* e = o.makeEdge(a, b);
         return o.makeEdge(b, o.makeVertex(zv_Vector(2, 0, 0)), e->getLeftHalf(),
                           e->getRightHalf());
       }},
      {"boundary of a polygon",
       [](zv_Operation& o) {
         return zvtest::makePolygon(o, kTriangle, false)->getOneHalf()->getParentEdge();
       }},
      {"between two triangles",
       [](zv_Operation& o) {
         return zvtest::makePolygon(o, kTriangle, true)->getOneHalf()->getParentEdge();
       }},
      {"side of a two-gon",
       [](zv_Operation& o) {
         // Two corners give two sides between the same pair of vertices, so the end points alone
         // don't tell which edge was split.
         return zvtest::makePolygon(o, {{0, 0, 0}, {1, 0, 0}}, true)->getOneHalf()->getParentEdge();
       }},
  };
  for (const Case& c : cases) {
    // Six shapes and two sides make twelve passes; in each, exactly one of the two side flags
    // given to SeparateEdge is true.
    for (bool side : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (side ? ", left side" : ", right side"));
      op.allClear();
      op.setHistoryMode(false);
      zv_Edge* edge = c.build(op);
      auto before = zvtest::snapshot(s.db);
      group([&] { EXPECT_TRUE(op.SeparateEdge(edge, side, !side, false, false, nullptr)); });
      auto after = zvtest::snapshot(s.db);
      // Capturing starts after the split, so the text holds what undo and redo report and nothing
      // from the edit itself.
      zvtest::ReportCapture reports;
      expectUndoRedoBetween(*before, *after);
      EXPECT_EQ(reports.text(), "");
    }
  }
}

TEST_F(UndoRedo, NothingToUndoOrRedo) {
  EXPECT_FALSE(op.undoHistory());
  EXPECT_FALSE(op.redoHistory());
  group([&] { op.makeVertex(zv_Vector()); });
  // A fresh edit is already done, so there is nothing ahead to redo.
  EXPECT_FALSE(op.redoHistory());
  EXPECT_TRUE(op.undoHistory());
  EXPECT_FALSE(op.undoHistory());
}

TEST_F(UndoRedo, WalksStopAtMarks) {
  op.setHistoryMode(true);
  for (int i = 1; i <= 5; ++i) {
    op.makeVertex(zv_Vector(i, 0, 0));
    // Marks on commands 2 and 4 make two groups: 0 to 2, and 3 to 4.
    if (i == 3 || i == 5) op.setHistoryMark();
  }
  EXPECT_TRUE(op.undoHistory());
  EXPECT_EQ(index(), 2);  // the marked third command stays done
  EXPECT_EQ(op.getVertexNum(), 3);
  EXPECT_TRUE(op.redoHistory());
  EXPECT_EQ(index(), 4);
  EXPECT_EQ(op.getVertexNum(), 5);
  EXPECT_TRUE(op.undoHistory());
  EXPECT_TRUE(op.undoHistory());  // the first group runs to the start
  EXPECT_EQ(index(), -1);
  EXPECT_EQ(op.getVertexNum(), 0);
  EXPECT_TRUE(op.getHistoryMode());  // recording is back on after each walk
  // From the start, redo runs to the first mark only: index 2, not 4.
  EXPECT_TRUE(op.redoHistory());
  EXPECT_EQ(index(), 2);
}

TEST_F(UndoRedo, ANewEditAfterUndoDropsTheUndoneCommands) {
  op.setHistoryMode(true);
  zv_Vertex* a = op.makeVertex(zv_Vector(0, 0, 0));
  op.setHistoryMark();
  op.moveVertex(a, zv_Vector(1, 1, 1));
  op.setHistoryMark();
  EXPECT_TRUE(op.undoHistory());
  EXPECT_EQ(a->getPosition(), zv_Vector(0, 0, 0));
  // This move gets no mark. Undo still takes back just this move, as it stops at the mark on the
  // vertex, and redo runs to the end of the history.
  op.moveVertex(a, zv_Vector(2, 2, 2));
  EXPECT_FALSE(op.redoHistory());  // the first move is gone
  EXPECT_TRUE(op.undoHistory());
  EXPECT_EQ(a->getPosition(), zv_Vector(0, 0, 0));
  EXPECT_TRUE(op.redoHistory());
  // The replayed move is the one to (2, 2, 2); (1, 1, 1) here would mean that the dropped command
  // had survived.
  EXPECT_EQ(a->getPosition(), zv_Vector(2, 2, 2));
}

TEST_F(UndoRedo, ReverseAllLoopsIsUndoneByRunningItAgain) {
  zvtest::makePolygon(op, kSquare, false);
  zvtest::makePolygon(op, kTriangle, true);
  auto before = zvtest::snapshot(s.db);
  group([&] { op.reverseAllLoops(); });
  auto after = zvtest::snapshot(s.db);
  expectUndoRedoBetween(*before, *after);
}

TEST_F(UndoRedo, AFailedReplayStopsTheWalkWhereTheStoreStands) {
  // A second operation layer edits the same store unrecorded, so the records
  // no longer fit it.
  zv_Operation behind(&s.db);
  group([&] {
    zv_Vertex* a = op.makeVertex(zv_Vector(0, 0, 0));
    zv_Vertex* b = op.makeVertex(zv_Vector(2, 0, 0));
    op.makeEdge(a, b);
  });
  // Splitting edge 1 changes what the edge command, the last of the three and the first to be
  // undone, expects to find.
  zv_Vertex* middle = behind.separateEdge(op.getEdge(1));
  auto changed = zvtest::snapshot(s.db);
  EXPECT_FALSE(op.undoHistory());  // the edge is no longer an isolated one
  EXPECT_EQ(index(), 2);           // the failed command is still done
  // A refused command must not leave the store half changed.
  EXPECT_TRUE(s.db.compare(*changed));
  EXPECT_TRUE(op.getHistoryMode());

  // Uniting the edge makes the store fit the records again, so the same undo now goes through to
  // the start.
  EXPECT_TRUE(behind.UniteEdge(middle, false));
  EXPECT_TRUE(op.undoHistory());
  EXPECT_EQ(index(), -1);
  EXPECT_EQ(op.getVertexNum(), 0);

  // Redo: the vertex id to bring back is taken already.
  behind.makeVertex(zv_Vector(5, 5, 5));
  EXPECT_FALSE(op.redoHistory());
  EXPECT_EQ(index(), -1);  // the failed command is still undone
  // The one vertex is the foreign one; the failed redo added none of its own.
  EXPECT_EQ(op.getVertexNum(), 1);
  // Frees id 1. The redo that failed before now succeeds, which shows that the failure cost no
  // records.
  behind.deleteVertex(behind.getVertex(1));
  EXPECT_TRUE(op.redoHistory());
  EXPECT_EQ(index(), 2);
  EXPECT_EQ(op.getEdgeNum(), 1);
}
