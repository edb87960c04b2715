#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "shape_test_util.h"
#include "shape/zv_IndexFaceSet.h"

using zvtest::near;

namespace {

// Stored normals no computation produces: whatever still holds them after an
// update was not recomputed.
const zv_Vector kFaceMark(9, 9, 9);
const zv_Vector kVertexMark(7, 7, 7);

// A 4 x 4 grid of triangles; vertex 6 is interior, vertex 18 lies far from it.
class NormalUpdate : public testing::Test {
protected:
  enum Build { MAKE_MESH, MAKE_IFSET };

  void build(Build how) {
    const zvtest::Grid g = zvtest::makeGrid(4, 4);
    if (how == MAKE_MESH) {
      ASSERT_TRUE(s.MakeMesh(&g.vertices, &g.faces, nullptr, true));
      return;
    }
    std::vector<int> indices;
    for (const std::vector<int>& f : g.faces)
      for (int id : f) indices.push_back(id - 1);
    s.makeIFSet(static_cast<int>(g.faces.size()), 3, indices.data(),
                static_cast<int>(g.vertices.size()), g.vertices.data(), 0);
  }

  std::set<int> facesAround(int vertex) const {
    std::set<int> faces;
    for (int f = 0; f < s.getFaceSize(); ++f)
      for (int id : s.getFaceData(f))
        if (id == vertex) faces.insert(f);
    return faces;
  }
  std::set<int> cornersOf(const std::set<int>& faces) const {
    std::set<int> vertices;
    for (int f : faces)
      for (int id : s.getFaceData(f)) vertices.insert(id);
    return vertices;
  }
  void markFaces() {
    for (int f = 0; f < s.getFaceSize(); ++f) ASSERT_TRUE(s.setFaceNormal(f, kFaceMark));
  }
  void markVertices() {
    for (int v = 0; v < s.getPosSize(); ++v) ASSERT_TRUE(s.setVertexNormal(v, kVertexMark));
  }
  zv_Vector trueFaceNormal(int f) const {
    const std::vector<int> c = s.getFaceData(f);
    return s.calcFaceNormal(c[0], c[1], c[2]);
  }
  // Exactly the listed faces hold their computed normal, the others the mark.
  void expectFacesRecomputed(const std::set<int>& faces) const {
    for (int f = 0; f < s.getFaceSize(); ++f) {
      SCOPED_TRACE(testing::Message() << "face " << f);
      if (faces.count(f))
        EXPECT_TRUE(near(s.getFaceNormal(f), trueFaceNormal(f)));
      else
        EXPECT_EQ(s.getFaceNormal(f), kFaceMark);
    }
  }
  void expectVerticesRecomputed(const std::set<int>& vertices) const {
    for (int v = 0; v < s.getPosSize(); ++v) {
      SCOPED_TRACE(testing::Message() << "vertex " << v);
      if (vertices.count(v))
        EXPECT_TRUE(near(s.getVertexNormal(v), zvtest::expectedVertexNormal(s, v)));
      else
        EXPECT_EQ(s.getVertexNormal(v), kVertexMark);
    }
  }

  zv_IndexFaceSet s;
};

}  // namespace

TEST_F(NormalUpdate, NormalsBeforeTheFirstUpdateAreZero) {
  build(MAKE_IFSET);
  EXPECT_TRUE(s.isNormalsDirty());
  EXPECT_EQ(s.getFaceNormal(0), zv_Vector());
  EXPECT_EQ(s.getVertexNormal(0), zv_Vector());
  s.updateVertexNormals();
  EXPECT_FALSE(s.isNormalsDirty());
  EXPECT_EQ(s.getFaceNormals().size(), 32u);
  EXPECT_EQ(s.getVertexNormals().size(), 25u);
  for (int v = 0; v < s.getPosSize(); ++v)
    EXPECT_TRUE(near(s.getVertexNormal(v), zv_Vector(0, 0, 1)));
}

