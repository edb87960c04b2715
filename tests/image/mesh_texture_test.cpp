/*
 * Tests zv_MeshTexture as a growing store of textured triangles. Positions and texture coordinates
 * lie in two parallel arrays, three entries a triangle, with corner v of triangle tri at 3 * tri +
 * v. The tests follow growth through the setters, refused calls and their exact report text,
 * changes of the count, the reset by init() and the export to a zv_IndexFaceSet. Several start
 * from the two triangles of fillTwo; the refusal test also compares a snapshot taken before the
 * call with one taken after it.
 */
#include <gtest/gtest.h>

#include <climits>

#include "report_capture.h"
#include "shape/zv_IndexFaceSet.h"
#include "image/zv_MeshTexture.h"

using zvtest::fullReport;
using zvtest::ReportCapture;

namespace {

// Every position and coordinate of the mesh, for before/after comparisons.
struct Snapshot {
  // Held beside the arrays so that a count changed without them, or the reverse, shows up in the
  // comparison.
  int count;
  std::vector<zv_Vector> positions;
  std::vector<float> coords;
};

Snapshot snapshot(const zv_MeshTexture& mesh) {
  // Dereferencing the returned pointer copies the whole vector, so later changes to the mesh do
  // not reach the snapshot.
  Snapshot s{mesh.getTriNum(), *mesh.getPositionArray(), {}};
  // Flattens the coordinates to s, t, s, t and so on, which lets expectSame compare them as plain
  // floats in one step. Two triangles give 12 values.
  for (const zv_UVCoord& uv : *mesh.getTexCoordArray()) s.coords.insert(s.coords.end(), {uv.s, uv.t});
  return s;
}

void expectSame(const Snapshot& a, const Snapshot& b) {
  EXPECT_EQ(a.count, b.count);
  // The loop indexes both vectors by a's size, so it may run only when the sizes agree.
  ASSERT_EQ(a.positions.size(), b.positions.size());
  for (size_t i = 0; i < a.positions.size(); ++i) {
    EXPECT_EQ(a.positions[i].x, b.positions[i].x);
    EXPECT_EQ(a.positions[i].y, b.positions[i].y);
    EXPECT_EQ(a.positions[i].z, b.positions[i].z);
  }
  EXPECT_EQ(a.coords, b.coords);
}

// Two triangles with distinct corners and coordinates.
void fillTwo(zv_MeshTexture& mesh) {
  for (int tri = 0; tri < 2; ++tri) {
    for (int v = 0; v < 3; ++v) {
      // Triangle 1, corner 2 gets position (1, 2, 1) and coordinate (0.25, 0.5). The fractions
      // used are exact in a float, so tests can compare them with ==, and they stay within 0 to 1,
      // as setTextureCoord demands.
      ASSERT_TRUE(mesh.setVertexPos(tri, v, tri, v, 1));
      ASSERT_TRUE(mesh.setTextureCoord(tri, v, 0.125 * (tri + 1), 0.25 * v));
    }
  }
}

}  // namespace

TEST(MeshTexture, NewMeshIsEmpty) {
  zv_Image image(4, 4);
  // The mesh keeps the image's address, as the getImage() check shows. The image is declared first
  // and is therefore destroyed last.
  zv_MeshTexture mesh(&image);
  EXPECT_EQ(mesh.getObjectType(), ZV_OBJ_MESHTEXTURE);
  EXPECT_EQ(mesh.getImage(), &image);
  EXPECT_EQ(mesh.getTriNum(), 0);
  EXPECT_TRUE(mesh.getPositionArray()->empty());
  EXPECT_TRUE(mesh.getTexCoordArray()->empty());
}

