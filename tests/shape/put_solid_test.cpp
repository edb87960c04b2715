#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "report_capture.h"
#include "shape_test_util.h"
#include "solid/zv_Solid.h"

namespace {

// The solid read back as a face set: its vertices in id order, one face per
// loop in id order, the corners from each loop's one half on.
void solidToFaceSet(const zv_Solid& solid, zv_IndexFaceSet& set) {
  std::vector<zv_Vector> positions;
  for (zv_Vertex* v = solid.getNextVertex(nullptr); v; v = solid.getNextVertex(v)) {
    positions.push_back(v->getPosition());
  }
  std::vector<int> indices;
  int corners = 0;
  for (zv_Loop* loop = solid.getNextLoop(nullptr); loop; loop = solid.getNextLoop(loop)) {
    const std::vector<zv_Vertex*> ring = solid.getAllVerticesOfLoop(loop);
    corners = static_cast<int>(ring.size());
    for (zv_Vertex* v : ring) indices.push_back(v->getID());
  }
  set.makeIFSet(solid.getLoopNum(), corners, indices.data(), static_cast<int>(positions.size()),
                positions.data(), 1);
}

TEST(PutSolid, FaceSetToSolidAndBack) {
  struct Case {
    const char* name;
    std::function<void(zv_IndexFaceSet&)> make;
  };
  const Case cases[] = {
      {"sphere of triangles", [](zv_IndexFaceSet& s) { s.makeSphere(3, 2); }},
      {"block of quads", [](zv_IndexFaceSet& s) { s.makeBlock(1, 2, 3); }},
      {"circle, open", [](zv_IndexFaceSet& s) { s.makeCircle(2, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_IndexFaceSet source;
    c.make(source);
    zv_Solid solid;
    source.putSolid(&solid);
    ASSERT_EQ(solid.getVertexNum(), source.getPosSize());
    ASSERT_EQ(solid.getLoopNum(), source.getFaceSize());
    EXPECT_TRUE(solid.checkDB());
    // Shared edges: every face-set edge is one solid edge.
    EXPECT_EQ(solid.getEdgeNum(), static_cast<int>(source.getEdgeList().size() / 2));

    zv_IndexFaceSet back;
    solidToFaceSet(solid, back);
    EXPECT_EQ(back.getFaceType(), source.getFaceType());
    EXPECT_EQ(back.getFaceIndices(), source.getFaceIndices());
    EXPECT_EQ(back.getEdgeList(), source.getEdgeList());
    ASSERT_EQ(back.getPosSize(), source.getPosSize());
    for (int v = 0; v < source.getPosSize(); ++v) {
      EXPECT_TRUE(zvtest::near(back.getPosVec(v), source.getPosVec(v), 0)) << "vertex " << v;
    }
  }
}

TEST(PutSolid, NothingForANullSolidOrAnEmptySet) {
  zv_IndexFaceSet empty;
  zv_Solid solid;
  solid.makeBlock(1, 1, 1);
  empty.putSolid(&solid);
  EXPECT_EQ(solid.getVertexNum(), 8);
  zv_IndexFaceSet block;
  block.makeBlock(1, 1, 1);
  block.putSolid(nullptr);
}

// A refused mesh leaves its reason in the solid, as MakeMesh does, and a
// taken one clears it.
TEST(PutSolid, ARefusedMeshSaysWhy) {
  using Refusal = zv_ParserData::MeshRefusal;
  const std::vector<zv_Vector> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0},
                                            {0, 0, 1}};
  struct Case {
    const char* name;
    std::vector<int> indices;  // triangles, 0-based
    Refusal::Kind kind;
    long long face, value;
  };
  const std::vector<Case> cases = {
      // The edge 1-0 is taken the same way by faces 1 and 2.
      {"an edge taken twice the same way", {0, 1, 2, 1, 0, 3, 1, 0, 4}, Refusal::kSurface, 2, 0},
      // All three corners one vertex: the face alone is to blame.
      {"a face of one vertex", {0, 1, 2, 4, 4, 4}, Refusal::kSurface, 1, 1},
      {"a tetrahedron's faces", {0, 2, 1, 0, 1, 4, 1, 2, 4, 2, 0, 4}, Refusal::kNone, -1, 0},
  };
  // One solid for all: each mesh replaces the reason the one before left.
  zv_Solid solid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_IndexFaceSet set;
    set.makeIFSet(static_cast<int>(c.indices.size() / 3), 3, c.indices.data(),
                  static_cast<int>(positions.size()), positions.data(), 0);
    ASSERT_EQ(set.getFaceSize(), static_cast<int>(c.indices.size() / 3));
    zvtest::ReportCapture capture;
    set.putSolid(&solid);
    const Refusal& why = solid.getMeshRefusal();
    EXPECT_EQ(why.kind, c.kind);
    EXPECT_EQ(why.face, c.face);
    EXPECT_EQ(why.value, c.value);
    EXPECT_EQ(solid.getLoopNum(), c.kind == Refusal::kNone ? set.getFaceSize() : 0);
  }
}

}  // namespace
