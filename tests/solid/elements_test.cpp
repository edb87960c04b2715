/*
 * Tests vertices, halves, edges and loops as single objects, apart from the store's own
 * bookkeeping. The first tests build elements on the stack and look at what init resets, what the
 * setters return, and how sizes and normals are stored. The others take small triangles from
 * zvtest::buildPolygon and cover comparing, printing and checking. In those triangles the inner
 * halves are 1 to 3 and the outer halves 4 to 6, and the expected texts depend on these ids.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "report_capture.h"
#include "solid_fixtures.h"
#include "solid/zv_HalfEdge.h"

using zvtest::fullReport;
using zvtest::ReportCapture;

TEST(Elements, InitResetsLinksButKeepsPositionAndMaterial) {
  zv_Vertex v(3);
  EXPECT_EQ(v.getID(), 3);
  EXPECT_EQ(v.getTopologyType(), 1);
  EXPECT_EQ(v.getPosition(), zv_Vector(0, 0, 0));
  EXPECT_EQ(v.getElemMaterialID(), -1);
  zv_Half h(1);
  v.setPosition(zv_Vector(1, 2, 3));
  v.setOneHalf(&h);
  v.setSize(4);
  v.setElemMaterialID(7);
  v.setNormal(zv_Vector(0, 0, 2));
  v.setAttrII(1, 2);
  // Gives the vertex a new id and clears what ties it to its old place: link, size, normal and
  // attribute. Position and material are left alone, so whoever reuses an element must set them if
  // the old values do not fit.
  v.init(5);
  EXPECT_EQ(v.getID(), 5);
  EXPECT_EQ(v.getPosition(), zv_Vector(1, 2, 3));
  EXPECT_EQ(v.getElemMaterialID(), 7);
  EXPECT_EQ(v.getOneHalf(), nullptr);
  EXPECT_EQ(v.getSize(), -1);
  EXPECT_EQ(v.getNormalPtr(), nullptr);  // released; no one half, so it fails
  EXPECT_FALSE(v.existAttrII(1));

  zv_Loop loop(2);
  loop.setOneHalf(&h);
  loop.setDrawSkip(1);
  loop.setTesselateMode(false);
  loop.setIndexTag(9);
  // The list is handed out by reference, so the entry lands in the loop itself and init has
  // something to empty.
  loop.getTesselateIndex().push_back(0);
  loop.init(2);
  EXPECT_EQ(loop.getTopologyType(), 4);
  EXPECT_EQ(loop.getOneHalf(), nullptr);
  EXPECT_EQ(loop.getDrawSkip(), 0);
  // Tessellation is on by default, so init turns it back on after the switch-off above.
  EXPECT_TRUE(loop.getTesselateMode());
  EXPECT_EQ(loop.getIndexTag(), -1);
  EXPECT_TRUE(loop.getTesselateIndex().empty());

  zv_Edge e(4);
  e.setLeftHalf(&h);
  e.setWidth(2);
  e.init(4);
  EXPECT_EQ(e.getTopologyType(), 3);
  EXPECT_EQ(e.getLeftHalf(), nullptr);
  EXPECT_EQ(e.getWidth(), -1);
}

TEST(Elements, SettersReturnThePreviousLink) {
  zv_Half h1(1), h2(2), h3(3);
  zv_Vertex v(1);
  zv_Edge e(1);
  zv_Loop l(1);
  EXPECT_EQ(h1.setNext(&h2), nullptr);
  // Returning the old link lets a caller keep it for later. The first call on an unset link
  // returns null, the second returns the half stored by the first.
  EXPECT_EQ(h1.setNext(&h3), &h2);
  EXPECT_EQ(h1.setPrev(&h2), nullptr);
  EXPECT_EQ(h1.setVertex(&v), nullptr);
  EXPECT_EQ(h1.setParentEdge(&e), nullptr);
  EXPECT_EQ(h1.setParentLoop(&l), nullptr);
  EXPECT_EQ(h1.setParentLoop(nullptr), &l);
  EXPECT_EQ(v.setOneHalf(&h1), nullptr);
  EXPECT_EQ(v.setOneHalf(&h2), &h1);
  EXPECT_EQ(e.setLeftHalf(&h1), nullptr);
  EXPECT_EQ(e.setRightHalf(&h2), nullptr);
  EXPECT_EQ(l.setOneHalf(&h1), nullptr);

  // left and right follow the edge, also after a swap
  EXPECT_TRUE(h1.isLeft());
  EXPECT_FALSE(h1.isRight());
  // Without this link h2 could not find the edge, even though the edge already names it as its
  // right half.
  h2.setParentEdge(&e);
  e.swapHalf();
  EXPECT_EQ(e.getLeftHalf(), &h2);
  EXPECT_TRUE(h1.isRight());
  EXPECT_TRUE(h2.isLeft());
  // h3 has no edge, so it is neither left nor right.
  EXPECT_FALSE(h3.isLeft());
  EXPECT_FALSE(h3.isRight());

  // A copied half takes the links but not the id.
  zv_Half copy(h1);
  EXPECT_EQ(copy.getID(), -1);
  EXPECT_EQ(copy.getNext(), &h3);
  EXPECT_EQ(copy.getParentEdge(), &e);
}

TEST(Elements, NegativeSizesAndWidthsMeanTheDefault) {
  struct Case {
    double in;
    double stored;
  };
  // Any negative value is stored as -1, even one as close to zero as -1e-9, while 0 is a size of
  // its own and is kept.
  for (const Case& c : {Case{-0.5, -1}, Case{0, 0}, Case{2.5, 2.5}, Case{-1e-9, -1}}) {
    zv_Vertex v(1);
    v.setSize(c.in);
    EXPECT_EQ(v.getSize(), c.stored) << c.in;
    zv_Edge e(1);
    e.setWidth(c.in);
    EXPECT_EQ(e.getWidth(), c.stored) << c.in;
  }
}

TEST(Elements, SetNormalNormalisesOrFails) {
  zv_Vertex v(1);
  EXPECT_TRUE(v.setNormal(zv_Vector(0, 3, 0)));
  EXPECT_TRUE(v.isNormalValid());
  EXPECT_EQ(*v.getNormalPtr(), zv_Vector(0, 1, 0));
  // A zero vector has no direction to scale to length 1. The call fails, the earlier normal is no
  // longer valid, and the failure stays marked until the normal is invalidated.
  EXPECT_FALSE(v.setNormal(zv_Vector(0, 0, 0)));
  EXPECT_FALSE(v.isNormalValid());
  EXPECT_TRUE(v.isNormalFailed());
  v.invalidateNormal();
  EXPECT_FALSE(v.isNormalFailed());
}

TEST(Elements, CompareLooksAtIdsPositionsAndLinkIds) {
  zv_DataBase a, b;
  zvtest::Polygon pa = zvtest::buildPolygon(a, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true, false);
  zvtest::Polygon pb = zvtest::buildPolygon(b, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true, false);
  EXPECT_TRUE(pa.v[0]->compare(pb.v[0]));
  EXPECT_TRUE(pa.v[0]->compare(pa.v[0]));
  EXPECT_FALSE(pa.v[0]->compare(nullptr));
  EXPECT_FALSE(pa.v[0]->compare(pb.v[1]));  // ids differ
  // The elements belong to different stores, so their link pointers differ. They compare equal
  // because links are matched by the id of the element they lead to.
  EXPECT_TRUE(pa.inner[1]->compare(pb.inner[1]));
  EXPECT_TRUE(pa.e[2]->compare(pb.e[2]));
  EXPECT_TRUE(pa.innerLoop->compare(pb.innerLoop));

  // Size, width, normals and materials do not take part.
  pb.v[0]->setSize(3);
  pb.v[0]->setElemMaterialID(4);
  pb.e[2]->setWidth(5);
  EXPECT_TRUE(pa.v[0]->compare(pb.v[0]));
  EXPECT_TRUE(pa.e[2]->compare(pb.e[2]));

  pb.v[0]->setPosition(zv_Vector(0, 0, 1e-7));  // equal within 1e-6
  EXPECT_TRUE(pa.v[0]->compare(pb.v[0]));
  pb.v[0]->setPosition(zv_Vector(0, 0, 1e-5));
  EXPECT_FALSE(pa.v[0]->compare(pb.v[0]));
  // Each change from here on breaks an element that has not been altered in a way that matters
  // before, so every failed comparison has one cause.
  pb.v[1]->setOneHalf(nullptr);
  EXPECT_FALSE(pa.v[1]->compare(pb.v[1]));
  pb.inner[1]->setParentLoop(nullptr);
  EXPECT_FALSE(pa.inner[1]->compare(pb.inner[1]));
  pb.e[2]->swapHalf();
  // The edge still has halves 3 and 6, but on opposite sides, and the sides count.
  EXPECT_FALSE(pa.e[2]->compare(pb.e[2]));
  pb.innerLoop->setOneHalf(pb.inner[1]);
  EXPECT_FALSE(pa.innerLoop->compare(pb.innerLoop));

  // Two erased elements are equal whatever they hold.
  pa.v[2]->resetTopology();
  pb.v[2]->resetTopology();
  pb.v[2]->setPosition(zv_Vector(9, 9, 9));
  EXPECT_TRUE(pa.v[2]->compare(pb.v[2]));
}

TEST(Elements, PrintWritesOneLinePerField) {
  zv_DataBase db;
  zvtest::Polygon p = zvtest::buildPolygon(db, {{0, 0, 0}, {1, 0.5, -2}, {0, 1, 0}}, true, false);
  zv_Vertex isolated(7);
  ReportCapture reports;
  p.v[1]->Print();
  p.v[1]->setNormal(zv_Vector(0, 0, 1));
  p.v[1]->Print();
  isolated.Print();
  p.inner[0]->Print();
  // The outer ring runs the other way round, 4, 6, 5, which is why half 4 has next 6 and prev 5.
  // It lies on no loop, so its loop prints as NULL.
  p.outer[0]->Print();
  p.e[0]->Print();
  p.innerLoop->Print();
  zv_Half loose(9);
  // A half without links prints a missing vertex or edge as -1, but a missing next, prev or loop
  // as NULL.
  loose.Print();
  EXPECT_EQ(reports.text(),
            "Vertex[2] = {\n\tpos = (1, 0.5, -2)\n\tnorm = (NULL)\n\tpH = 2\n}\n"
            "Vertex[2] = {\n\tpos = (1, 0.5, -2)\n\tnorm = (0, 0, 1)\n\tpH = 2\n}\n"
            "Vertex[7] = {\n\tpos = (0, 0, 0)\n\tnorm = (NULL)\n\toneH = NULL\n}\n"
            "Half[1] = {\n\tv = 1\n\tnH = 2\n\tpH = 3\n\tpE = 1\n\tpL = 1\n}\n"
            "Half[4] = {\n\tv = 2\n\tnH = 6\n\tpH = 5\n\tpE = 1\n\tpL = NULL\n}\n"
            "Edge[1] = {\n\tlH = 1\n\trH = 4\n}\n"
            "Loop[1] = {\n\t1H = 1\n}\n"
            "Half[9] = {\n\tv = -1\n\tnH = NULL\n\tpH = NULL\n\tpE = -1\n\tpL = NULL\n}\n");
}

TEST(Elements, CheckReportsEachBrokenLink) {
  zv_DataBase db;
  zvtest::Polygon p = zvtest::buildPolygon(db, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true, false);
  {
    ReportCapture reports;
    for (zv_Vertex* v : p.v) EXPECT_TRUE(v->Check());
    for (zv_Half* h : p.inner) EXPECT_TRUE(h->Check());
    for (zv_Edge* e : p.e) EXPECT_TRUE(e->Check());
    EXPECT_TRUE(p.innerLoop->Check());
    // A vertex, half or edge with no links at all passes. A loop is stricter: without its one half
    // it fails, as a case below shows.
    zv_Vertex isolated(8);
    zv_Half loose(8);
    zv_Edge bare(8);
    EXPECT_TRUE(isolated.Check());
    EXPECT_TRUE(loose.Check());
    EXPECT_TRUE(bare.Check());
    EXPECT_EQ(reports.text(), "");
  }

  struct Case {
    const char* name;
    std::function<void()> breakIt;
    std::function<bool()> check;
    std::string report;
  };
  // The lambdas refer to p itself, not to the shape it holds now, so they act on whatever is
  // assigned to p later. The number passed to fullReport tells failures apart where the text does
  // not: Half[-1] in a loop report can mean a missing half or an erased one, and only the latter
  // has code 5.
  std::vector<Case> cases = {
      {"vertex one half starts elsewhere", [&] { p.v[0]->setOneHalf(p.inner[1]); },
       [&] { return p.v[0]->Check(); },
       fullReport("zv_Vertex", "Check", 1, "Vertex[1] ... Half[2] ERROR")},
      {"half prev wrong, next right", [&] { p.inner[0]->setPrev(p.inner[1]); },
       [&] { return p.inner[0]->Check(); },
       fullReport("zv_Half", "Check", 2, "Half[1] ... prev[2] ERROR!!")},
      {"half next and prev wrong",
       [&] {
         // Half 3 has prev 2 and half 2 has next 3, so neither leads back to half 1. Both reports
         // are expected, since the check does not stop at the first.
         p.inner[0]->setNext(p.inner[2]);
         p.inner[0]->setPrev(p.inner[1]);
       },
       [&] { return p.inner[0]->Check(); },
       fullReport("zv_Half", "Check", 1, "Half[1] ... next[3] ERROR!!") +
           fullReport("zv_Half", "Check", 2, "Half[1] ... prev[2] ERROR!!")},
      {"edge halves name another edge", [&] {
         // Halves 2 and 5 both name edge 2, so both sides of edge 1 fail.
         p.e[0]->setLeftHalf(p.inner[1]);
         p.e[0]->setRightHalf(p.outer[1]);
       },
       [&] { return p.e[0]->Check(); },
       fullReport("zv_Edge", "Check", 1, "Edge[1] ... leftH[2] ERROR!!") +
           fullReport("zv_Edge", "Check", 2, "Edge[1] ... rightH[5] ERROR!!")},
      {"loop without one half", [&] { p.innerLoop->setOneHalf(nullptr); },
       [&] { return p.innerLoop->Check(); },
       fullReport("zv_Loop", "Check", 1, "Loop[1] ... Half[-1] ERROR")},
      {"loop one half on another loop", [&] { p.innerLoop->setOneHalf(p.outer[0]); },
       [&] { return p.innerLoop->Check(); },
       fullReport("zv_Loop", "Check", 1, "Loop[1] ... Half[4] ERROR")},
      {"loop one half without next", [&] { p.inner[0]->setNext(nullptr); },
       [&] { return p.innerLoop->Check(); },
       fullReport("zv_Loop", "Check", 2, "Loop[1] ... Half[-1] ERROR")},
      {"loop one half's next goes back elsewhere", [&] { p.inner[1]->setPrev(p.inner[2]); },
       [&] { return p.innerLoop->Check(); },
       fullReport("zv_Loop", "Check", 2, "Loop[1] ... Half[2] ERROR")},
      {"a ring half on no loop", [&] { p.inner[2]->setParentLoop(nullptr); },
       [&] { return p.innerLoop->Check(); },
       fullReport("zv_Loop", "Check", 3, "Loop[1] ... Half[3] ERROR")},
      {"a ring half whose next comes back elsewhere", [&] { p.inner[2]->setPrev(p.inner[0]); },
       [&] { return p.innerLoop->Check(); },
       fullReport("zv_Loop", "Check", 4, "Loop[1] ... Half[3] ERROR")},
      {"a ring half without next", [&] { p.inner[1]->setNext(nullptr); },
       [&] { return p.innerLoop->Check(); },
       fullReport("zv_Loop", "Check", 4, "Loop[1] ... Half[-1] ERROR")},
      // An erased element keeps its links, so the links back to it agree:
      // only its id tells.
      {"vertex one half erased", [&] { p.inner[0]->resetTopology(); },
       [&] { return p.v[0]->Check(); },
       fullReport("zv_Vertex", "Check", 2, "Vertex[1] ... Half[-1] ERROR")},
      {"half next erased", [&] { p.inner[1]->resetTopology(); },
       [&] { return p.inner[0]->Check(); },
       fullReport("zv_Half", "Check", 3, "Half[1] ... next[-1] ERROR!!")},
      {"half vertex, edge and loop erased",
       [&] {
         // All three broken links are reported under the same code, so only the text tells which
         // one is meant.
         p.v[0]->resetTopology();
         p.e[0]->resetTopology();
         p.innerLoop->resetTopology();
       },
       [&] { return p.inner[0]->Check(); },
       fullReport("zv_Half", "Check", 3, "Half[1] ... vertex[-1] ERROR!!") +
           fullReport("zv_Half", "Check", 3, "Half[1] ... edge[-1] ERROR!!") +
           fullReport("zv_Half", "Check", 3, "Half[1] ... loop[-1] ERROR!!")},
      {"edge halves erased",
       [&] {
         p.inner[0]->resetTopology();
         p.outer[0]->resetTopology();
       },
       [&] { return p.e[0]->Check(); },
       fullReport("zv_Edge", "Check", 3, "Edge[1] ... leftH[-1] ERROR!!") +
           fullReport("zv_Edge", "Check", 4, "Edge[1] ... rightH[-1] ERROR!!")},
      {"loop one half erased", [&] { p.inner[0]->resetTopology(); },
       [&] { return p.innerLoop->Check(); },
       fullReport("zv_Loop", "Check", 5, "Loop[1] ... Half[-1] ERROR")},
      {"a ring half erased", [&] { p.inner[1]->resetTopology(); },
       [&] { return p.innerLoop->Check(); },
       fullReport("zv_Loop", "Check", 5, "Loop[1] ... Half[-1] ERROR")},
  };
  for (auto& c : cases) {
    zv_DataBase fresh;
    // Must assign to p rather than declare a new shape, because the lambdas work through p. The
    // elements of the previous round went away with that round's store.
    p = zvtest::buildPolygon(fresh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true, false);
    c.breakIt();
    // Starts after the damage is done, so the text holds only what the check writes. It is
    // compared whole, so an extra report fails the case too.
    ReportCapture reports;
    EXPECT_FALSE(c.check()) << c.name;
    EXPECT_EQ(reports.text(), c.report) << c.name;
  }
}