TEST(MeshTexture, SettersGrowTheMeshWithZeros) {
  zv_MeshTexture mesh;
  // Storing into triangle 4 of an empty mesh creates triangles 0 to 4, which is 15 corners. The
  // stored one lands at 3 * 4 + 0 = 12, and the other 14 must be zero.
  EXPECT_TRUE(mesh.setVertexPos(4, 0, 1, 2, 3));
  EXPECT_EQ(mesh.getTriNum(), 5);
  ASSERT_EQ(mesh.getPositionArray()->size(), 15u);
  // The position setter has to lengthen the coordinate array as well, since the two share one
  // index.
  ASSERT_EQ(mesh.getTexCoordArray()->size(), 15u);
  for (size_t i = 0; i < 15; ++i) {
    EXPECT_EQ((*mesh.getPositionArray())[i], i == 12 ? zv_Vector(1, 2, 3) : zv_Vector(0, 0, 0));
    EXPECT_EQ((*mesh.getTexCoordArray())[i], zv_UVCoord(0, 0));
  }

  // Every setter grows on a new triangle and stores at 3 tri + v.
  EXPECT_TRUE(mesh.setVertexPos(5, 2, zv_Vector(4, 5, 6)));
  EXPECT_EQ(mesh.getTriNum(), 6);
  EXPECT_EQ((*mesh.getPositionArray())[17], zv_Vector(4, 5, 6));
  // Passes the range test because the float nearest to 1.00000001 is exactly 1. The refusal table
  // uses 1.0000001, whose nearest float lies just above 1.
  EXPECT_TRUE(mesh.setTextureCoord(6, 1, 0.5, 1.00000001));
  EXPECT_EQ(mesh.getTriNum(), 7);
  EXPECT_EQ(mesh.getTextureCoord(6, 1), zv_UVCoord(0.5, 1));
  EXPECT_TRUE(mesh.setTextureCoord(7, 0, zv_UVCoord(0.25, 0.75)));
  EXPECT_EQ(mesh.getTriNum(), 8);
  // Triangle 7, corner 0 is entry 3 * 7 + 0 = 21.
  EXPECT_EQ((*mesh.getTexCoordArray())[21], zv_UVCoord(0.25, 0.75));

  const std::vector<zv_Vector> three = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // The triangle setters come in two forms, a pointer to a vector and a pointer to the first of
  // three elements. Both are tried, on new triangles 8 and 9.
  EXPECT_TRUE(mesh.setTriPos(8, &three));
  const zv_Vector array[3] = {{7, 0, 0}, {0, 7, 0}, {0, 0, 7}};
  EXPECT_TRUE(mesh.setTriPos(9, array));
  EXPECT_EQ(mesh.getTriNum(), 10);
  EXPECT_EQ(mesh.getVertexPos(8, 2), zv_Vector(0, 0, 1));
  EXPECT_EQ(mesh.getVertexPos(9, 1), zv_Vector(0, 7, 0));

  // The triangle forms store their coordinates without a range test.
  const std::vector<zv_UVCoord> uvs = {{1.5, 0}, {0, -2}, {0.5, 0.5}};
  EXPECT_TRUE(mesh.setTriTextureCoord(10, &uvs));
  const zv_UVCoord uvArray[3] = {{3, 3}, {0.5, 0}, {0, 0.5}};
  EXPECT_TRUE(mesh.setTriTextureCoord(11, uvArray));
  EXPECT_EQ(mesh.getTriNum(), 12);
  EXPECT_EQ(mesh.getTextureCoord(10, 0), zv_UVCoord(1.5, 0));
  EXPECT_EQ(mesh.getTextureCoord(10, 1), zv_UVCoord(0, -2));
  EXPECT_EQ(mesh.getTextureCoord(11, 0), zv_UVCoord(3, 3));
  // Twelve triangles make 36 entries in both arrays, although triangles 10 and 11 were given
  // coordinates only.
  EXPECT_EQ(mesh.getPositionArray()->size(), 36u);
  EXPECT_EQ(mesh.getTexCoordArray()->size(), 36u);

  // A setter on an existing triangle does not grow.
  EXPECT_TRUE(mesh.setVertexPos(0, 1, 9, 9, 9));
  EXPECT_EQ(mesh.getTriNum(), 12);
}