// At the first update after the build as at every later one, only the faces
// around the moved vertex, and the vertices of those faces, are recomputed.
TEST_F(NormalUpdate, OnlyTheNeighbourhoodOfAMovedVertexIsRecomputed) {
  for (Build how : {MAKE_MESH, MAKE_IFSET}) {
    SCOPED_TRACE(how == MAKE_MESH ? "MakeMesh" : "makeIFSet");
    build(how);
    s.updateVertexNormals();
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(testing::Message() << "update " << round);
      const int v = round == 1 ? 18 : 6;
      markFaces();
      markVertices();
      ASSERT_TRUE(s.moveVertexPos(v, s.getPosVec(v) + zv_Vector(0, 0, 0.5 + round)));
      EXPECT_TRUE(s.isNormalsDirty());
      s.updateFaceNormals();
      expectFacesRecomputed(facesAround(v));
      EXPECT_TRUE(s.getMovedVertices().empty());
      EXPECT_FALSE(s.isNormalsDirty());
      // The refreshed faces carry their computed normals into the sums.
      const std::set<int> around = facesAround(v);
      for (int f = 0; f < s.getFaceSize(); ++f)
        if (!around.count(f)) s.setFaceNormal(f, trueFaceNormal(f));
      // The face update above cleared the dirty state; the vertices of the
      // refreshed faces are recomputed all the same.
      s.updateVertexNormals();
      expectVerticesRecomputed(cornersOf(around));
    }
  }
}

TEST_F(NormalUpdate, VertexUpdateAloneRefreshesFacesAndCorners) {
  build(MAKE_MESH);
  for (int f = 0; f < s.getFaceSize(); ++f) s.setFaceNormal(f, trueFaceNormal(f));
  markVertices();
  ASSERT_TRUE(s.moveVertexPos(6, 1, 1, 1));
  s.updateVertexNormals();
  for (int f : facesAround(6)) EXPECT_TRUE(near(s.getFaceNormal(f), trueFaceNormal(f)));
  expectVerticesRecomputed(cornersOf(facesAround(6)));
}

// Face normals computed, then a move, then the very first vertex update:
// the vertex normals are summed from refreshed face normals.
TEST_F(NormalUpdate, FirstVertexUpdateUsesFreshFaceNormals) {
  build(MAKE_IFSET);
  s.updateFaceNormals();
  ASSERT_TRUE(s.moveVertexPos(0, 0, 0, 1));
  s.updateVertexNormals();
  for (int f = 0; f < s.getFaceSize(); ++f)
    EXPECT_TRUE(near(s.getFaceNormal(f), trueFaceNormal(f)));
  for (int v = 0; v < s.getPosSize(); ++v)
    EXPECT_TRUE(near(s.getVertexNormal(v), zvtest::expectedVertexNormal(s, v)));
  // Vertex 0, lifted to (0, 0, 1), lies on the faces (0, 1, 6) facing
  // (1, 0, 1) and (0, 6, 5) facing (0, 1, 1).
  const double r6 = 1 / std::sqrt(6.0);
  EXPECT_TRUE(near(s.getVertexNormal(0), zv_Vector(r6, r6, 2 * r6)));
}

// Moves made before the first (full) update are done with by it: a later
// update recomputes only around the vertices moved since.
TEST_F(NormalUpdate, FullUpdateForgetsEarlierMoves) {
  build(MAKE_IFSET);
  ASSERT_TRUE(s.moveVertexPos(6, 1, 1, 1));
  s.updateFaceNormals();
  EXPECT_TRUE(s.getMovedVertices().empty());
  markFaces();
  ASSERT_TRUE(s.moveVertexPos(18, 3, 3, 1));
  s.updateFaceNormals();
  expectFacesRecomputed(facesAround(18));
}

TEST_F(NormalUpdate, MovedVerticesAreListedOnceInFirstMoveOrder) {
  build(MAKE_MESH);
  s.moveVertexPos(6, 1, 1, 1);
  s.moveVertexPos(3, 3, 0, 1);
  s.moveVertexPos(6, 1, 1, 2);
  s.moveVertexPos(7, 1, 2, 3, 1);
  EXPECT_EQ(s.getMovedVertices(), (std::vector<int>{6, 3}));
  s.updateFaceNormals();
  EXPECT_TRUE(s.getMovedVertices().empty());
  s.moveVertexPos(3, 3, 0, 0);
  EXPECT_EQ(s.getMovedVertices(), (std::vector<int>{3}));
}

