/*
 * Tests how zv_DataBase keeps vertices, halves, edges and loops in numbered slots, and how
 * zv_DataAccess passes calls on to such a store or answers without one. The first tests follow the
 * edit count: a change to an element must reach the count of the store that holds it, through
 * growth, recycled ids, clones, undo and redo. The later ones cover id reuse, walking, resizing,
 * cloning, comparing, clearing, and the text that checking and printing write. Shapes come from
 * zvtest::buildPolygon, whose numbering in a fresh store the expected ids rely on, and a
 * ReportCapture collects the text written while it is in scope.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "report_capture.h"
#include "solid_fixtures.h"
#include "solid/zv_DataAccess.h"
#include "solid/zv_ElementEdits.h"
#include "solid/zv_Solid.h"

using zvtest::fullReport;
using zvtest::ReportCapture;

namespace {

const std::vector<zv_Vector> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
// In a fresh store this square gets vertices 1 to 4, inner halves 1 to 4 and outer halves 5 to 8.
// An outer half runs against its inner partner on the same edge: half 5 shares edge 1 with half 1
// and starts at vertex 2. With kTriangle the outer halves are 4 to 6. The ids in the expected
// reports below follow from this.
const std::vector<zv_Vector> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Reads the ids off the elements met on the walk, not off the slot positions, so an element that
// is live again but still carries -1 would show up in the result.
std::vector<int> liveVertexIDs(const zv_DataBase& db) {
  std::vector<int> ids;
  for (zv_Vertex* v = db.getNextVertex(nullptr); v; v = db.getNextVertex(v)) {
    ids.push_back(v->getID());
  }
  return ids;
}

// Each edit made on the vertex, the half and the loop raises the count of
// holder (the stray count when null) by one, and neither other's nor the
// stray count (holder's count) besides. The links are set to what they
// are, so that the shape stays whole.
void expectEditsCountedBy(const zv_DataBase* holder, const zv_DataBase& other, zv_Vertex* vertex,
                          zv_Half* half, zv_Loop* loop, const std::string& how) {
  // The lambdas hold references and run one at a time in the loop below. Handing out a writable
  // pointer or list counts as an edit at the moment it is handed out, whatever the caller then
  // does with it. Setting a link to its present value, null included, counts as well. The getters
  // called to supply those values must not count, or a row would add two.
  const std::pair<const char*, std::function<void()>> edits[] = {
      {"moved", [&] { vertex->setPosition(vertex->getPosition() + zv_Vector(0, 0, 1)); }},
      {"position handed out", [&] { vertex->getPositionPtr()->z += 1; }},
      {"half's vertex", [&] { half->setVertex(half->getVertex()); }},
      {"half's next", [&] { half->setNext(half->getNext()); }},
      {"half's prev", [&] { half->setPrev(half->getPrev()); }},
      {"half's edge", [&] { half->setParentEdge(half->getParentEdge()); }},
      {"half's loop", [&] { half->setParentLoop(half->getParentLoop()); }},
      {"one half", [&] { loop->setOneHalf(loop->getOneHalf()); }},
      {"draw skip", [&] { loop->setDrawSkip(1); }},
      {"tessellation switch", [&] { loop->setTesselateMode(false); }},
      {"normal dropped", [&] { loop->invalidateNormal(); }},
      {"tessellation vertices handed out", [&] { loop->getTesselateVertex(); }},
      {"tessellation indices handed out", [&] { loop->getTesselateIndex(); }},
  };
  for (const auto& edit : edits) {
    // The counts are read afresh for every row, because the rows before it have already raised
    // them.
    const std::uint64_t mine = holder ? holder->getEditCount() : 0;
    const std::uint64_t theirs = other.getEditCount();
    const std::uint64_t stray = zv_GetStrayElementEditCount();
    edit.second();
    const std::string what = how + ", " + edit.first;
    // Holds with and without a holder: the uninvolved store must not move in either case.
    EXPECT_EQ(other.getEditCount(), theirs) << what;
    if (holder) {
      EXPECT_EQ(holder->getEditCount(), mine + 1) << what;
      EXPECT_EQ(zv_GetStrayElementEditCount(), stray) << what;
    } else {
      EXPECT_EQ(zv_GetStrayElementEditCount(), stray + 1) << what;
    }
  }
}

}  // namespace

// Wherever a store placed its element (a later block, far into a large
// block, a recycled slot, a place freed by a shrink, a block refilled after a
// clear), the element's edits reach that store's count alone; an element of
// no store raises the stray count.
TEST(ElementStore, AnElementsEditsRaiseTheCountOfItsOwnStoreOnly) {
  zv_DataBase other;
  zvtest::buildPolygon(other, kSquare, true, false);
  {
    zv_DataBase db;
    zvtest::Polygon p = zvtest::buildPolygon(db, kSquare, true, false);
    // The pair is tested in both directions, first with db as the holder and then with other, so
    // that a count kept in common by the two stores would fail.
    expectEditsCountedBy(&db, other, p.v[0], p.inner[0], p.innerLoop, "first block");
    expectEditsCountedBy(&other, db, other.getVertex(1), other.getHalf(1), other.getLoop(1),
                         "the other store");
    // On top of the square's own elements this makes 204 vertices, 208 halves and 201 loops. The
    // new ones are linked to nothing, so the edits below write back null links, which still have
    // to count.
    for (int i = 0; i < 200; ++i) {
      db.getNewVertex();
      db.getNewHalf();
      db.getNewLoop();
    }
    expectEditsCountedBy(&db, other, db.getLastVertex(), db.getLastHalf(), db.getLastLoop(),
                         "third block");
    // The ids are freed first, since a request for a live id gives null. The three requests inside
    // the call below are for different kinds, so the order in which the arguments are evaluated
    // makes no difference.
    db.eraseVertex(2);
    db.eraseHalf(3);
    db.eraseLoop(1);
    expectEditsCountedBy(&db, other, db.getNewVertex(2), db.getNewHalf(3), db.getNewLoop(1),
                         "recycled id");
    // Clearing starts the numbering again at 1, which is why the triangle's elements can be
    // fetched under small ids.
    db.allClear();
    zvtest::buildPolygon(db, kTriangle, true, false);
    expectEditsCountedBy(&db, other, db.getVertex(3), db.getHalf(2), db.getLoop(1),
                         "refilled after a clear");
  }
  {
    zv_DataBase db;
    // Grows to three slots, shrinks to one and grows again, so that vertex 3, half 3 and loop 2
    // stand where the shrink had given places up. The edge count stays 0 because the helper edits
    // no edges.
    db.resizeData(3, 3, 0, 3);
    db.resizeData(1, 1, 0, 1);
    db.resizeData(3, 3, 0, 3);
    expectEditsCountedBy(&db, other, db.getVertex(3), db.getHalf(3), db.getLoop(2),
                         "freed by a shrink");
  }
  {
    // Blocks of this size come from the kernel.
    const int large = 100000;
    zv_DataBase db;
    db.resizeData(large, large, 0, large);
    // The last element and then the first are edited, so that finding the store is tried at both
    // ends of the range.
    expectEditsCountedBy(&db, other, db.getVertex(large), db.getHalf(large), db.getLoop(large),
                         "large block");
    expectEditsCountedBy(&db, other, db.getVertex(1), db.getHalf(1), db.getLoop(1),
                         "large block start");
  }
  // Elements built directly on the stack belong to no store, so the null holder makes the helper
  // expect the stray count to rise instead.
  zv_Vertex vertex(1);
  zv_Half half(1);
  zv_Loop loop(1);
  expectEditsCountedBy(nullptr, other, &vertex, &half, &loop, "no store");
}

// Every change the store makes to its elements raises its count too, and
// no other store's.
TEST(ElementStore, TheStoresOwnChangesRaiseItsCount) {
  zv_DataBase db, source, other;
  zvtest::buildPolygon(source, kSquare, true, false);
  // The rows run in order on one store and build on each other: the first makes vertex 1, the
  // second erases it, and only then can the third ask for id 1. Clearing comes last, when the
  // clone has given the store something to clear.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"new", [&] { db.getNewVertex(); }},
      {"erased", [&] { db.eraseVertex(1); }},
      {"new under an id", [&] { db.getNewVertex(1); }},
      {"resized", [&] { db.resizeData(4, 2, 0, 1); }},
      {"cloned", [&] { db.cloneData(source); }},
      {"cleared", [&] { db.allClear(); }},
  };
  for (const auto& change : changes) {
    const std::uint64_t mine = db.getEditCount();
    // The source is included because cloning reads from it: being copied must not count as an
    // edit.
    const std::uint64_t theirs = source.getEditCount() + other.getEditCount();
    change.second();
    // Asks only for a rise, not for exactly one, since a single call such as a resize or a clone
    // may touch many elements.
    EXPECT_GT(db.getEditCount(), mine) << change.first;
    EXPECT_EQ(source.getEditCount() + other.getEditCount(), theirs) << change.first;
  }
}

// A clone's elements count in the clone's store, an element brought back by
// undo or redo in its solid's, and neither in the solid they came from.
TEST(ElementStore, ClonedAndReplayedElementsCountInTheirSolidsStore) {
  zv_Solid original;
  original.makeBlock(2, 2, 2);
  zv_Solid clone;
  clone.cloneShape(&original);
  const zv_DataBase& originalStore = *original.getDataBase();
  const zv_DataBase& cloneStore = *clone.getDataBase();
  // Element 1 exists in both solids, so a mix-up between the stores would not show in the ids,
  // only in the counts.
  expectEditsCountedBy(&cloneStore, originalStore, clone.getVertex(1), clone.getHalf(1),
                       clone.getLoop(1), "clone");
  expectEditsCountedBy(&originalStore, cloneStore, original.getVertex(1), original.getHalf(1),
                       original.getLoop(1), "original");

  // Recording has to be on before the two changes below, or there would be nothing to undo.
  clone.setHistoryMode(true);
  zv_Half* first = clone.getLoop(2)->getOneHalf();
  // The second half lies two steps further round the ring, so the split does not run between
  // neighbouring halves. It adds the loop whose id is noted below.
  ASSERT_TRUE(clone.separateLoop(first, first->getNext()->getNext()));
  clone.setHistoryMark();
  // The ids are kept rather than the pointers, because the elements are looked up again after undo
  // and redo have removed them and brought them back.
  const int newLoop = clone.getLastLoop()->getID();
  ASSERT_TRUE(clone.makeVertex(zv_Vector(5, 5, 5)));
  clone.setHistoryMark();
  const int newVertex = clone.getLastVertex()->getID();
  // Both passes do the same, two undos and then two redos, one for each marked change; the word
  // serves only to label failures. The second pass starts from elements that a redo has already
  // brought back and that the helper has edited.
  for (const char* step : {"undone", "redone"}) {
    ASSERT_TRUE(clone.undoHistory());
    ASSERT_TRUE(clone.undoHistory());
    // Both changes must really be gone here, otherwise the check after the redo would run on
    // elements that were never replayed.
    ASSERT_FALSE(clone.existVertex(newVertex));
    ASSERT_FALSE(clone.existLoop(newLoop));
    ASSERT_TRUE(clone.redoHistory());
    ASSERT_TRUE(clone.redoHistory());
    expectEditsCountedBy(&cloneStore, originalStore, clone.getVertex(newVertex),
                         clone.getLoop(newLoop)->getOneHalf(), clone.getLoop(newLoop), step);
  }
}

TEST(ElementStore, HandBuiltShapesPassTheFullCheck) {
  // One capture spans all three shapes, so the empty text at the end shows that a passing check
  // writes nothing.
  ReportCapture reports;
  zv_DataBase wire;
  zvtest::buildPolygon(wire, kTriangle, false, false);
  EXPECT_TRUE(wire.checkAll());
  EXPECT_EQ(wire.getVertexNum(), 3);
  // Each edge has two halves even where neither side has a loop: 3 edges give 6 halves.
  EXPECT_EQ(wire.getHalfNum(), 6);
  EXPECT_EQ(wire.getEdgeNum(), 3);
  EXPECT_EQ(wire.getLoopNum(), 0);

  zv_DataBase square;
  zvtest::buildPolygon(square, kSquare, true, true);
  EXPECT_TRUE(square.checkAll());
  EXPECT_EQ(square.getLoopNum(), 2);

  zv_DataBase split;
  zvtest::buildSplitSquare(split);
  EXPECT_TRUE(split.checkAll());
  EXPECT_EQ(reports.text(), "");
}

TEST(ElementStore, CheckAllRunsEveryKindAndReportsEachFault) {
  zv_DataBase db;
  zvtest::Polygon p = zvtest::buildPolygon(db, kSquare, true, true);
  p.v[0]->setOneHalf(p.outer[0]);         // starts at vertex 2
  p.inner[2]->setPrev(p.inner[0]);        // half 3's prev does not lead back
  p.outerLoop->setOneHalf(p.inner[3]);    // a half of the other loop
  ReportCapture reports;
  // The three faults lie in different kinds of element, so the reports below also show that the
  // check goes on after the first failure.
  EXPECT_FALSE(db.checkAll());
  const std::string& text = reports.text();
  EXPECT_NE(text.find("Vertex[1] ... Half[5] ERROR"), std::string::npos);
  // The one wrong prev is seen from three places. Half 3 names half 1 as prev, but half 1 leads on
  // to half 2; half 2 leads on to half 3, which does not name it back; and the walk round loop 1
  // meets the same break on its step from half 2 to half 3.
  EXPECT_NE(text.find("Half[3] ... prev[1] ERROR!!"), std::string::npos);
  EXPECT_NE(text.find("Half[2] ... next[3] ERROR!!"), std::string::npos);
  EXPECT_NE(text.find("Loop[1] ... Half[3] ERROR"), std::string::npos);  // code 4 of loop 1
  EXPECT_NE(text.find("Loop[2] ... Half[4] ERROR"), std::string::npos);
}

// An erased element keeps its object and links, so every link back to it
// still agrees: only its id tells. The full check finds each link to one,
// the links of halves to their edge and loop included, which it learns of
// from the edges and loops.
TEST(ElementStore, CheckAllFindsEveryLinkToAnErasedElement) {
  // The erase step gets the store and the shape as arguments, so each case can run on a store of
  // its own. The reports are those that must be among the output; further ones are allowed.
  struct Case {
    const char* name;
    std::function<void(zv_DataBase&, zvtest::Polygon&)> erase;
    std::vector<std::string> reports;
  };
  const std::vector<Case> cases = {
      {"a loop its halves name", [](zv_DataBase& db, zvtest::Polygon& p) {
         // Takes the loop away from inner halves 1 to 4. The reports asked for are those of the
         // first and the last half of the ring. The loop shows as -1, the id an erased element
         // carries.
         db.eraseLoop(p.innerLoop->getID());
       },
       {fullReport("zv_Half", "Check", 3, "Half[1] ... loop[-1] ERROR!!"),
        fullReport("zv_Half", "Check", 3, "Half[4] ... loop[-1] ERROR!!")}},
      {"an edge its halves name", [](zv_DataBase& db, zvtest::Polygon& p) {
         // This is edge 2, shared by inner half 2 and outer half 6, so both of them must report
         // it.
         db.eraseEdge(p.e[1]->getID());
       },
       {fullReport("zv_Half", "Check", 3, "Half[2] ... edge[-1] ERROR!!"),
        fullReport("zv_Half", "Check", 3, "Half[6] ... edge[-1] ERROR!!")}},
      {"a vertex its halves start at", [](zv_DataBase& db, zvtest::Polygon& p) {
         // This is vertex 3. Inner half 3 starts there, and so does outer half 6, which runs back
         // along edge 2.
         db.eraseVertex(p.v[2]->getID());
       },
       {fullReport("zv_Half", "Check", 3, "Half[3] ... vertex[-1] ERROR!!"),
        fullReport("zv_Half", "Check", 3, "Half[6] ... vertex[-1] ERROR!!")}},
      {"a half of a vertex, an edge, a loop and a ring", [](zv_DataBase& db, zvtest::Polygon& p) {
         // Half 1 is linked from five places: it is the one half of vertex 1 and of loop 1, the
         // left half of edge 1, the prev of half 2 and the next of half 4. Each of the five has to
         // report it.
         db.eraseHalf(p.inner[0]->getID());
       },
       {fullReport("zv_Vertex", "Check", 2, "Vertex[1] ... Half[-1] ERROR"),
        fullReport("zv_Half", "Check", 3, "Half[2] ... prev[-1] ERROR!!"),
        fullReport("zv_Half", "Check", 3, "Half[4] ... next[-1] ERROR!!"),
        fullReport("zv_Edge", "Check", 3, "Edge[1] ... leftH[-1] ERROR!!"),
        fullReport("zv_Loop", "Check", 5, "Loop[1] ... Half[-1] ERROR")}},
  };
  for (const Case& c : cases) {
    // A new store for each case keeps the damage of one erase out of the next case's reports.
    zv_DataBase db;
    zvtest::Polygon p = zvtest::buildPolygon(db, kSquare, true, true);
    c.erase(db, p);
    ReportCapture reports;
    EXPECT_FALSE(db.checkAll()) << c.name;
    for (const std::string& report : c.reports) {
      EXPECT_NE(reports.text().find(report), std::string::npos) << c.name << ": " << report;
    }
  }
}

TEST(ElementStore, IdsAreReusedMostRecentlyFreedFirst) {
  zv_DataBase db;
  std::vector<zv_Vertex*> v;
  for (int i = 0; i < 5; ++i) v.push_back(db.getNewVertex());
  EXPECT_EQ(v[0]->getID(), 1);
  EXPECT_EQ(v[1]->getID(), 2);

  v[0]->setPosition(zv_Vector(4, 5, 6));
  v[0]->setOneHalf(db.getNewHalf());  // a link, which the erase keeps
  EXPECT_TRUE(db.eraseVertex(1));
  // Erasing fails for an id that is already erased, for 6, which has not been handed out yet, and
  // for 0, since ids start at 1.
  EXPECT_FALSE(db.eraseVertex(1));
  EXPECT_FALSE(db.eraseVertex(6));
  EXPECT_FALSE(db.eraseVertex(0));
  // Reading through the old pointer works because the store keeps the erased object in its slot.
  // The object's id becomes -1, while its position and link stay as they were.
  EXPECT_EQ(v[0]->getID(), -1);
  EXPECT_EQ(v[0]->getPosition(), zv_Vector(4, 5, 6));
  EXPECT_NE(v[0]->getOneHalf(), nullptr);
  EXPECT_EQ(db.getVertex(1), nullptr);
  EXPECT_FALSE(db.existVertex(1));
  EXPECT_FALSE(db.existVertex(v[0]));

  zv_Vertex* again = db.getNewVertex();
  EXPECT_EQ(again, v[0]);  // the same object, re-initialised
  EXPECT_EQ(again->getID(), 1);
  EXPECT_EQ(again->getOneHalf(), nullptr);

  // The free ids work as a stack: 3 goes on first and 5 on top, so 5 comes back first and then 3.
  // With none left, the next vertex opens the new id 6.
  EXPECT_TRUE(db.eraseVertex(3));
  EXPECT_TRUE(db.eraseVertex(5));
  EXPECT_EQ(db.getNewVertex()->getID(), 5);
  EXPECT_EQ(db.getNewVertex()->getID(), 3);
  EXPECT_EQ(db.getNewVertex()->getID(), 6);
  // Seven vertices were handed out after the first five and the erases, counted with reuse, yet
  // there are only six slots, because a reused id takes its old slot.
  EXPECT_EQ(db.getVertexSlots().size(), 6u);
}

TEST(ElementStore, TakingARequestedId) {
  zv_DataBase db;
  for (int i = 0; i < 3; ++i) db.getNewEdge();
  zv_Edge* second = db.getEdge(2);
  EXPECT_EQ(db.getNewEdge(2), nullptr);  // live
  EXPECT_EQ(db.getNewEdge(4), nullptr);  // never handed out
  EXPECT_EQ(db.getNewEdge(0), nullptr);
  EXPECT_EQ(db.getEdgeNum(), 3);
  // Frees 2 and then 3, so 3 is on top and the request for 2 below has to take an id from further
  // down.
  ASSERT_TRUE(db.eraseEdge(2));
  ASSERT_TRUE(db.eraseEdge(3));
  EXPECT_EQ(db.getNewEdge(2), second);
  EXPECT_EQ(second->getID(), 2);
  EXPECT_EQ(db.getNewEdge()->getID(), 3);  // 2 left the free list
  // Had id 2 stayed on the free list, this call would hand it out a second time while edge 2 is
  // live.
  EXPECT_EQ(db.getNewEdge()->getID(), 4);

  zv_DataAccess access;
  access.SetDataBase(&db);
  // Through the access object an erase takes the element itself, not its id, and the id can be
  // requested again afterwards.
  ASSERT_TRUE(access.eraseEdge(second));
  EXPECT_EQ(access.getNewEdge(2), second);
}

TEST(ElementStore, WalksInIdOrderOverErasedSlots) {
  zv_DataBase db;
  for (int i = 0; i < 5; ++i) db.getNewVertex();
  db.eraseVertex(1);
  db.eraseVertex(2);
  db.eraseVertex(5);
  // A null start means the beginning, so the walk skips erased slots 1 and 2 and finds 3. From 4
  // it finds only the erased slot 5 and ends with null. The search for the last element steps back
  // over slot 5 in the same way.
  EXPECT_EQ(db.getNextVertex(nullptr)->getID(), 3);
  EXPECT_EQ(db.getNextVertex(db.getVertex(4)), nullptr);
  EXPECT_EQ(db.getLastVertex()->getID(), 4);
  EXPECT_EQ(liveVertexIDs(db), (std::vector<int>{3, 4}));
  EXPECT_EQ(db.getVertexNum(), 2);

  // An empty store gives null for walks and for the last element, and a count of 0.
  zv_DataBase empty;
  EXPECT_EQ(empty.getNextHalf(nullptr), nullptr);
  EXPECT_EQ(empty.getLastLoop(), nullptr);
  EXPECT_EQ(empty.getEdgeNum(), 0);
}

TEST(ElementStore, ExistByElementNeedsTheObjectInTheSlot) {
  zv_DataBase a, b;
  // Both loops get id 1, so a test by id alone would take lb for a member of store a.
  zv_Loop* la = a.getNewLoop();
  zv_Loop* lb = b.getNewLoop();
  EXPECT_TRUE(a.existLoop(la));
  EXPECT_FALSE(a.existLoop(lb));  // same id, other store
  EXPECT_FALSE(a.existLoop(nullptr));
  EXPECT_TRUE(a.existLoop(1));
  EXPECT_FALSE(a.existLoop(2));
}

TEST(ElementStore, ResizeMakesExactlyTheSlotsLive) {
  zv_DataBase db;
  for (int i = 0; i < 5; ++i) db.getNewVertex();
  db.eraseVertex(2);
  db.getNewHalf();
  // The sizes are given in the order vertices, halves, edges, loops. One call shrinks the vertices
  // from 5 slots to 2, drops the half and creates three edges.
  db.resizeData(2, 0, 3, 0);
  ASSERT_EQ(db.getVertexSlots().size(), 2u);
  EXPECT_EQ(liveVertexIDs(db), (std::vector<int>{1, 2}));
  // The erased object kept in slot 2 is live again, so it carries its id.
  EXPECT_EQ(db.getVertex(2)->getID(), 2);
  // Id 2 was free before the resize. It must have left the free list, or the next new vertex would
  // get 2 instead of 3 and clash with the live one.
  EXPECT_EQ(db.getVertexIDAdmin().getFreeCount(), 0);
  EXPECT_EQ(db.getNewVertex()->getID(), 3);
  EXPECT_EQ(db.getHalfSlots().size(), 0u);
  EXPECT_EQ(db.getHalfNum(), 0);
  EXPECT_EQ(db.getEdgeNum(), 3);
  EXPECT_EQ(db.getEdge(3)->getID(), 3);
  EXPECT_EQ(db.getEdge(3)->getTopologyType(), 3);

  ReportCapture reports;
  EXPECT_TRUE(db.checkAll());
  // Negative sizes act like 0 and leave the store empty.
  db.resizeData(-1, -1, -1, -1);
  EXPECT_EQ(db.getVertexSlots().size(), 0u);
  EXPECT_EQ(db.getVertexNum(), 0);
}

TEST(ElementStore, CloneKeepsIdsAndRemapsLinks) {
  zv_DataBase src;
  zvtest::Polygon p = zvtest::buildPolygon(src, kSquare, true, true);
  // Vertices 5 and 6 are added and 5 is erased again, which leaves a gap in the middle of the
  // slots and one id on the free list. The clone has to reproduce both.
  src.getNewVertex()->setPosition(zv_Vector(7, 7, 7));  // vertex 5, erased
  src.getNewVertex()->setPosition(zv_Vector(8, 8, 8));  // vertex 6
  src.eraseVertex(5);
  p.v[0]->setElemMaterialID(3);
  p.v[0]->setNormal(zv_Vector(0, 0, 2));
  p.innerLoop->setElemMaterialID(6);
  // Asking for the normal makes the loop hold a valid one before the clone, which is what the copy
  // is tested for further down.
  ASSERT_NE(p.innerLoop->getNormal(), nullptr);

  zv_DataBase copy;
  zvtest::buildPolygon(copy, kTriangle, true, false);  // something to overwrite
  copy.cloneData(src);
  EXPECT_TRUE(copy.compare(src));
  EXPECT_TRUE(src.compare(copy));
  EXPECT_FALSE(copy.existVertex(5));
  EXPECT_EQ(copy.getVertex(6)->getPosition(), zv_Vector(8, 8, 8));
  // The empty slot 5 is copied too; closing the gap would move vertex 6 to another id.
  EXPECT_EQ(copy.getVertexSlots().size(), 6u);

  // Links lead into the copy, never back into the source.
  for (zv_Half* h = copy.getNextHalf(nullptr); h; h = copy.getNextHalf(h)) {
    // The test is by object, not by id, so a link left pointing into the source would fail even
    // though the ids agree.
    EXPECT_TRUE(copy.existHalf(h->getNext()));
    EXPECT_TRUE(copy.existEdge(h->getParentEdge()));
  }
  zv_Vertex* v1 = copy.getVertex(1);
  EXPECT_EQ(v1->getOneHalf(), copy.getHalf(1));
  EXPECT_EQ(v1->getElemMaterialID(), 3);
  ASSERT_NE(v1->getNormalPtr(), nullptr);
  EXPECT_NE(v1->getNormalPtr(), p.v[0]->getNormalPtr());  // a copy of the value
  // The source was given (0, 0, 2), which is stored with length 1.
  EXPECT_EQ(*v1->getNormalPtr(), zv_Vector(0, 0, 1));
  zv_Loop* l1 = copy.getLoop(1);
  EXPECT_EQ(l1->getElemMaterialID(), 6);
  EXPECT_TRUE(l1->isNormalValid());
  EXPECT_EQ(*l1->getNormal(), zv_Vector(0, 0, 1));

  copy.cloneData(copy);  // nothing happens
  EXPECT_TRUE(copy.compare(src));

  // The next new vertex gets the same id in both.
  EXPECT_EQ(copy.getNewVertex()->getID(), 5);
  EXPECT_EQ(src.getNewVertex()->getID(), 5);
}

TEST(ElementStore, CloneLeavesNoTrianglesOfTheOldShape) {
  zv_DataBase src;
  zvtest::buildPolygon(src, kSquare, true, false);
  zv_DataBase copy;
  zvtest::Polygon old = zvtest::buildPolygon(copy, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, true, false);
  {
    ReportCapture reports;  // a collinear loop: its normal fails
    EXPECT_EQ(old.innerLoop->getNormal(), nullptr);
  }
  zvtest::buildPolygon(src, kTriangle, true, false);  // loop 2
  zv_DataBase other;
  // The triangle is built first, so that loop 1 here has three corners, while loop 1 of src is the
  // square. Old triangles kept through the clone would therefore belong to the wrong shape.
  zvtest::Polygon o = zvtest::buildPolygon(other, kTriangle, true, false);
  zvtest::buildPolygon(other, kSquare, true, false);
  ASSERT_TRUE(o.innerLoop->isTesselated());

  // other's loop 1 holds triangles into other's vertices; after the clone it
  // must not point at them any more, and copy's failed loop 1 recovers.
  other.cloneData(src);
  zv_Loop* l1 = other.getLoop(1);
  // The flag has to be read before isTesselated is called, because that call builds the triangles
  // when there are none and would hide leftovers. The rebuilt list must then start at this store's
  // own vertex 1.
  EXPECT_FALSE(l1->isTesselatedFlag());
  EXPECT_TRUE(l1->getTesselateVertex().empty());
  ASSERT_TRUE(l1->isTesselated());
  EXPECT_EQ(l1->getTesselateVertex().front(), other.getVertex(1));

  copy.cloneData(src);
  // The earlier failure belonged to the collinear loop. If the mark survived the clone, the square
  // that now sits in loop 1 would count as failed without having been tried.
  EXPECT_FALSE(copy.getLoop(1)->isNormalFailed());
  EXPECT_EQ(copy.getLoop(1)->getVertexNum(), 4);
}

TEST(ElementStore, CompareNeedsTheSameLiveElements) {
  zv_DataBase a, b;
  zvtest::buildPolygon(a, kSquare, true, false);
  zvtest::buildPolygon(b, kSquare, true, false);
  EXPECT_TRUE(a.compare(b));
  b.getNewLoop();
  // Compared from both sides, since the extra loop 2 is in b alone and a walk over a's elements
  // would not meet it.
  EXPECT_FALSE(a.compare(b));
  EXPECT_FALSE(b.compare(a));
  b.eraseLoop(2);
  // Store b still has an erased slot 2 that a lacks. Only live elements count, so the two are
  // equal again.
  EXPECT_TRUE(a.compare(b));
  b.getVertex(3)->setPosition(zv_Vector(5, 5, 5));
  EXPECT_FALSE(a.compare(b));
}

TEST(ElementStore, AllClearStartsOver) {
  zv_DataBase db;
  zvtest::buildPolygon(db, kSquare, true, true);
  // Leaves id 3 on the free list. The new half gets id 1 at the end, so the clear has emptied that
  // list as well as the slots.
  db.eraseHalf(3);
  db.allClear();
  EXPECT_EQ(db.getVertexSlots().size(), 0u);
  EXPECT_EQ(db.getHalfNum(), 0);
  EXPECT_EQ(db.getNewHalf()->getID(), 1);
}

TEST(ElementStore, PrintAndCheckOfSingleIds) {
  zv_DataBase db;
  zvtest::buildPolygon(db, kTriangle, true, false);
  // Makes loop id 1 an erased one, so that the rows below cover an erased id as well as ids such
  // as 7 that were never handed out.
  db.eraseLoop(1);
  struct Case {
    std::function<bool()> call;
    std::string report;
  };
  // The print calls return nothing, so their lambdas supply the result that the loop expects. The
  // last two rows are the successful ones: -1 is accepted where other unknown ids are refused, and
  // edge 2 prints its inner half 2 and outer half 5.
  std::vector<Case> cases = {
      {[&] { return db.VCheck(7); }, fullReport("zv_DataBase", "VCheck", 1, "Vertex Admin Error.")},
      {[&] { return db.HCheck(0); },
       fullReport("zv_DataBase", "HCheck", 1, "Half Edge Admin Error.")},
      {[&] { return db.ECheck(4); }, fullReport("zv_DataBase", "ECheck", 1, "Edge Admin Error.")},
      {[&] { return db.LCheck(1); }, fullReport("zv_DataBase", "LCheck", 1, "Loop Admin Error")},
      {[&] { return db.LCheck(7); }, fullReport("zv_DataBase", "LCheck", 1, "Loop Admin Error")},
      {[&] { db.VPrint(9); return false; },
       fullReport("zv_DataBase", "VPrint", 1, "Vertex Admin Error.")},
      {[&] { db.HPrint(9); return false; },
       fullReport("zv_DataBase", "HPrint", 1, "Half Edge Admin Error.")},
      {[&] { db.EPrint(9); return false; },
       fullReport("zv_DataBase", "EPrint", 1, "Edge Admin Error.")},
      {[&] { db.LPrint(1); return false; },
       fullReport("zv_DataBase", "LPrint", 1, "Loop Admin Error.")},
      {[&] { return db.VCheck(2) && db.ECheck(-1) && db.LCheck(-1); }, ""},
      {[&] { db.EPrint(2); return true; }, "Edge[2] = {\n\tlH = 2\n\trH = 5\n}\n"},
  };
  for (auto& c : cases) {
    ReportCapture reports;
    const bool result = c.call();
    // The expected result is derived from the report: a text with "Admin" in it stands for a
    // refused id and so for false, other text for true.
    EXPECT_EQ(result, c.report.find("Admin") == std::string::npos) << c.report;
    EXPECT_EQ(reports.text(), c.report);
  }
  zv_DataBase empty;
  EXPECT_TRUE(empty.VCheck(-1));
  EXPECT_TRUE(empty.checkAll());
}

TEST(ElementStore, AccessPrintsTheWholeStoreKindByKind) {
  zv_DataBase db;
  db.getNewVertex();
  db.getNewLoop();
  db.getNewVertex();
  db.eraseVertex(2);  // erased slots are skipped
  zv_DataAccess access;
  access.SetDataBase(&db);
  ReportCapture reports;
  // The vertices are written before the loops, and the text must match exactly, so an entry for
  // the erased vertex 2 would fail the test.
  access.printDataBase();
  EXPECT_EQ(reports.text(),
            "Vertex[1] = {\n\tpos = (0, 0, 0)\n\tnorm = (NULL)\n\toneH = NULL\n}\n"
            "Loop[1] = {\n\t1H = NULL\n}\n");
}

TEST(ElementStore, AccessWithoutAStoreGivesNeutralValues) {
  zv_DataAccess access;
  // Elements outside any store, so that the erase and exist calls below get a real object and fail
  // because no store is set, not because of a null argument.
  zv_Vertex v(1);
  zv_Half h(1);
  zv_Edge e(1);
  zv_Loop l(1);
  EXPECT_FALSE(access.hasDataBase());
  EXPECT_EQ(access.getDataBase(), nullptr);
  EXPECT_EQ(access.getNewVertex(), nullptr);
  EXPECT_EQ(access.getNewHalf(), nullptr);
  EXPECT_EQ(access.getNewEdge(), nullptr);
  EXPECT_EQ(access.getNewLoop(2), nullptr);
  EXPECT_FALSE(access.eraseVertex(&v));
  EXPECT_FALSE(access.eraseHalf(&h));
  EXPECT_FALSE(access.eraseEdge(&e));
  EXPECT_FALSE(access.eraseLoop(&l));
  EXPECT_FALSE(access.existVertex(&v));
  EXPECT_FALSE(access.existLoop(1));
  EXPECT_EQ(access.getVertex(1), nullptr);
  EXPECT_EQ(access.getNextEdge(nullptr), nullptr);
  EXPECT_EQ(access.getLastHalf(), nullptr);
  // Without a store the counts are -1, which keeps this case apart from an empty store, whose
  // count is 0.
  EXPECT_EQ(access.getVertexNum(), -1);
  EXPECT_EQ(access.getHalfNum(), -1);
  EXPECT_EQ(access.getEdgeNum(), -1);
  EXPECT_EQ(access.getLoopNum(), -1);
  EXPECT_FALSE(access.checkDataBase());
  // Clearing and printing without a store have no effect and write nothing.
  access.clearDataBase();
  ReportCapture reports;
  access.printDataBase();
  EXPECT_EQ(reports.text(), "");
}

TEST(ElementStore, AccessForwardsToTheStore) {
  zv_DataBase db;
  zv_DataAccess access;
  access.SetDataBase(&db);
  zvtest::buildPolygon(db, kSquare, true, false);
  EXPECT_TRUE(access.hasDataBase());
  EXPECT_EQ(access.getVertexNum(), 4);
  EXPECT_EQ(access.getLastEdge(), db.getEdge(4));
  EXPECT_EQ(access.getNextLoop(nullptr), db.getLoop(1));
  EXPECT_TRUE(access.checkDataBase());
  EXPECT_TRUE(access.eraseLoop(db.getLoop(1)));
  EXPECT_EQ(access.getLoopNum(), 0);
  // Clears the elements of the store itself, as the look at db afterwards shows; it does more than
  // detach the access object.
  access.clearDataBase();
  EXPECT_EQ(db.getVertexSlots().size(), 0u);
}