// Every refused call reports exactly once and leaves the mesh as it was.
TEST(MeshTexture, RefusedCallsChangeNothing) {
  // These are static so that the lambdas in the table can name them without a capture; only a
  // lambda without captures converts to the plain function pointer in Case.
  static const std::vector<zv_Vector> twoPositions = {{1, 1, 1}, {2, 2, 2}};
  static const std::vector<zv_Vector> threePositions = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  static const std::vector<zv_UVCoord> fourCoords = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  static const std::vector<zv_UVCoord> threeCoords = {{0, 0}, {0, 0}, {0, 0}};
  // Typed null pointers, because a bare nullptr would fit the vector form and the array form alike
  // and the call would not compile.
  static const zv_Vector* const noPositions = nullptr;
  static const zv_UVCoord* const noCoords = nullptr;
  const int kMax = zv_MeshTexture::kMaxTriangles;
  struct Case {
    const char* name;
    // Makes one call on a mesh of two triangles and passes on its result, which has to be false.
    bool (*call)(zv_MeshTexture&);
    const char* operation;  // null: refused without a report
    int code;
    const char* message;
  };
  // The operation and code tell which form and which check refused: setVertexPos gives 1 for three
  // numbers and 2 for a vector. A triangle id past the limit is reported under setTriNum, as it is
  // the growth that fails. INT_MAX / 3 + 1 is 715827883, and three times that no longer fits an
  // int. For the id INT_MAX even tri + 1 would overflow. "uv id before value" has both arguments
  // wrong and expects the id's report.
  const Case cases[] = {
      {"setTriNum -1", [](zv_MeshTexture& m) { return m.setTriNum(-1); }, "setTriNum", 1,
       "Triangle Number Error."},
      {"setTriNum 3n overflows", [](zv_MeshTexture& m) { return m.setTriNum(INT_MAX / 3 + 1); },
       "setTriNum", 1, "Triangle Number Error."},
      {"setTriNum INT_MAX", [](zv_MeshTexture& m) { return m.setTriNum(INT_MAX); }, "setTriNum",
       1, "Triangle Number Error."},
      {"pos corner 3", [](zv_MeshTexture& m) { return m.setVertexPos(0, 3, 1, 2, 3); },
       "setVertexPos", 1, "ID Error."},
      {"pos corner -1", [](zv_MeshTexture& m) { return m.setVertexPos(5, -1, 1, 2, 3); },
       "setVertexPos", 1, "ID Error."},
      {"pos tri -1", [](zv_MeshTexture& m) { return m.setVertexPos(-1, 0, 1, 2, 3); },
       "setVertexPos", 1, "ID Error."},
      {"pos vector", [](zv_MeshTexture& m) { return m.setVertexPos(-1, 0, zv_Vector()); },
       "setVertexPos", 2, "ID Error."},
      {"pos past the limit", [](zv_MeshTexture& m) { return m.setVertexPos(INT_MAX, 0, 1, 1, 1); },
       "setTriNum", 1, "Triangle Number Error."},
      {"pos at the limit",
       [](zv_MeshTexture& m) { return m.setVertexPos(zv_MeshTexture::kMaxTriangles, 0, 1, 1, 1); },
       "setTriNum", 1, "Triangle Number Error."},
      {"triPos tri", [](zv_MeshTexture& m) { return m.setTriPos(-1, &threePositions); },
       "setTriPos", 1, "ID Error."},
      {"triPos two", [](zv_MeshTexture& m) { return m.setTriPos(0, &twoPositions); }, "setTriPos",
       2, "Vertex Number Error."},
      {"triPos no vector",
       [](zv_MeshTexture& m) {
         // The cast selects the vector form, which reports a null pointer; the array form refuses
         // null silently.
         return m.setTriPos(0, static_cast<const std::vector<zv_Vector>*>(nullptr));
       },
       "setTriPos", 2, "Vertex Number Error."},
      {"triPos array tri", [](zv_MeshTexture& m) { return m.setTriPos(-2, threePositions.data()); },
       "setTriPos", 3, "Triangle ID Error."},
      {"triPos no array", [](zv_MeshTexture& m) { return m.setTriPos(9, noPositions); }, nullptr, 0,
       nullptr},
      {"uv corner", [](zv_MeshTexture& m) { return m.setTextureCoord(0, 3, 0.5, 0.5); },
       "setTextureCoord", 1, "Triangle ID Error."},
      {"uv id before value", [](zv_MeshTexture& m) { return m.setTextureCoord(-1, 0, 5, 5); },
       "setTextureCoord", 1, "Triangle ID Error."},
      {"uv value", [](zv_MeshTexture& m) { return m.setTextureCoord(0, 0, 1.5, 0); },
       "setTextureCoord", 2, "Texture Coord Error."},
      {"uv value on a new triangle",
       [](zv_MeshTexture& m) { return m.setTextureCoord(7, 0, 0, 1.0000001); }, "setTextureCoord",
       2, "Texture Coord Error."},
      {"uvcoord id", [](zv_MeshTexture& m) { return m.setTextureCoord(0, -1, zv_UVCoord()); },
       "setTextureCoord", 3, "Triangle ID Error."},
      {"uvcoord value",
       [](zv_MeshTexture& m) { return m.setTextureCoord(1, 2, zv_UVCoord(-0.5, 0)); },
       "setTextureCoord", 4, "Texture Coord Error."},
      {"triUV tri", [](zv_MeshTexture& m) { return m.setTriTextureCoord(-1, &threeCoords); },
       "setTriTextureCoord", 1, "Triangle ID Error."},
      {"triUV four", [](zv_MeshTexture& m) { return m.setTriTextureCoord(0, &fourCoords); },
       "setTriTextureCoord", 2, "Vertex Number Error."},
      {"triUV no vector",
       [](zv_MeshTexture& m) {
         // As with setTriPos, the cast selects the form that reports null.
         return m.setTriTextureCoord(0, static_cast<const std::vector<zv_UVCoord>*>(nullptr));
       },
       "setTriTextureCoord", 2, "Vertex Number Error."},
      {"triUV array tri",
       [](zv_MeshTexture& m) { return m.setTriTextureCoord(-1, threeCoords.data()); },
       "setTriTextureCoord", 3, "Triangle ID Error."},
      {"triUV no array", [](zv_MeshTexture& m) { return m.setTriTextureCoord(4, noCoords); },
       nullptr, 0, nullptr},
  };
  // This is INT_MAX / 3, the largest count whose corner total fits an int: 3 * 715827882 =
  // 2147483646.
  EXPECT_EQ(kMax, 715827882);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_MeshTexture mesh;
    fillTwo(mesh);
    const Snapshot before = snapshot(mesh);
    // Created after the mesh is filled, so the text holds only what the tested call reports.
    ReportCapture capture;
    EXPECT_FALSE(c.call(mesh));
    // The whole text is compared, so a second report would fail as surely as none. The cases
    // without an operation expect an empty string.
    EXPECT_EQ(capture.text(),
              c.operation ? fullReport("zv_MeshTexture", c.operation, c.code, c.message) : "");
    // Some cases name a triangle that does not exist yet, such as setVertexPos(5, -1, ...). A
    // setter that grew the mesh before checking its other arguments would be caught here by a
    // count of 6 instead of 2.
    expectSame(snapshot(mesh), before);
  }
}