TEST_F(NormalUpdate, UpdateNormalsComputesFaceNormalsFirst) {
  build(MAKE_IFSET);
  s.updateNormals();
  EXPECT_EQ(s.getFaceNormals().size(), 32u);
  EXPECT_TRUE(s.getVertexNormals().empty());
  s.updateNormals();
  EXPECT_EQ(s.getVertexNormals().size(), 25u);
}

TEST_F(NormalUpdate, ClearedVertexFlagsSkipTheVertexPass) {
  build(MAKE_MESH);
  markVertices();
  s.moveVertexPos(6, 1, 1, 1);
  s.updateFaceNormals();
  s.clearVertexFlags();
  s.updateVertexNormals();
  expectVerticesRecomputed({});
  // Pending flags are all set outside an update; setting them again changes
  // nothing for the next pass.
  s.resetFacePending();
  markFaces();
  s.moveVertexPos(6, 1, 1, 2);
  s.updateFaceNormals();
  expectFacesRecomputed(facesAround(6));
}

// A face that has a vertex at two corners counts twice in its normal.
TEST(NormalSums, FaceCountedOncePerCorner) {
  const std::vector<zv_Vector> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};
  // Face 0 (+z) has vertex 0 at two corners; face 1 (+x) has it once.
  const zvtest::Faces faces = {{1, 2, 3, 1}, {1, 3, 4, 5}};
  zv_IndexFaceSet s;
  ASSERT_TRUE(s.MakeMesh(&p, &faces, nullptr, true));
  EXPECT_TRUE(near(s.getFaceNormal(0), zv_Vector(0, 0, 1)));
  EXPECT_TRUE(near(s.getFaceNormal(1), zv_Vector(1, 0, 0)));
  const double r5 = 1 / std::sqrt(5.0);
  EXPECT_TRUE(near(s.getVertexNormal(0), zv_Vector(r5, 0, 2 * r5)));
  // The same after a move recomputes it from the vertex-to-faces table.
  s.moveVertexPos(1, 2, 0, 0);
  s.updateVertexNormals();
  EXPECT_TRUE(near(s.getVertexNormal(0), zv_Vector(r5, 0, 2 * r5)));
}

// The full pass after building and the incremental pass after moves compute
// normals by separate code: moving every vertex onto itself must give the
// very same floats.
TEST(NormalSums, FullPassAgreesWithIncrementalPass) {
  std::vector<zv_Vector> p;
  unsigned seed = 7;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>(seed >> 8 & 0xffff) / 4096.0 - 8.0;
  };
  for (int i = 0; i < 60; ++i) p.emplace_back(next(), next(), next());
  zvtest::Faces faces;
  for (int f = 0; f < 100; ++f) {
    const int a = f % 60, b = (f * 7 + 1) % 60, c = (f * 13 + 5) % 60;
    faces.push_back({a + 1, b + 1, c + 1});
  }
  faces.push_back({1, 1, 2});  // degenerate: a zero normal
  zv_IndexFaceSet s;
  ASSERT_TRUE(s.MakeMesh(&p, &faces, nullptr, false));
  const std::vector<zv_FVector> faceNormals = s.getFaceNormals();
  const std::vector<zv_FVector> vertexNormals = s.getVertexNormals();
  for (int v = 0; v < 60; ++v) {
    const zv_Vector at = s.getPosVec(v);
    s.moveVertexPos(v, at.x, at.y, at.z);
  }
  s.updateVertexNormals();
  ASSERT_EQ(s.getFaceNormals().size(), faceNormals.size());
  for (size_t f = 0; f < faceNormals.size(); ++f) {
    EXPECT_EQ(s.getFaceNormals()[f].x, faceNormals[f].x) << "face " << f;
    EXPECT_EQ(s.getFaceNormals()[f].y, faceNormals[f].y) << "face " << f;
    EXPECT_EQ(s.getFaceNormals()[f].z, faceNormals[f].z) << "face " << f;
  }
  for (size_t v = 0; v < vertexNormals.size(); ++v) {
    EXPECT_EQ(s.getVertexNormals()[v].x, vertexNormals[v].x) << "vertex " << v;
    EXPECT_EQ(s.getVertexNormals()[v].y, vertexNormals[v].y) << "vertex " << v;
    EXPECT_EQ(s.getVertexNormals()[v].z, vertexNormals[v].z) << "vertex " << v;
  }
  EXPECT_EQ(faceNormals.back().x, 0.0f);
}
