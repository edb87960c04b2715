/*
 * Checks the mesh builders for circle, sphere, prism, cone and block, together with the setters
 * that resize or redivide them afterwards. Each builder fixes a vertex order and a face order, and
 * the setters depend on that layout because they find the size and the parts of a shape from its
 * vertices. Resizers move vertices in place and leave the normals to a later update, while divide
 * setters build a new mesh of the same size. Calls that cannot work must leave the set unchanged.
 * Vertex and face numbers passed to the set are 0-based, but the face tables list corners 1-based.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "shape_test_util.h"
#include "shape/zv_IndexFaceSet.h"

using zvtest::near;

namespace {

const double kPi = 3.14159265358979323846;

// The mean of the face's corners, used as a point on the face for the outward test. A face without
// corners would divide by zero, so pass only valid face numbers.
zv_Vector centroid(const zv_IndexFaceSet& s, int face) {
  zv_Vector c;
  const std::vector<int> ids = s.getFaceData(face);
  for (int id : ids) c += s.getPosVec(id);
  return c / static_cast<double>(ids.size());
}

// Faces given 1-based, as the tables list them.
void expectFaces(const zv_IndexFaceSet& s, const std::vector<std::pair<int, std::vector<int>>>& f) {
  for (const auto& [face, ids] : f) {
    std::vector<int> zeroBased;
    for (int id : ids) zeroBased.push_back(id - 1);
    // The comparison is exact, so the starting corner and the winding count, not just the set of
    // corners.
    EXPECT_EQ(s.getFaceData(face), zeroBased) << "face " << face;
  }
}

}  // namespace

// Counts, vertices, outward normals of every primitive at two divisions.
TEST(Primitives, CountsPositionsAndOutwardNormals) {
  // The counts follow from the divisions. A circle of d has 4d+1 vertices and 4d faces; a sphere
  // of d has 2d-1 rings of 4d vertices plus two poles, so d=2 gives 3*8+2=26. A prism of n has
  // 2n+2 vertices and 4n faces, a cone n+2 and 2n.
  struct Case {
    const char* name;
    std::function<void(zv_IndexFaceSet&)> make;
    int vertices, faces;
    zv_Vector inside;  // every face normal points away from it
    // Spot checks as pairs of 0-based vertex number and expected position.
    std::vector<std::pair<int, zv_Vector>> positions;
  };
  // The sine and cosine of 45 degrees. On the sphere of 2 the first ring lies at height h with
  // radius h, so its vertex halfway to the z axis is (h*h, h, h*h) = (0.5, h, 0.5).
  const double h = std::sqrt(0.5);
  // Prisms and cones start at z=0 and extend to minus the height, so their inside points have
  // negative z. A circle is flat and has no inside; a point below it makes the test demand normals
  // towards +z.
  const Case cases[] = {
      {"circle 1", [](zv_IndexFaceSet& s) { s.makeCircle(1, 2); }, 5, 4, zv_Vector(0, 0, -1),
       {{0, {0, 0, 0}}, {1, {2, 0, 0}}, {2, {0, 2, 0}}, {4, {0, -2, 0}}}},
      {"circle 3", [](zv_IndexFaceSet& s) { s.makeCircle(3, 1); }, 13, 12, zv_Vector(0, 0, -1),
       {{2, {std::cos(kPi / 6), std::sin(kPi / 6), 0}}, {12, {std::cos(-kPi / 6), -0.5, 0}}}},
      {"sphere 1", [](zv_IndexFaceSet& s) { s.makeSphere(1, 3); }, 6, 8, zv_Vector(),
       {{0, {0, 3, 0}}, {1, {3, 0, 0}}, {2, {0, 0, 3}}, {3, {-3, 0, 0}}, {5, {0, -3, 0}}}},
      {"sphere 2", [](zv_IndexFaceSet& s) { s.makeSphere(2, 1); }, 26, 48, zv_Vector(),
       {{0, {0, 1, 0}}, {1, {h, h, 0}}, {2, {0.5, h, 0.5}}, {9, {1, 0, 0}}, {17, {h, -h, 0}},
        {25, {0, -1, 0}}}},
      {"prism 3", [](zv_IndexFaceSet& s) { s.makePrism(3, 1, 2, 4); }, 8, 12, zv_Vector(0, 0, -2),
       {{0, {0, 0, 0}}, {1, {2, 0, 0}}, {4, {0, 0, -4}}, {5, {1, 0, -4}},
        {6, {-0.5, std::sqrt(0.75), -4}}}},
      {"prism 8", [](zv_IndexFaceSet& s) { s.makePrism(8, 1, 1, 1); }, 18, 32,
       zv_Vector(0, 0, -0.5), {{3, {0, 1, 0}}, {9, {0, 0, -1}}, {12, {0, 1, -1}}}},
      {"cone 3", [](zv_IndexFaceSet& s) { s.makeCone(3, 1, 2); }, 5, 6, zv_Vector(0, 0, -0.5),
       {{0, {0, 0, 0}}, {1, {0, 0, -2}}, {2, {1, 0, 0}}, {3, {-0.5, std::sqrt(0.75), 0}}}},
      {"cone 12", [](zv_IndexFaceSet& s) { s.makeCone(12, 2, 1); }, 14, 24,
       zv_Vector(0, 0, -0.25), {{5, {0, 2, 0}}, {8, {-2, 0, 0}}}},
      {"block", [](zv_IndexFaceSet& s) { s.makeBlock(1, 2, 3); }, 8, 6, zv_Vector(),
       {{0, {0.5, 1, 1.5}}, {3, {-0.5, -1, 1.5}}, {6, {0.5, -1, -1.5}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_IndexFaceSet s;
    c.make(s);
    ASSERT_EQ(s.getPosSize(), c.vertices);
    ASSERT_EQ(s.getFaceSize(), c.faces);
    EXPECT_EQ(s.getFaceType(), std::string(c.name) == "block" ? ZV_FACE_QUAD : ZV_FACE_TRIANGLE);
    for (const auto& [v, p] : c.positions) EXPECT_TRUE(near(s.getPosVec(v), p)) << "vertex " << v;
    s.updateVertexNormals();
    for (int f = 0; f < s.getFaceSize(); ++f) {
      const zv_Vector n = s.getFaceNormal(f);
      EXPECT_NEAR(n.length(), 1.0, 1e-6) << "face " << f;
      // The product of two vectors is their dot product. It is positive when the normal points
      // away from the inside point: for a circle face, the z part is 1*(0-(-1)) = 1.
      EXPECT_GT(n * (centroid(s, f) - c.inside), 0) << "face " << f;
    }
  }
}

// The rows are mostly the first and last faces of each ring or band, since the last one has to
// wrap round to the ring's first vertex. One set is rebuilt for each shape, so a builder must also
// replace what the previous one left.
TEST(Primitives, FaceTables) {
  zv_IndexFaceSet s;
  s.makeSphere(1, 1);
  expectFaces(s, {{0, {1, 3, 2}}, {1, {1, 4, 3}}, {2, {1, 5, 4}}, {3, {1, 2, 5}},
                  {4, {6, 2, 3}}, {5, {6, 3, 4}}, {6, {6, 4, 5}}, {7, {6, 5, 2}}});
  // Divide 2: 8 cap faces, two bands of 16, 8 cap faces; rings start at
  // ids 2, 10, 18 and the south pole is 26.
  s.makeSphere(2, 1);
  // Face 22 shows the wrap: after vertex 9, the last of the first ring, comes 2 and not 10. Faces
  // 8 and 9 are the two halves of one quad between rings.
  expectFaces(s, {{7, {1, 2, 9}},
                  {8, {2, 3, 11}},
                  {9, {2, 11, 10}},
                  {22, {9, 2, 10}},
                  {23, {9, 10, 17}},
                  {24, {10, 11, 19}},
                  {39, {17, 18, 25}},
                  {40, {26, 18, 19}},
                  {47, {26, 25, 18}}});
  s.makeCircle(1, 1);
  expectFaces(s, {{0, {1, 2, 3}}, {3, {1, 5, 2}}});
  s.makePrism(3, 1, 1, 1);
  // Each sector gives four faces in a row: the cap at z=0, the far cap, then two side triangles.
  // With three sectors, faces 8 to 11 are the last one and wrap from vertex 4 to 2 and from 8 to
  // 6.
  expectFaces(s, {{0, {1, 2, 3}}, {1, {5, 7, 6}}, {2, {2, 6, 3}}, {3, {6, 7, 3}},
                  {8, {1, 4, 2}}, {9, {5, 6, 8}}, {10, {4, 8, 2}}, {11, {8, 6, 2}}});
  s.makeCone(3, 1, 1);
  // Vertex 1 is the base centre, 2 the apex and 3 to 5 the rim. Each sector gives a base face and
  // then a side face.
  expectFaces(s, {{0, {1, 3, 4}}, {1, {2, 4, 3}}, {4, {1, 5, 3}}, {5, {2, 3, 5}}});
  s.makeBlock(1, 1, 1);
  expectFaces(s, {{0, {1, 2, 4, 3}}, {1, {5, 7, 8, 6}}, {2, {3, 7, 5, 1}}, {3, {2, 6, 8, 4}},
                  {4, {1, 5, 6, 2}}, {5, {3, 4, 8, 7}}});
  s.updateFaceNormals();
  // The block's faces come in pairs, positive side first, along z, x and y.
  const zv_Vector axes[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (int f = 0; f < 6; ++f) EXPECT_TRUE(near(s.getFaceNormal(f), axes[f])) << "face " << f;
}

// Normals are read straight after the build, with no update call. Dividing a position by the
// radius 2 gives the exact outward direction; the faces only approximate the sphere, so a dot
// product above 0.95, about 18 degrees, is enough except at the poles, where symmetry makes the
// normal exact.
TEST(Primitives, SphereVertexNormalsPointOutward) {
  for (int d : {1, 4}) {
    SCOPED_TRACE(d);
    zv_IndexFaceSet s;
    s.makeSphere(d, 2);
    for (int v = 0; v < s.getPosSize(); ++v)
      EXPECT_GT(s.getVertexNormal(v) * (s.getPosVec(v) / 2.0), 0.95) << "vertex " << v;
    EXPECT_TRUE(near(s.getVertexNormal(0), zv_Vector(0, 1, 0)));
    EXPECT_TRUE(near(s.getVertexNormal(s.getPosSize() - 1), zv_Vector(0, -1, 0)));
  }
}

TEST(Primitives, BadDivideBuildsNothing) {
  const std::function<void(zv_IndexFaceSet&)> makers[] = {
      [](zv_IndexFaceSet& s) { s.makeCircle(0, 1); },
      [](zv_IndexFaceSet& s) { s.makeSphere(-1, 1); },
      [](zv_IndexFaceSet& s) { s.makePrism(0, 1, 1, 1); },
      [](zv_IndexFaceSet& s) { s.makeCone(-1000, 1, 1); },
      // 2^20 divisions would overflow the sphere's face count.
      [](zv_IndexFaceSet& s) { s.makeSphere(1 << 20, 1); },
  };
  for (const auto& make : makers) {
    zv_IndexFaceSet s;
    // A block is the one shape here made of quads, so a maker that built anything would change the
    // face type even if the vertex count happened to match.
    s.makeBlock(1, 1, 1);
    make(s);
    EXPECT_EQ(s.getPosSize(), 8);
    EXPECT_EQ(s.getFaceType(), ZV_FACE_QUAD);
  }
}

// Sizes are full edge lengths centred on the origin, so vertex 0 lies at half of each: size 4, 6,
// 8 puts it at (2, 3, 4). The two-argument forms take a value and an axis, 0 to 2 for x to z, and
// ignore any other axis.
TEST(Primitives, BlockResizers) {
  struct Case {
    const char* name;
    std::function<void(zv_IndexFaceSet&)> resize;
    zv_Vector vertex0;
  };
  const Case cases[] = {
      {"size xyz", [](zv_IndexFaceSet& s) { s.setBlockSize(4, 6, 8); }, {2, 3, 4}},
      {"size x", [](zv_IndexFaceSet& s) { s.setBlockSize(4, 0); }, {2, 1, 1.5}},
      {"size z", [](zv_IndexFaceSet& s) { s.setBlockSize(1, 2); }, {0.5, 1, 0.5}},
      {"size bad axis", [](zv_IndexFaceSet& s) { s.setBlockSize(4, 3); }, {0.5, 1, 1.5}},
      {"scale y", [](zv_IndexFaceSet& s) { s.setBlockScale(3.0, 1); }, {0.5, 3, 1.5}},
      {"scale bad axis", [](zv_IndexFaceSet& s) { s.setBlockScale(3.0, -1); }, {0.5, 1, 1.5}},
      {"scale xyz", [](zv_IndexFaceSet& s) { s.setBlockScale(2, 3, 4); }, {1, 3, 6}},
      {"scale", [](zv_IndexFaceSet& s) { s.setBlockScale(0.5); }, {0.25, 0.5, 0.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_IndexFaceSet s;
    s.makeBlock(1, 2, 3);
    s.updateVertexNormals();
    c.resize(s);
    EXPECT_TRUE(near(s.getPosVec(0), c.vertex0));
    // Vertex 7 is the corner opposite vertex 0, so it must stay its mirror image through the
    // origin.
    EXPECT_TRUE(near(s.getPosVec(7), zv_Vector() - c.vertex0));
    // Moved, not rebuilt: the normals wait for the next update.
    s.updateFaceNormals();
    EXPECT_TRUE(near(s.getFaceNormal(0), zv_Vector(0, 0, 1)));

    // The same resize on a set that is not a block changes nothing.
    zv_IndexFaceSet cone;
    // A cone of 6 has 6+2=8 vertices, as many as a block, so a resizer that looked at the vertex
    // count alone would wrongly accept it.
    cone.makeCone(6, 1, 1);
    const zv_Vector before = cone.getPosVec(0);
    c.resize(cone);
    EXPECT_TRUE(cone.getMovedVertices().empty());
    EXPECT_TRUE(near(cone.getPosVec(0), before));
  }
}

TEST(Primitives, CurvedResizersMoveVerticesInPlace) {
  struct Case {
    const char* name;
    std::function<void(zv_IndexFaceSet&)> make, resize;
    std::vector<std::pair<int, zv_Vector>> positions;
  };
  // The sine of 120 degrees: with three sides the second rim vertex is at (-0.5, s3) times the
  // radius, so a top radius of 3 moves it to (-1.5, 3*s3).
  const double s3 = std::sqrt(0.75);
  // The prism rows also check vertices that must not move: changing one radius leaves the other
  // ring alone, and the height shifts only the far end. A scale of -1 mirrors the sphere through
  // its centre and swaps the poles.
  const Case cases[] = {
      {"circle radius", [](zv_IndexFaceSet& s) { s.makeCircle(1, 2); },
       [](zv_IndexFaceSet& s) { s.setCircleRadius(3); }, {{0, {0, 0, 0}}, {2, {0, 3, 0}}}},
      {"circle scale", [](zv_IndexFaceSet& s) { s.makeCircle(1, 2); },
       [](zv_IndexFaceSet& s) { s.setCircleScale(0.5); }, {{1, {1, 0, 0}}, {3, {-1, 0, 0}}}},
      {"sphere radius", [](zv_IndexFaceSet& s) { s.makeSphere(1, 2); },
       [](zv_IndexFaceSet& s) { s.setSphereRadius(5); }, {{0, {0, 5, 0}}, {2, {0, 0, 5}}}},
      {"sphere scale", [](zv_IndexFaceSet& s) { s.makeSphere(1, 2); },
       [](zv_IndexFaceSet& s) { s.setSphereScale(-1); }, {{0, {0, -2, 0}}, {5, {0, 2, 0}}}},
      {"prism top", [](zv_IndexFaceSet& s) { s.makePrism(3, 1, 2, 4); },
       [](zv_IndexFaceSet& s) { s.setPrismTopRadius(3); },
       {{1, {2, 0, 0}}, {4, {0, 0, -4}}, {5, {3, 0, -4}}, {6, {-1.5, 3 * s3, -4}}}},
      {"prism bottom", [](zv_IndexFaceSet& s) { s.makePrism(3, 1, 2, 4); },
       [](zv_IndexFaceSet& s) { s.setPrismBottomRadius(1); },
       {{1, {1, 0, 0}}, {3, {-0.5, -s3, 0}}, {5, {1, 0, -4}}}},
      {"prism height", [](zv_IndexFaceSet& s) { s.makePrism(3, 1, 2, 4); },
       [](zv_IndexFaceSet& s) { s.setPrismHeight(1); },
       {{1, {2, 0, 0}}, {4, {0, 0, -1}}, {5, {1, 0, -1}}, {7, {-0.5, -s3, -1}}}},
      {"cone radius", [](zv_IndexFaceSet& s) { s.makeCone(3, 1, 2); },
       [](zv_IndexFaceSet& s) { s.setConeRadius(2); }, {{1, {0, 0, -2}}, {3, {-1, 2 * s3, 0}}}},
      {"cone height", [](zv_IndexFaceSet& s) { s.makeCone(3, 1, 2); },
       [](zv_IndexFaceSet& s) { EXPECT_TRUE(s.setConeHeight(5)); },
       {{1, {0, 0, -5}}, {2, {1, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_IndexFaceSet s;
    c.make(s);
    const int vertices = s.getPosSize();
    // Brings the normals up to date first, so that the dirty flag checked below can only come from
    // the resize.
    s.updateVertexNormals();
    c.resize(s);
    EXPECT_EQ(s.getPosSize(), vertices);
    EXPECT_TRUE(s.isNormalsDirty());
    for (const auto& [v, p] : c.positions) EXPECT_TRUE(near(s.getPosVec(v), p)) << "vertex " << v;
  }
  zv_IndexFaceSet cone;
  cone.makeCone(4, 1, 1);
  cone.updateVertexNormals();
  ASSERT_TRUE(cone.setConeHeight(2));
  // Only the apex, vertex 1, may be reported as moved; the base stays at z=0 whatever the height.
  EXPECT_EQ(cone.getMovedVertices(), (std::vector<int>{1}));
  zv_IndexFaceSet empty;
  EXPECT_FALSE(empty.setConeHeight(1));
}

// The divide setters take no size, so radius and height must be recovered from the current
// vertices before the rebuild replaces them. Sizes such as 1.5 and 2.5 would expose a setter that
// fell back to 1.
TEST(Primitives, DivideSettersKeepTheSize) {
  zv_IndexFaceSet s;
  s.makeCircle(2, 1.5);
  s.setCircleDivide(4);
  EXPECT_EQ(s.getPosSize(), 17);
  EXPECT_TRUE(near(s.getPosVec(1), zv_Vector(1.5, 0, 0)));

  s.makeSphere(1, 2.5);
  s.setSphereDivide(3);
  // Divide 3 gives 5 rings of 12 vertices and two poles, 62 in all.
  EXPECT_EQ(s.getPosSize(), 4 * 3 * 5 + 2);
  EXPECT_TRUE(near(s.getPosVec(0), zv_Vector(0, 2.5, 0)));
  EXPECT_TRUE(near(s.getPosVec(s.getPosSize() - 1), zv_Vector(0, -2.5, 0)));

  s.makePrism(4, 1, 2, 3);
  s.setPrismDivide(6);
  EXPECT_EQ(s.getPosSize(), 14);
  EXPECT_TRUE(near(s.getPosVec(1), zv_Vector(2, 0, 0)));
  // With 6 sides the far centre is vertex 7 and its rim starts at 8; with the 4 sides before, the
  // centre was vertex 5. The setter has to read the old layout and write the new one.
  EXPECT_TRUE(near(s.getPosVec(7), zv_Vector(0, 0, -3)));
  EXPECT_TRUE(near(s.getPosVec(8), zv_Vector(1, 0, -3)));

  s.makeCone(5, 2, 4);
  s.setConeDivide(7);
  EXPECT_EQ(s.getPosSize(), 9);
  EXPECT_TRUE(near(s.getPosVec(1), zv_Vector(0, 0, -4)));
  EXPECT_TRUE(near(s.getPosVec(2), zv_Vector(2, 0, 0)));
}

// Too few vertices to read the size back, a zero reference or a bad divide:
// the set stays as it was.
TEST(Primitives, SettersWithoutWhatTheyNeedDoNothing) {
  struct Case {
    const char* name;
    std::function<void(zv_IndexFaceSet&)> make, edit;
  };
  // A prism of 2 has only 2*2+2=6 vertices, and its divide setter must refuse it although 5 is a
  // valid count. A radius of 0 leaves nothing to scale from, since no factor turns 0 into 1.
  const Case cases[] = {
      {"circle divide, empty", [](zv_IndexFaceSet&) {},
       [](zv_IndexFaceSet& s) { s.setCircleDivide(3); }},
      {"sphere divide, empty", [](zv_IndexFaceSet&) {},
       [](zv_IndexFaceSet& s) { s.setSphereDivide(3); }},
      {"cone divide, empty", [](zv_IndexFaceSet&) {},
       [](zv_IndexFaceSet& s) { s.setConeDivide(3); }},
      {"prism divide, small", [](zv_IndexFaceSet& s) { s.makePrism(2, 1, 1, 1); },
       [](zv_IndexFaceSet& s) { s.setPrismDivide(5); }},
      {"circle divide 0", [](zv_IndexFaceSet& s) { s.makeCircle(2, 1); },
       [](zv_IndexFaceSet& s) { s.setCircleDivide(0); }},
      {"circle radius, zero reference", [](zv_IndexFaceSet& s) { s.makeCircle(2, 0); },
       [](zv_IndexFaceSet& s) { s.setCircleRadius(1); }},
      {"sphere radius, zero reference", [](zv_IndexFaceSet& s) { s.makeSphere(2, 0); },
       [](zv_IndexFaceSet& s) { s.setSphereRadius(1); }},
      {"empty resizers", [](zv_IndexFaceSet&) {},
       [](zv_IndexFaceSet& s) {
         s.setCircleRadius(1);
         s.setCircleScale(2);
         s.setSphereRadius(1);
         s.setSphereScale(2);
         s.setPrismTopRadius(1);
         s.setPrismBottomRadius(1);
         s.setPrismHeight(1);
         s.setConeRadius(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_IndexFaceSet s;
    c.make(s);
    // A copy, not a reference, so that it still holds the old positions after the edit.
    const std::vector<zv_FVector> before = s.getPositions();
    const int faces = s.getFaceSize();
    c.edit(s);
    EXPECT_EQ(s.getFaceSize(), faces);
    // Stops the case on a changed count, because the loop below indexes both lists by the old
    // size.
    ASSERT_EQ(s.getPositions().size(), before.size());
    for (size_t v = 0; v < before.size(); ++v)
      EXPECT_TRUE(near(zv_Vector(s.getPositions()[v]), zv_Vector(before[v])));
    // Catches a setter that reports vertices as moved although their coordinates came out equal.
    EXPECT_TRUE(s.getMovedVertices().empty());
  }
}
