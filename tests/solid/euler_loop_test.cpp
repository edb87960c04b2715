#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "euler_test_util.h"
#include "report_capture.h"

namespace {

using Ids = std::vector<int>;

const std::vector<zv_Vector> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const std::vector<zv_Vector> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

std::string full(const char* func, int code, const char* message) {
  return zvtest::fullReport("zv_Operation", func, code, message);
}

class EulerLoops : public testing::Test {
protected:
  EulerLoops() { op.setHistoryMode(true); }
  int commandCount() const { return op.getHistory().GetComIndex() + 1; }
  std::string problems() {
    std::string why;
    zvtest::checkTopology(op, &why);
    return why;
  }
  // A refused edit: the report, an unchanged store and nothing recorded.
  void expectRefused(const std::function<bool()>& run, const std::string& report) {
    auto before = zvtest::snapshot(s.db);
    const int commands = commandCount();
    zvtest::ReportCapture reports;
    EXPECT_FALSE(run());
    EXPECT_EQ(reports.text(), report);
    EXPECT_TRUE(s.db.compare(*before));
    EXPECT_EQ(commandCount(), commands);
    EXPECT_EQ(op.getLoopCache().size(), static_cast<size_t>(op.getLoopNum()));
  }
  // A wire triangle p0 p1 p2 with a dangling edge from p0 to q hanging into
  // its inner ring; returns the half p0 -> q.
  zv_Half* triangleWithSpike() {
    zv_Half* inner = zvtest::makeWirePolygon(op, kTriangle);
    zv_Vertex* p0 = op.getVertex(1);
    zv_Vertex* q = op.makeVertex(zv_Vector(0.2, 0.2, 0));
    zv_Half* into = inner;
    while (into->getVertex() != p0) into = into->getNext();
    zv_Edge* spike = op.makeEdge(p0, q, into->getPrev(), into);
    return spike->getLeftHalf();
  }
  zvtest::EulerSolid s;
  zv_Operation& op = s.op;
};

}  // namespace

TEST_F(EulerLoops, MakeLoopAssignsTheWholeRingOnce) {
  zv_Half* inner = zvtest::makeWirePolygon(op, kTriangle);
  zv_Loop* loop = op.makeLoop(inner);
  ASSERT_TRUE(loop);
  EXPECT_EQ(loop->getOneHalf(), inner);
  const std::vector<zv_Half*> ring = op.getAllHalvesOfLoop(loop);
  ASSERT_EQ(ring.size(), 3u);
  for (zv_Half* h : ring) EXPECT_EQ(h->getParentLoop(), loop);
  EXPECT_EQ(zv_MateOf(inner)->getParentLoop(), nullptr);
  EXPECT_EQ(op.getHistory().GetCom().getID(), ZV_COM_MAKE_LOOP);
  EXPECT_EQ(zvtest::listIDs(op.getLoopCache()), Ids{1});
  EXPECT_EQ(problems(), "");

  expectRefused([&] { return op.makeLoop(inner->getNext()) != nullptr; },
                full("SetLoop", 1, "Loop Definition Error."));
}

TEST_F(EulerLoops, NoLoopTakesBothHalvesOfAnEdge) {
  zv_Half* out = triangleWithSpike();
  // From the spike's half the walk meets its mate first; from any other half
  // it meets the mate after the half.
  for (zv_Half* start : {out, zv_MateOf(out), out->getPrev(), zv_MateOf(out)->getNext()}) {
    SCOPED_TRACE(start->getID());
    expectRefused([&] { return op.makeLoop(start) != nullptr; }, "");
    EXPECT_EQ(op.getLoopNum(), 0);
  }
  EXPECT_EQ(op.makeLoop(zv_MateOf(op.getVertex(1)->getOneHalf()))->getID(), 1);
}