TEST(MeshTexture, GettersReportBadIds) {
  zv_MeshTexture mesh;
  ASSERT_TRUE(mesh.setTriNum(5));
  mesh.setVertexPos(4, 2, 1, 1, 1);
  mesh.setTextureCoord(4, 2, 0.5, 0.5);
  EXPECT_EQ(mesh.getVertexPos(4, 2), zv_Vector(1, 1, 1));
  EXPECT_EQ(mesh.getTextureCoord(4, 2), zv_UVCoord(0.5, 0.5));
  // One past the end and -1, for the triangle and then for the corner. Corner 3 of triangle 0
  // would be entry 3, which exists as triangle 1's first corner, so a bounds test on the combined
  // index alone would let it through.
  const int bad[][2] = {{5, 0}, {-1, 0}, {0, 3}, {0, -1}};
  for (const auto& id : bad) {
    SCOPED_TRACE(testing::Message() << id[0] << ", " << id[1]);
    ReportCapture capture;
    EXPECT_EQ(mesh.getVertexPos(id[0], id[1]), zv_Vector(0, 0, 0));
    const zv_UVCoord uv = mesh.getTextureCoord(id[0], id[1]);
    EXPECT_EQ(uv.s, 0.0f);
    EXPECT_EQ(uv.t, 0.0f);
    // One report from each getter, in the order of the calls above.
    EXPECT_EQ(capture.text(),
              fullReport("zv_MeshTexture", "getVertexPos", 1, "Triangle ID Error.") +
                  fullReport("zv_MeshTexture", "getTextureCoord", 1, "Triangle ID Error."));
  }
  // Unlike a setter, a getter must not create triangle 5 when asked for it.
  EXPECT_EQ(mesh.getTriNum(), 5);
}

