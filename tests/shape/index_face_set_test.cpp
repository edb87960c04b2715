/*
 * Checks the indexed face set as a container and as a builder of derived data. A mesh comes in
 * through allocate, makeIFSet or MakeMesh, which replace the old one or, on bad input, leave it as
 * it was. Edges and normals are then compared with hand-made lists, with a plain restatement of
 * the edge rule, or between two numberings of one mesh. After makeIFSet the normals stay empty
 * until an update call. Accessors take an index and often a base, and answer a neutral value when
 * the difference is out of range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "report_capture.h"
#include "shape_test_util.h"
#include "shape/zv_IndexFaceSet.h"

using zvtest::Faces;
using zvtest::near;
using zvtest::Pairs;

namespace {

// Builds through makeIFSet with 0-based indices.
void build(zv_IndexFaceSet& s, int corners, const std::vector<int>& indices,
           const std::vector<zv_Vector>& positions) {
  // The face count is derived from the list, so corners must divide its length: six indices with
  // three corners make two faces.
  s.makeIFSet(static_cast<int>(indices.size()) / corners, corners, indices.data(),
              static_cast<int>(positions.size()), positions.data(), 0);
}

const std::vector<zv_Vector> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

}  // namespace

TEST(IndexFaceSet, ConstructionState) {
  zv_IndexFaceSet s;
  EXPECT_EQ(s.getObjectType(), ZV_OBJ_INDEXFACESET);
  EXPECT_NE(s.getPaletteData(), nullptr);
  EXPECT_EQ(s.getPosSize(), 0);
  EXPECT_EQ(s.getFaceSize(), 0);
  EXPECT_EQ(s.getFaceType(), ZV_FACE_NONE);
  EXPECT_EQ(s.getCornerCount(), 0);
  // A new set already counts as dirty, though it has no normals to refresh.
  EXPECT_TRUE(s.isNormalsDirty());
  EXPECT_FALSE(s.isFaceMaterialIDUsed());
  EXPECT_FALSE(s.isClone());
  EXPECT_EQ(s.getCloneSource(), nullptr);
  // Updates and moves on an empty set do nothing.
  s.updateNormals();
  s.updateFaceNormals();
  s.updateVertexNormals();
  EXPECT_TRUE(s.getFaceNormals().empty());
  EXPECT_TRUE(s.getVertexNormals().empty());
  EXPECT_FALSE(s.moveVertexPos(0, 1, 2, 3));
}

TEST(IndexFaceSet, AllocateChecksItsSizes) {
  struct Case {
    int faces, corners, vertices;
    bool ok;
  };
  // The sizes need at least one face, three or four corners and three vertices. In the last case
  // INT_MAX * 4 does not fit an int, so the product must not be trusted before the face count is
  // checked.
  const Case cases[] = {
      {1, 3, 3, true},    {2, 4, 5, true},  {0, 3, 3, false},        {-1, 3, 3, false},
      {1, 2, 3, false},   {1, 5, 3, false}, {1, 3, 2, false},        {1, 4, -1, false},
      {INT_MAX, 4, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.faces << " " << c.corners << " " << c.vertices);
    zv_IndexFaceSet s;
    // Each case starts from a filled triangle with a material id and computed normals, so that
    // success has something to wipe and refusal has something to keep.
    build(s, 3, {0, 1, 2}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    s.setFaceMaterialID(0, 3);
    s.updateVertexNormals();
    EXPECT_EQ(s.allocate(c.faces, c.corners, c.vertices), c.ok);
    if (c.ok) {
      EXPECT_EQ(s.getPosSize(), c.vertices);
      EXPECT_EQ(s.getFaceSize(), c.faces);
      EXPECT_EQ(s.getFaceType(), c.corners == 3 ? ZV_FACE_TRIANGLE : ZV_FACE_QUAD);
      EXPECT_EQ(s.getFaceIndices().size(), static_cast<size_t>(c.faces * c.corners));
      EXPECT_TRUE(s.getFaceNormals().empty());
      EXPECT_TRUE(s.getVertexNormals().empty());
      EXPECT_TRUE(s.getEdgeList().empty());
      EXPECT_TRUE(s.isNormalsDirty());
      EXPECT_FALSE(s.isFaceMaterialIDUsed());
      EXPECT_EQ(s.getFaceMaterialID(0), -1);
    } else {
      // A refused call changes nothing: the three vertices, the material id and the normals are
      // still there.
      EXPECT_EQ(s.getPosSize(), 3);
      EXPECT_EQ(s.getFaceMaterialID(0), 3);
      EXPECT_FALSE(s.getVertexNormals().empty());
    }
  }
}

TEST(IndexFaceSet, MakeIFSetTakesBasedIndicesAndRefusesBadOnes) {
  const int oneBased[] = {1, 2, 3, 1, 3, 4};
  zv_IndexFaceSet s;
  // The base is subtracted from every index, so 1, 3, 4 is stored as 0, 2, 3.
  s.makeIFSet(2, 3, oneBased, 4, kSquare.data(), 1);
  ASSERT_EQ(s.getFaceSize(), 2);
  EXPECT_EQ(s.getFaceIndices(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
  // Normals wait for the first update.
  EXPECT_TRUE(s.getFaceNormals().empty());
  // Reading a normal does not compute it; until an update the answer is the zero vector.
  EXPECT_EQ(s.getFaceNormal(0), zv_Vector());

  struct Case {
    const char* name;
    std::vector<int> indices;
    int base;
    bool nullPositions;
  };
  // An index is valid when index minus base lies in 0 to 3. Index 0 with base 1 gives -1, and 5
  // with base 1 gives 4, one past the end. With base INT_MIN the difference exceeds an int, so it
  // cannot be formed in int arithmetic.
  const Case cases[] = {
      {"below the base", {0, 1, 2}, 1, false},
      {"past the vertices", {1, 2, 4}, 0, false},
      {"past the vertices with base 1", {1, 2, 5}, 1, false},
      {"huge base", {1, 2, 3}, INT_MIN, false},
      {"null positions", {0, 1, 2}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_IndexFaceSet t;
    t.makeIFSet(2, 3, oneBased, 4, kSquare.data(), 1);
    // The refused second call must leave the two faces of the first in place, which is why the
    // mesh is built before.
    t.makeIFSet(1, 3, c.indices.data(), 4, c.nullPositions ? nullptr : kSquare.data(), c.base);
    EXPECT_EQ(t.getFaceSize(), 2);
    EXPECT_EQ(t.getFaceData(1), (std::vector<int>{0, 2, 3}));
  }
  zv_IndexFaceSet t;
  t.makeIFSet(1, 3, nullptr, 4, kSquare.data(), 0);
  EXPECT_EQ(t.getFaceType(), ZV_FACE_NONE);
}

// Every accessor answers its neutral value outside its range; with a base
// the range moves with it.
TEST(IndexFaceSet, AccessorsOutsideTheirRanges) {
  zv_IndexFaceSet s;
  build(s, 3, {0, 1, 2, 0, 2, 3}, kSquare);
  s.updateVertexNormals();
  const zv_Vector zero;
  EXPECT_EQ(s.getPosVec(-1), zero);
  EXPECT_EQ(s.getPosVec(4), zero);
  EXPECT_TRUE(near(s.getPosVec(3), zv_Vector(0, 1, 0)));

  struct FaceCase {
    int face, corner, expected;
  };
  // Face and corner need separate checks. Face 0, corner 3 would be flat index 0 * 3 + 3 = 3, a
  // valid place that belongs to face 1.
  const FaceCase faceCases[] = {{0, 0, 0}, {1, 2, 3}, {-1, 0, -1}, {2, 0, -1},
                                {0, -1, -1}, {0, 3, -1}, {INT_MIN, 0, -1}};
  for (const FaceCase& c : faceCases) {
    SCOPED_TRACE(testing::Message() << c.face << "," << c.corner);
    EXPECT_EQ(s.getFaceData(c.face, c.corner), c.expected);
  }
  EXPECT_TRUE(s.getFaceData(2).empty());
  EXPECT_TRUE(s.getFaceData(-1).empty());
  zv_IndexFaceSet empty;
  EXPECT_EQ(empty.getFaceData(0, 0), -1);
  EXPECT_TRUE(empty.getFaceData(0).empty());

  // The position reached is index minus base, so index 2 with base 1 is face 1. The extreme pairs
  // guard against wrapping: INT_MIN - INT_MAX is -4294967295, which in 32 bits would wrap to 1 and
  // pass for a valid face or vertex.
  struct BaseCase {
    int index, base;
    bool inRange;
  };
  // Two faces.
  const BaseCase faceBases[] = {{0, 0, true},   {1, 0, true},  {2, 0, false},
                                {1, 1, true},   {2, 1, true},  {0, 1, false},
                                {-1, -1, true}, {3, 1, false}, {INT_MAX, INT_MIN, false},
                                {INT_MIN, INT_MAX, false}};
  for (const BaseCase& c : faceBases) {
    SCOPED_TRACE(testing::Message() << "face " << c.index << " base " << c.base);
    EXPECT_EQ(s.setFaceNormal(c.index, zv_Vector(0, 1, 0), c.base), c.inRange);
    // A refused write is followed by a read with the same index and base, which must give zero and
    // not a neighbour's normal.
    EXPECT_EQ(s.getFaceNormal(c.index, c.base), c.inRange ? zv_Vector(0, 1, 0) : zero);
  }
  // Four vertices.
  const BaseCase vertexBases[] = {{3, 0, true},  {4, 0, false},  {4, 1, true},
                                  {0, 1, false}, {-1, 0, false}, {-1, -1, true},
                                  {INT_MAX, INT_MIN, false}, {INT_MIN, INT_MAX, false}};
  for (const BaseCase& c : vertexBases) {
    SCOPED_TRACE(testing::Message() << "vertex " << c.index << " base " << c.base);
    EXPECT_EQ(s.setVertexNormal(c.index, zv_Vector(1, 0, 0), c.base), c.inRange);
    EXPECT_EQ(s.getVertexNormal(c.index, c.base), c.inRange ? zv_Vector(1, 0, 0) : zero);
    EXPECT_EQ(s.moveVertexPos(c.index, zv_Vector(5, 5, 5), c.base), c.inRange);
  }
  const double xyz[3] = {7, 8, 9};
  EXPECT_TRUE(s.moveVertexPos(1, xyz, 1));
  EXPECT_TRUE(near(s.getPosVec(0), zv_Vector(7, 8, 9)));
  // The cast picks the overload that takes a pointer to three doubles; a null one is refused even
  // though vertex 0 exists.
  EXPECT_FALSE(s.moveVertexPos(0, static_cast<const double*>(nullptr), 0));

  EXPECT_EQ(s.getFaceMaterialID(-1), -1);
  EXPECT_EQ(s.getFaceMaterialID(2), -1);
  EXPECT_FALSE(s.setFaceMaterialID(2, 1));
  // A refused id must not switch on the use of material ids; the first accepted one does.
  EXPECT_FALSE(s.isFaceMaterialIDUsed());
  EXPECT_TRUE(s.setFaceMaterialID(1, 5));
  EXPECT_TRUE(s.isFaceMaterialIDUsed());
  EXPECT_EQ(s.getFaceMaterialID(1), 5);
}

TEST(IndexFaceSet, EdgeListOrder) {
  struct Case {
    const char* name;
    int corners;
    std::vector<int> indices;
    int vertices;
    Pairs edges;
  };
  // Pairs are written smaller end first. In the two triangles the diagonal 0-2 is met twice and
  // listed once. The face 0, 3, 1 meets 0-3 before 1-0, so 3 stays ahead of 1. The block's six
  // quads have 24 face edges, each shared by two faces, which leaves 12.
  const Case cases[] = {
      {"one quad", 4, {0, 1, 2, 3}, 4, {{0, 1}, {0, 3}, {1, 2}, {2, 3}}},
      {"two triangles share an edge",
       3,
       {0, 1, 2, 0, 2, 3},
       4,
       {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {2, 3}}},
      // Larger ends keep the order in which the faces meet them.
      {"first seen order", 3, {0, 3, 1}, 4, {{0, 3}, {0, 1}, {1, 3}}},
      {"block",
       4,
       {0, 1, 3, 2, 4, 6, 7, 5, 2, 6, 4, 0, 1, 5, 7, 3, 0, 4, 5, 1, 2, 3, 7, 6},
       8,
       {{0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 5}, {2, 3}, {2, 6}, {3, 7}, {4, 6}, {4, 5}, {5, 7},
        {6, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_IndexFaceSet s;
    // All positions are default vectors, since the edge list depends on the indices alone.
    build(s, c.corners, c.indices, std::vector<zv_Vector>(static_cast<size_t>(c.vertices)));
    EXPECT_EQ(zvtest::edgePairs(s), c.edges);
  }
}

// The edge list by its rule: every face edge, in face and corner order, is
// filed under its smaller end unless it is filed there already; the smaller
// ends ascend.
Pairs ruleEdges(int corners, const std::vector<int>& indices, int vertices) {
  std::vector<std::vector<std::uint32_t>> larger(static_cast<size_t>(vertices));
  const size_t n = static_cast<size_t>(corners);
  for (size_t i = 0; i < indices.size(); ++i) {
    // The last corner of a face connects back to its first: with three corners, index 5 is
    // followed by 3 and not 6.
    const size_t next = i % n == n - 1 ? i + 1 - n : i + 1;
    const std::uint32_t a = static_cast<std::uint32_t>(indices[i]);
    const std::uint32_t b = static_cast<std::uint32_t>(indices[next]);
    std::vector<std::uint32_t>& filed = larger[std::min(a, b)];
    if (std::find(filed.begin(), filed.end(), std::max(a, b)) == filed.end())
      filed.push_back(std::max(a, b));
  }
  Pairs pairs;
  for (size_t v = 0; v < larger.size(); ++v)
    for (std::uint32_t end : larger[v]) pairs.emplace_back(static_cast<std::uint32_t>(v), end);
  return pairs;
}

// Compares bytes because == treats 0 and -0 as equal, and that difference is just what the test is
// after.
bool sameBits(const zv_FVector& a, const zv_FVector& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every corner its own vertex, numbered in corner order, is the mesh of a
// reader that shares no vertex, and the set builds its edges and vertex
// normals without tables for it. The same mesh numbered backwards takes the
// general way: both must give the edges of the rule and the same normals
// bit for bit, even where a face normal has a negative zero (the vertex
// normal's sum makes it positive).
TEST(IndexFaceSet, CornersInOrderGiveTheArraysOfAnyOtherNumbering) {
  for (int n : {3, 4}) {
    SCOPED_TRACE(n);
    // The first triangle's normal is (-0, -0, 1); a face of one point
    // repeated has none; two vertices at the end are used by no face.
    std::vector<zv_Vector> points = {{0, 0, 0}, {1, -1, 0}, {0.5, 1, 0}};
    if (n == 4) points.emplace_back(-0.5, 0.5, 0);
    unsigned seed = 7;
    // A fixed seed gives the same sequence on every run, in steps of 0.001 from -1 to 1; the
    // unsigned arithmetic wraps by definition. The order in which the three calls of one point are
    // evaluated is up to the compiler, which does no harm because both meshes are made from the
    // same points.
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<double>((seed >> 8) % 2001) / 1000.0 - 1.0;
    };
    for (int k = 0; k < 40 * n; ++k) points.emplace_back(next(), next(), next());
    for (int k = 0; k < n; ++k) points.emplace_back(0.25, 0.25, 0.25);
    // Taken before the two unused vertices are added, so the faces cover just the points up to
    // here. For triangles that is 3 + 120 + 3 = 126 corners, hence 42 faces and 128 vertices.
    const int corners = static_cast<int>(points.size());
    points.emplace_back(3, 3, 3);
    points.emplace_back(4, 4, 4);
    const int vertices = static_cast<int>(points.size());

    Faces inOrder, backwards;
    std::vector<int> inOrderIndices, backwardsIndices;
    for (int f = 0; f * n < corners; ++f) {
      inOrder.emplace_back();
      backwards.emplace_back();
      for (int k = 0; k < n; ++k) {
        const int id = f * n + k + 1;
        inOrder.back().push_back(id);
        // Mirrors the 1-based id: with 128 vertices, 1 becomes 128 and 128 becomes 1. Since the
        // points are reversed as well, each corner still has the same position.
        backwards.back().push_back(vertices + 1 - id);
        inOrderIndices.push_back(id - 1);
        backwardsIndices.push_back(vertices - id);
      }
    }
    const std::vector<zv_Vector> reversed(points.rbegin(), points.rend());
    zv_IndexFaceSet a, b;
    ASSERT_TRUE(a.MakeMesh(&points, &inOrder, nullptr, false));
    ASSERT_TRUE(b.MakeMesh(&reversed, &backwards, nullptr, false));
    EXPECT_EQ(zvtest::edgePairs(a), ruleEdges(n, inOrderIndices, vertices));
    // Renumbering changes which end of an edge is the smaller, so the second mesh needs its own
    // expected list.
    EXPECT_EQ(zvtest::edgePairs(b), ruleEdges(n, backwardsIndices, vertices));

    ASSERT_EQ(a.getFaceNormals().size(), inOrder.size());
    ASSERT_EQ(a.getVertexNormals().size(), points.size());
    ASSERT_EQ(b.getVertexNormals().size(), points.size());
    for (size_t f = 0; f < inOrder.size(); ++f)
      EXPECT_TRUE(sameBits(a.getFaceNormals()[f], b.getFaceNormals()[f])) << "face " << f;
    for (int v = 0; v < vertices; ++v) {
      // Vertex v of the first mesh is vertex vertices - 1 - v of the second.
      EXPECT_TRUE(sameBits(a.getVertexNormals()[static_cast<size_t>(v)],
                           b.getVertexNormals()[static_cast<size_t>(vertices - 1 - v)]))
          << "vertex " << v;
    }
    if (n == 3) {
      EXPECT_TRUE(std::signbit(a.getFaceNormals()[0].x));
      // A sum that starts at 0 turns -0 into 0. Code that copies the face normal of a vertex with
      // a single face would keep the sign and differ from the general way.
      EXPECT_FALSE(std::signbit(a.getVertexNormals()[0].x));
    }
    // No face uses the last vertex and the last face is one point repeated. Both normals must be
    // exactly zero, not the NaN of a division by a zero length.
    EXPECT_EQ(a.getVertexNormal(vertices - 1), zv_Vector());
    EXPECT_EQ(a.getFaceNormal(static_cast<int>(inOrder.size()) - 1), zv_Vector());
  }
}

// A shared numbering takes the general edge list: the rule's edges, for a
// grid whose vertices have up to six edges and repeated ones.
TEST(IndexFaceSet, SharedCornersGiveTheEdgesOfTheRule) {
  const zvtest::Grid g = zvtest::makeGrid(5, 4);
  std::vector<int> indices;
  for (const std::vector<int>& face : g.faces)
    for (int id : face) indices.push_back(id - 1);
  zv_IndexFaceSet s;
  ASSERT_TRUE(s.MakeMesh(&g.vertices, &g.faces, nullptr, false));
  EXPECT_EQ(zvtest::edgePairs(s), ruleEdges(3, indices, static_cast<int>(g.vertices.size())));
  // The list has to be allocated at its final length; one grown step by step could keep spare
  // capacity and fail here.
  EXPECT_EQ(s.getEdgeList().capacity(), s.getEdgeList().size());
}

TEST(IndexFaceSet, FaceNormalFormulas) {
  const std::vector<zv_Vector> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0},
                                    {1, 1, 1}, {2, 1, 0}, {0, 2, 0}, {0.5, 1, 0.5}};
  zv_IndexFaceSet s;
  build(s, 3, {0, 1, 2}, p);
  EXPECT_TRUE(near(s.calcFaceNormal(0, 1, 2), zv_Vector(0, 0, 1)));
  // Swapping two corners reverses the direction, so the corner order decides which side a face
  // looks to.
  EXPECT_TRUE(near(s.calcFaceNormal(0, 2, 1), zv_Vector(0, 0, -1)));
  EXPECT_EQ(s.calcFaceNormal(0, 1, 3), zv_Vector());  // collinear
  // There are eight positions, so index 8 is the first one past the end.
  EXPECT_EQ(s.calcFaceNormal(0, 1, 8), zv_Vector());
  EXPECT_EQ(s.calcFaceNormal(-1, 1, 2), zv_Vector());

  struct Case {
    const char* name;
    bool raised;  // the reflex corner (vertex 7) lifted off the plane
    std::vector<int> corners;
    zv_Vector normal;
  };
  // The turns at the corners of the quad 0, 1, 4, 2 are (0, -1, 1), (-1, -1, 1), (-1, 0, 1) and
  // (0, 0, 1). They add up to (-2, -2, 4) with length 2 * sqrt(6), which gives (-r6, -r6, 2 * r6).
  // Scaling each turn to unit length before adding would give another direction.
  const double r6 = 1 / std::sqrt(6.0);
  const Case cases[] = {
      {"not coplanar: the sum of the turns", false, {0, 1, 4, 2}, zv_Vector(-r6, -r6, 2 * r6)},
      {"concave and flat", false, {0, 5, 6, 7}, zv_Vector(0, 0, 1)},
      {"concave and flat, reversed", false, {7, 6, 5, 0}, zv_Vector(0, 0, -1)},
      // The raised reflex corner turns against the others; flipped, it
      // agrees with them and the normal stays +z (unflipped it would tilt
      // to (0.32, 0, 0.95)).
      {"concave, reflex corner raised", true, {0, 5, 6, 7}, zv_Vector(0, 0, 1)},
      {"three corners", false, {0, 1, 2}, zv_Vector()},
      {"bad index", false, {0, 1, 4, 9}, zv_Vector()},
  };
  zv_IndexFaceSet q;
  std::vector<zv_Vector> flat = p;
  flat[7].z = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The quad 0, 1, 2, 3 only serves to load the positions; the corners under test are passed to
    // calcPolyNormal directly. Three corners give zero there, although calcFaceNormal finds +z for
    // the same ones.
    build(q, 4, {0, 1, 2, 3}, c.raised ? p : flat);
    EXPECT_TRUE(near(q.calcPolyNormal(static_cast<int>(c.corners.size()), c.corners.data()),
                     c.normal));
  }
  EXPECT_EQ(q.calcPolyNormal(4, nullptr), zv_Vector());
}

TEST(IndexFaceSet, PrintPosReportsEveryPosition) {
  zv_IndexFaceSet s;
  build(s, 3, {0, 1, 2}, {{0, 0, 0}, {1.5, 0, 0}, {0, -2, 0.25}});
  zvtest::ReportCapture capture;
  s.printPos("v");
  // One line per vertex in index order, with the given name in front and six decimals for each
  // coordinate.
  EXPECT_EQ(capture.text(),
            "v[0] = (0.000000, 0.000000, 0.000000)\n"
            "v[1] = (1.500000, 0.000000, 0.000000)\n"
            "v[2] = (0.000000, -2.000000, 0.250000)\n");
}