TEST_F(EulerLoops, SetLoopOnABadRingPutsEveryHalfBack) {
  zv_Half* inner = zvtest::makeWirePolygon(op, kSquare);
  zv_Loop* stray = op.getNewLoop();  // by hand: one half of the ring already taken
  inner->getNext()->getNext()->setParentLoop(stray);
  expectRefused([&] { return op.SetLoop(inner, true, nullptr, -1) != nullptr; },
                full("SetLoop", 2, "Loop Definition Error."));
  inner->getNext()->getNext()->setParentLoop(nullptr);

  zv_Half* third = inner->getNext()->getNext();
  zv_Half* wrong = third->setPrev(zv_MateOf(third));  // by hand: a ring broken at third
  expectRefused([&] { return op.makeLoop(inner) != nullptr; },
                full("SetLoop", 3, "Half Edge Connection Error."));
  third->setPrev(wrong);
  EXPECT_TRUE(op.makeLoop(inner));
  EXPECT_EQ(op.getLoopNum(), 2);  // the stray and the new loop
}

TEST_F(EulerLoops, DeleteLoopLeavesTheRingWithoutLoop) {
  zv_Loop* loop = zvtest::makePolygon(op, kSquare, true);
  zv_Half* one = loop->getOneHalf();
  const std::vector<zv_Vertex*> corners = op.getAllVerticesOfLoop(loop);
  for (zv_Vertex* v : corners) v->getNormal();
  const Ids ring = zvtest::loopRing(loop);
  EXPECT_TRUE(op.deleteLoop(loop));
  EXPECT_EQ(op.getHistory().GetCom().getID(), ZV_COM_DELETE_LOOP);
  EXPECT_EQ(zvtest::ringIDs(one), ring);
  for (zv_Half* h : op.getAllHalvesOfVertex(corners[0])) EXPECT_NE(h->getParentLoop(), loop);
  EXPECT_EQ(one->getParentLoop(), nullptr);
  for (zv_Vertex* v : corners) EXPECT_FALSE(v->isNormalValid());
  EXPECT_EQ(op.getLoopNum(), 1);
  EXPECT_EQ(op.getLoopCache().size(), 1u);
  EXPECT_EQ(problems(), "");
  expectRefused([&] { return op.deleteLoop(loop); }, full("deleteLoop", 3, "Delete Loop Error."));
}

TEST_F(EulerLoops, DeleteLoopOnAPartlyAssignedRingChangesNothing) {
  zv_Loop* loop = zvtest::makePolygon(op, kSquare, false);
  zv_Half* one = loop->getOneHalf();
  zv_Half* third = one->getNext()->getNext();
  third->setParentLoop(nullptr);  // by hand
  expectRefused([&] { return op.deleteLoop(loop); }, full("deleteLoop", 1, "Parent Loop Error."));
  EXPECT_EQ(one->getNext()->getParentLoop(), loop);  // the half before the gap keeps it
  third->setParentLoop(loop);
  one->setParentLoop(nullptr);
  expectRefused([&] { return op.deleteLoop(loop); }, full("deleteLoop", 2, "Parent Loop Error."));
}