TEST(MeshTexture, CountChangesKeepLeadingTriangles) {
  zv_MeshTexture mesh;
  fillTwo(mesh);
  EXPECT_TRUE(mesh.setTriNum(1));
  EXPECT_EQ(mesh.getPositionArray()->size(), 3u);
  EXPECT_EQ(mesh.getVertexPos(0, 2), zv_Vector(0, 2, 1));
  // Triangle 1 was dropped by the shrink to 1 and held (1, 2, 1) at corner 2 before. Growing back
  // must give zeros, not those old values.
  EXPECT_TRUE(mesh.setTriNum(3));
  EXPECT_EQ(mesh.getTexCoordArray()->size(), 9u);
  // Triangle 0 survived both changes: 0.125 * 1 and 0.25 * 2.
  EXPECT_EQ(mesh.getTextureCoord(0, 2), zv_UVCoord(0.125, 0.5));
  EXPECT_EQ(mesh.getVertexPos(1, 2), zv_Vector(0, 0, 0));  // regrown: zero again
  EXPECT_EQ(mesh.getTextureCoord(2, 1), zv_UVCoord(0, 0));
  // Zero is a valid count and empties both arrays, whereas -1 is refused.
  EXPECT_TRUE(mesh.setTriNum(0));
  EXPECT_EQ(mesh.getTriNum(), 0);
  EXPECT_TRUE(mesh.getPositionArray()->empty());
  EXPECT_TRUE(mesh.getTexCoordArray()->empty());
}

TEST(MeshTexture, InitEmptiesAndResets) {
  zv_Image image(4, 4);
  zv_MeshTexture mesh(&image);
  fillTwo(mesh);
  // Together with the image and the triangles, these settings give init() something to undo in
  // each part checked below.
  mesh.setTextureMode(ZV_TEXTURE_REPLACE);
  mesh.setRenderQuality(ZV_RENDER_LINEAR);
  mesh.pushPalette(zv_Material());
  mesh.init();
  EXPECT_EQ(mesh.getTriNum(), 0);
  EXPECT_TRUE(mesh.getPositionArray()->empty());
  EXPECT_TRUE(mesh.getTexCoordArray()->empty());
  EXPECT_EQ(mesh.getImage(), nullptr);
  EXPECT_EQ(mesh.getTextureMode(), 0);
  EXPECT_EQ(mesh.getRenderQuality(), 0);
  EXPECT_EQ(mesh.getPaletteSize(), 0);
  EXPECT_EQ(mesh.getMaterialMode(), ZV_SHAPE_MATERIAL_ELEMENT);
  // init() lets go of the image without emptying it; the picture belongs to the test, not to the
  // mesh.
  EXPECT_EQ(image.getWidth(), 4);
}

TEST(MeshTexture, PutIndexFaceSetGivesPlainTriangles) {
  zv_MeshTexture mesh;
  fillTwo(mesh);
  zv_IndexFaceSet set;
  mesh.putIndexFaceSet(&set);
  EXPECT_EQ(set.getFaceSize(), 2);
  EXPECT_EQ(set.getPosSize(), 6);
  EXPECT_EQ(set.getFaceType(), ZV_FACE_TRIANGLE);
  for (int f = 0; f < 2; ++f) {
    // Corners are not shared between faces: face 1 is {3, 4, 5}, and two triangles give six
    // positions even where corners might coincide. Position 3 * f + v keeps the (f, v, 1) that
    // fillTwo stored.
    EXPECT_EQ(set.getFaceData(f), (std::vector<int>{3 * f, 3 * f + 1, 3 * f + 2}));
    for (int v = 0; v < 3; ++v) EXPECT_EQ(set.getPosVec(3 * f + v), zv_Vector(f, v, 1));
  }

  // An empty mesh or no set changes nothing.
  zv_MeshTexture empty;
  // The set still holds the two faces from above, so an empty mesh must leave it alone and not
  // clear it.
  empty.putIndexFaceSet(&set);
  EXPECT_EQ(set.getFaceSize(), 2);
  // There is no result to check; the test passes if the call returns without using the null
  // pointer.
  mesh.putIndexFaceSet(nullptr);
}
