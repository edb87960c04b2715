#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "euler_test_util.h"
#include "report_capture.h"
#include "solid_test_util.h"
#include "solid/zv_IFSetHandle.h"

namespace {

using Faces = std::vector<std::vector<int>>;

const std::vector<zv_Vector> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const Faces kTwoTriangles = {{1, 2, 3}, {1, 3, 4}};

const std::vector<zv_Vector> kCube = {{0.5, 0.5, 0.5},  {-0.5, 0.5, 0.5},  {0.5, -0.5, 0.5},
                                      {-0.5, -0.5, 0.5}, {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5},
                                      {0.5, -0.5, -0.5}, {-0.5, -0.5, -0.5}};
const Faces kCubeFaces = {{1, 2, 4, 3}, {5, 7, 8, 6}, {3, 7, 5, 1},
                          {2, 6, 8, 4}, {1, 5, 6, 2}, {3, 4, 8, 7}};

class FaceListTopology : public testing::Test {
protected:
  bool build(const std::vector<zv_Vector>& vertices, const Faces& faces, bool solid) {
    return handle.makeTopology(&vertices, &faces, solid);
  }
  zv_DataBase db;
  zv_IFSetHandle handle{&db};
};

TEST_F(FaceListTopology, SharedEdgeAndBoundaryRingWithTheSolidFlag) {
  ASSERT_TRUE(build(kSquare, kTwoTriangles, true));
  EXPECT_EQ(zvtest::countElements(db), (zvtest::Counts{4, 10, 5, 2, 1}));
  // Edges in the order the faces first use their pairs; each edge's right
  // half is made first and runs the way the first face runs.
  for (int e = 1; e <= 5; ++e) {
    EXPECT_EQ(db.getEdge(e)->getRightHalf()->getID(), 2 * e - 1);
    EXPECT_EQ(db.getEdge(e)->getLeftHalf()->getID(), 2 * e);
  }
  EXPECT_EQ(zvtest::loopVertices(db.getLoop(1)), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(zvtest::loopVertices(db.getLoop(2)), (std::vector<int>{1, 3, 4}));
  // The shared edge 3-1 was made by the first face.
  const zv_Edge* shared = db.getEdge(3);
  EXPECT_EQ(shared->getRightHalf()->getParentLoop(), db.getLoop(1));
  EXPECT_EQ(shared->getLeftHalf()->getParentLoop(), db.getLoop(2));
  // The halves no face took form the boundary 2-1, 1-4, 4-3, 3-2.
  EXPECT_EQ(zvtest::ringVertices(db.getHalf(2)), (std::vector<int>{2, 1, 4, 3}));
  std::string why;
  zvtest::checkTopology(db, &why);
  EXPECT_EQ(why, "");
}

TEST_F(FaceListTopology, EveryFaceOnItsOwnWithoutTheSolidFlag) {
  ASSERT_TRUE(build(kSquare, kTwoTriangles, false));
  EXPECT_EQ(zvtest::countElements(db), (zvtest::Counts{4, 12, 6, 2, 2}));
  for (int l = 1; l <= 2; ++l) {
    // Each face's back ring runs against it: the mates, in reverse.
    std::vector<int> back;
    for (int id : zvtest::ringIDs(db.getLoop(l)->getOneHalf())) {
      back.push_back(zv_MateOf(db.getHalf(id))->getID());
    }
    std::vector<int> expected(back.rbegin(), back.rend());
    const zv_Half* start = db.getHalf(expected.front());
    EXPECT_EQ(zvtest::ringIDs(start), expected);
    EXPECT_EQ(start->getParentLoop(), nullptr);
  }
}

TEST_F(FaceListTopology, ClosedMeshLeavesNoRingWithoutLoop) {
  ASSERT_TRUE(build(kCube, kCubeFaces, true));
  EXPECT_EQ(zvtest::countElements(db), (zvtest::Counts{8, 24, 12, 6, 0}));
  std::string why;
  const zvtest::Census census = zvtest::checkTopology(db, &why);
  EXPECT_EQ(why, "");
  EXPECT_EQ(census.genus, 0);
}

TEST_F(FaceListTopology, RefusedMeshesReportAndEmptyTheStore) {
  // The dump names edge 1, made from vertex 1 to vertex 2.
  const std::string dump =
      "Edge ID ... 1\nVID ... 1, 2\nRPosition ... (0, 0, 0), LPosition ... (1, 0, 0), ";
  // The build names the face it stopped at (-1: after the faces).
  struct Case {
    const char* name;
    Faces faces;
    std::string report;
    long long failedFace;
  };
  const Case cases[] = {
      {"third face on an edge", {{1, 2, 3}, {2, 1, 4}, {2, 1, 3}},
       zvtest::fullReport("zv_IFSetHandle", "DefineNewEH", 2, dump), 2},
      {"second face running the same way", {{1, 2, 3}, {1, 2, 4}},
       zvtest::fullReport("zv_IFSetHandle", "DefineNewEH", 2, dump), 1},
      {"vertex id beyond the positions", {{1, 2, 6}},
       zvtest::fullReport("zv_IFSetHandle", "DefineNewEH", 1, "No Exist Vertex Error."), 0},
      {"vertex id 0", {{0, 1, 2}},
       zvtest::fullReport("zv_IFSetHandle", "DefineNewEH", 1, "No Exist Vertex Error."), 0},
      // Two triangles touching at vertex 1 only: its two open halves leave
      // the boundary no single way on.
      {"bowtie vertex", {{1, 2, 3}, {1, 4, 5}},
       zvtest::fullReport("zv_IFSetHandle", "SearchUndefLoop", 1, "Half Edge Count Error."), -1},
      {"face without ids", {{1, 2, 3}, {}}, "", 1},
  };
  const std::vector<zv_Vector> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zvtest::ReportCapture capture;
    EXPECT_FALSE(build(points, c.faces, true));
    EXPECT_EQ(capture.text(), c.report);
    EXPECT_EQ(handle.getFailedFace(), c.failedFace);
    EXPECT_EQ(zvtest::countElements(db), zvtest::Counts{});
    EXPECT_EQ(db.getVertexSlots().size(), 0u);
    // The next build starts from id 1 again.
    ASSERT_TRUE(build(kSquare, kTwoTriangles, true));
    EXPECT_EQ(handle.getFailedFace(), -1);
    db.allClear();
  }
}

TEST_F(FaceListTopology, WithoutStoreOrListsNothingIsBuilt) {
  zv_IFSetHandle none;
  EXPECT_FALSE(none.hasDataBase());
  EXPECT_FALSE(none.makeTopology(&kSquare, &kTwoTriangles, true));
  EXPECT_FALSE(none.SearchUndefLoop());
  EXPECT_FALSE(handle.makeTopology(nullptr, &kTwoTriangles, true));
  EXPECT_FALSE(handle.makeTopology(&kSquare, nullptr, false));
  EXPECT_EQ(db.getVertexNum(), 0);
  handle.clear();
  EXPECT_EQ(handle.getDataBase(), nullptr);
}

TEST_F(FaceListTopology, SmallFacesMakeSmallLoops) {
  // Two ids: a loop of two halves on its own two edges, or, sharing one edge
  // with the solid flag, a loop running along both of its halves.
  ASSERT_TRUE(build(kSquare, {{1, 2}}, false));
  EXPECT_EQ(zvtest::countElements(db), (zvtest::Counts{4, 4, 2, 1, 1}));
  db.allClear();
  ASSERT_TRUE(build(kSquare, {{1, 2}}, true));
  EXPECT_EQ(zvtest::countElements(db), (zvtest::Counts{4, 2, 1, 1, 0}));
  EXPECT_EQ(zvtest::loopVertices(db.getLoop(1)), (std::vector<int>{1, 2}));
}

TEST_F(FaceListTopology, LookupFindsEdgesByTheirEnds) {
  zv_EdgeLookup lookup;
  for (const zv_Vector& p : kSquare) db.getNewVertex()->setPosition(p);
  zv_Half* a = handle.makeNewEdge(1, 2, lookup);
  zv_Half* b = handle.makeNewEdge(3, 1, lookup);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(handle.getFirstEdge(1, lookup), a->getParentEdge());
  EXPECT_EQ(handle.getFirstEdge(3, lookup), b->getParentEdge());
  EXPECT_EQ(handle.getFirstEdge(4, lookup), nullptr);
  EXPECT_EQ(handle.searchEdge(1, 3, lookup), b->getParentEdge());
  EXPECT_EQ(handle.searchEdge(2, 1, lookup), a->getParentEdge());
  EXPECT_EQ(handle.searchEdge(2, 3, lookup), nullptr);
  // Which way a found edge runs: its right half starts at the first id
  // given (1), at the second (0).
  int startsAtFirst = -2;
  EXPECT_EQ(lookup.between(1, 2, &startsAtFirst), a->getParentEdge());
  EXPECT_EQ(startsAtFirst, 1);
  EXPECT_EQ(lookup.between(2, 1, &startsAtFirst), a->getParentEdge());
  EXPECT_EQ(startsAtFirst, 0);
  EXPECT_EQ(lookup.between(1, 3, &startsAtFirst), b->getParentEdge());
  EXPECT_EQ(startsAtFirst, 0);
  // An edge entered under ends its halves do not start at.
  zv_Edge* other = db.getNewEdge();
  lookup.add(2, 4, other);
  EXPECT_EQ(lookup.between(4, 2, &startsAtFirst), other);
  EXPECT_EQ(startsAtFirst, -1);
  EXPECT_EQ(handle.getFirstEdge(4, lookup), other);
  // The newest edge gives each of its ends its one half.
  EXPECT_EQ(db.getVertex(1)->getOneHalf(), b->getParentEdge()->getLeftHalf());
  EXPECT_EQ(db.getVertex(3)->getOneHalf(), b);
}

TEST_F(FaceListTopology, FlatListsBuildWhatTheFaceListsBuild) {
  struct Case {
    const char* name;
    std::vector<zv_Vector> vertices;
    Faces faces;  // 1-based, all of one size
    bool solid;
  };
  const std::vector<zv_Vector> six = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                                      {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  const Case cases[] = {
      {"cube", kCube, kCubeFaces, true},
      {"cube, faces apart", kCube, kCubeFaces, false},
      {"open strip", six, {{1, 2, 3}, {1, 3, 4}, {2, 5, 6}, {2, 6, 3}}, true},
      {"pair taken a third time", six, {{1, 2, 3}, {2, 1, 4}, {1, 2, 5}}, true},
      {"missing vertex", six, {{1, 2, 7}}, true},
  };
  for (const Case& c : cases) {
    // The flat ids counted from 10.
    const size_t corners = c.faces.front().size();
    std::vector<int> ids;
    for (const std::vector<int>& face : c.faces) {
      for (int id : face) ids.push_back(id + 9);
    }
    zv_DataBase lists;
    zv_IFSetHandle fromLists(&lists);
    bool listsOK = false;
    std::string listReports;
    {
      zvtest::ReportCapture reports;
      listsOK = fromLists.makeTopology(&c.vertices, &c.faces, c.solid);
      listReports = reports.text();
    }
    zv_DataBase flat;
    zv_IFSetHandle fromFlat(&flat);
    zvtest::ReportCapture reports;
    EXPECT_EQ(fromFlat.makeTopology(c.vertices.data(), c.vertices.size(), ids.data(),
                                    c.faces.size(), corners, -9, c.solid),
              listsOK)
        << c.name;
    EXPECT_EQ(reports.text(), listReports) << c.name;
    EXPECT_TRUE(flat.compare(lists)) << c.name;
    EXPECT_EQ(zvtest::countElements(flat), zvtest::countElements(lists)) << c.name;
  }
  // An id moved outside the ints names no vertex.
  const int far[] = {1, 2, INT_MAX};
  zvtest::ReportCapture reports;
  EXPECT_FALSE(handle.makeTopology(kSquare.data(), kSquare.size(), far, 1, 3, 1, true));
  EXPECT_EQ(reports.text(),
            zvtest::fullReport("zv_IFSetHandle", "DefineNewEH", 1, "No Exist Vertex Error."));
  EXPECT_EQ(db.getVertexNum(), 0);
  EXPECT_FALSE(handle.makeTopology(nullptr, 4, far, 1, 3, 0, true));
  EXPECT_FALSE(handle.makeTopology(kSquare.data(), 4, far, 1, 0, 0, true));
}

TEST_F(FaceListTopology, OneRingClosesFromItsOpenHalf) {
  zv_EdgeLookup lookup;
  for (const zv_Vector& p : kSquare) db.getNewVertex()->setPosition(p);
  zv_Half* right = handle.makeNewEdge(1, 2, lookup);
  EXPECT_TRUE(handle.SearchUndefLoop(right));
  EXPECT_EQ(zvtest::ringVertices(right), (std::vector<int>{1, 2}));
  EXPECT_EQ(right->getPrev(), zv_MateOf(right));
  EXPECT_FALSE(handle.SearchUndefLoop(right));  // closed already
  EXPECT_FALSE(handle.SearchUndefLoop(nullptr));
}

}  // namespace