TEST_F(EulerLoops, SeparateASquareIntoTwoTrianglesAndUniteThemAgain) {
  zv_Loop* loop = zvtest::makePolygon(op, kSquare, false);
  zv_Vertex* p[4] = {op.getVertex(1), op.getVertex(2), op.getVertex(3), op.getVertex(4)};
  zv_Half* a = zvtest::halfFrom(op, loop, p[0]);  // p0 -> p1
  zv_Half* b = zvtest::halfFrom(op, loop, p[1]);
  zv_Half* c = zvtest::halfFrom(op, loop, p[2]);
  zv_Half* d = zvtest::halfFrom(op, loop, p[3]);  // p3 -> p0
  // a ends at p1, d starts at p3: the cut runs across the square.
  zv_Edge* e = op.separateLoop(a, d);
  ASSERT_TRUE(e);
  EXPECT_EQ(op.getHistory().GetCom().getID(), ZV_COM_SEPARATE_LOOP);
  zv_Half* h1 = e->getLeftHalf();
  zv_Half* h2 = e->getRightHalf();
  EXPECT_EQ(h1->getVertex(), p[1]);
  EXPECT_EQ(h2->getVertex(), p[3]);
  zv_Loop* added = h1->getParentLoop();
  ASSERT_NE(added, loop);
  EXPECT_EQ(added->getOneHalf(), h1);
  EXPECT_EQ(zvtest::loopRing(added), (Ids{h1->getID(), d->getID(), a->getID()}));
  EXPECT_EQ(loop->getOneHalf(), h2);
  EXPECT_EQ(zvtest::loopRing(loop), (Ids{h2->getID(), b->getID(), c->getID()}));
  EXPECT_EQ(zvtest::listIDs(op.getLoopCache()), (Ids{1, 2}));
  EXPECT_EQ(problems(), "");

  EXPECT_TRUE(op.uniteLoop(e));
  EXPECT_EQ(op.getHistory().GetCom().getID(), ZV_COM_UNITE_LOOP);
  EXPECT_EQ(op.getLoopNum(), 1);
  EXPECT_EQ(op.getEdgeNum(), 4);
  EXPECT_EQ(b->getParentLoop(), loop);
  EXPECT_EQ(zvtest::loopRing(loop), (Ids{b->getID(), c->getID(), d->getID(), a->getID()}));
  EXPECT_EQ(zvtest::listIDs(op.getLoopCache()), Ids{1});
  EXPECT_EQ(problems(), "");
}

TEST_F(EulerLoops, RefusedSeparations) {
  zv_Loop* loop = zvtest::makePolygon(op, kSquare, false);
  zv_Loop* other = zvtest::makePolygon(op, kTriangle, false);
  zv_Half* a = loop->getOneHalf();
  expectRefused([&] { return op.separateLoop(a, a->getNext()) != nullptr; },
                full("separateLoop", 2, "Illegal Connection Error."));
  expectRefused([&] { return op.separateLoop(a, other->getOneHalf()) != nullptr; },
                full("separateLoop", 1, "Illegal Loop Error."));
  expectRefused([&] { return op.separateLoop(zv_MateOf(a), a) != nullptr; },
                full("separateLoop", 1, "Illegal Loop Error."));
  expectRefused([&] { return op.separateLoop(nullptr, a) != nullptr; },
                full("separateLoop", 1, "Illegal Loop Error."));
}

TEST_F(EulerLoops, SeparationWhoseNewLoopCannotBeSetChangesNothing) {
  zv_Half* out = triangleWithSpike();  // p0 -> q
  // By hand, one loop on the whole inner ring, spike included.
  zv_Loop* loop = op.getNewLoop();
  loop->setOneHalf(out);
  zv_Half* h = out;
  do {
    h->setParentLoop(loop);
    h = h->getNext();
  } while (h != out);
  zv_Half* a = zv_MateOf(out)->getNext()->getNext();  // p1 -> p2
  // The new side would run p0 -> q -> p0 -> p1 -> p2 and hold both spike halves.
  expectRefused([&] { return op.separateLoop(a, out) != nullptr; },
                full("separateLoop", 3, "Set Loop Error."));
}

TEST_F(EulerLoops, RefusedUnions) {
  zv_Loop* square = zvtest::makePolygon(op, kSquare, false);
  zv_Edge* boundary = square->getOneHalf()->getParentEdge();
  expectRefused([&] { return op.uniteLoop(boundary); },
                full("uniteLoop", 1, "No BothDefEdge Error."));

  zv_Half* outside = zv_MateOf(square->getOneHalf());
  outside->setParentLoop(square);  // by hand: the same loop on both sides
  expectRefused([&] { return op.uniteLoop(boundary); },
                full("uniteLoop", 2, "Half Edge Connection Error."));
  outside->setParentLoop(nullptr);

  // Two loops sharing all four edges: merging them would give one loop
  // both halves of the other three.
  op.makeLoop(outside);
  expectRefused([&] { return op.uniteLoop(boundary); },
                full("uniteLoop", 2, "Half Edge Connection Error."));
  EXPECT_EQ(problems(), "");
}
