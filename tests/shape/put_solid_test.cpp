#include <gtest/gtest.h>

#include <functional>
#include <vector>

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

}  // namespace
