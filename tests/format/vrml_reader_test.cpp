// VRML 2.0 Shape nodes into face sets and solids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format_test_util.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"
#include "format/zv_VRMLParser.h"

namespace {

using zvtest::dataPath;
using zvtest::Faces;
using zvtest::viewOf;
using zvtest::writeTemp;

// The header must open the file: one of the refused cases puts an empty line before it.
const std::string kHeader = "#VRML V2.0 utf8\n";

// Makes one Shape node. Points and indices go in as given, so a case decides on separators, line
// ends and whether the last -1 is there. The material text comes before the geometry and must
// close its own braces. Several shapes can follow one header.
std::string shape(const std::string& points, const std::string& indices,
                  const std::string& material = "") {
  return "Shape {\n" + material + " geometry IndexedFaceSet {\n  coord Coordinate {\n" +
         "   point [" + points + "]\n  }\n  coordIndex [" + indices + "]\n }\n}\n";
}

void expectColor(const zv_Color* c, float r, float g, float b) {
  EXPECT_FLOAT_EQ(c->getR(), r);
  EXPECT_FLOAT_EQ(c->getG(), g);
  EXPECT_FLOAT_EQ(c->getB(), b);
}

TEST(VRMLReader, TwoShapesIntoBothShapes) {
  // The file's two triangles share the edge B-C. Unmerged, the second shape's ids move up by the
  // first one's three points, so B, D, C are 4, 5, 6. Merged, equal positions take the id of their
  // first appearance, which gives 2, 4, 3. Expected ids count from 1.
  const zv_Vector A(0, 0, 0), B(1, 0, 0), C(0, 1, 0), D(1, 1, 0);
  struct Case {
    bool merge;
    std::vector<zv_Vector> positions;
    Faces faces;
  };
  const std::vector<Case> cases = {
      {false, {A, B, C, B, D, C}, {{1, 2, 3}, {4, 5, 6}}},
      {true, {A, B, C, D}, {{1, 2, 3}, {2, 4, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.merge ? "merged" : "plain");
    zv_IndexFaceSet set;
    // Two entries beforehand tell replacing from adding: a reader that added the file's material
    // would end with three, not one.
    set.pushPalette(zv_Material());
    set.pushPalette(zv_Material());
    ASSERT_TRUE(set.readVRMLFile(dataPath("two_shapes.wrl"), true, c.merge));
    const zvtest::MeshView view = viewOf(set);
    EXPECT_TRUE(zvtest::samePositions(view.positions, c.positions));
    EXPECT_EQ(view.faces, c.faces);
    // The palette is replaced by the file's one material; the shape without
    // Material gives -1.
    EXPECT_EQ(view.materials, (std::vector<int>{0, -1}));
    ASSERT_EQ(set.getPaletteSize(), 1);
    EXPECT_EQ(set.getMaterialMode(), 2);
    const zv_Material* m = set.getPaletteData()->getMaterial(0);
    expectColor(m->getAmbient(), 0.5f, 0.5f, 0.5f);
    expectColor(m->getDiffuse(), 1, 0, 0);
    expectColor(m->getSpecular(), 0.1f, 0.2f, 0.3f);
    expectColor(m->getEmission(), 0, 0, 0.5f);
    EXPECT_FLOAT_EQ(m->getShininess(), 1.0f);

    zv_Solid solid;
    ASSERT_TRUE(solid.readVRMLFile(dataPath("two_shapes.wrl"), false, c.merge));
    EXPECT_EQ(viewOf(solid).faces, c.faces);
    EXPECT_EQ(viewOf(solid).materials, (std::vector<int>{0, -1}));
    // Two separate triangles have 3 + 3 = 6 edges. Once merged, B-C is a single edge between both
    // faces, which leaves 5.
    EXPECT_EQ(solid.getEdgeNum(), c.merge ? 5 : 6);
    // Without the material flag the mode is 1 though the palette is filled.
    EXPECT_EQ(solid.getPaletteSize(), 1);
    EXPECT_EQ(solid.getMaterialMode(), 1);
  }
}

TEST(VRMLReader, MaterialFields) {
  struct Case {
    const char* name;
    // Holds the fields and also the brace that closes Material, since where that brace stands is
    // what most cases vary. The brace of Appearance is added when the file's text is built.
    std::string material;
    float diffuse[3];
    float shininess;
  };
  // Fields that are left out show the reader's defaults: 0.2 for each part of the ambient, diffuse
  // and specular colours, 0 for the emission and 0.1 for the shininess.
  const std::vector<Case> cases = {
      // A field with nothing after it takes its default; the shininess is
      // not scaled to the 0..128 range.
      {"defaults", "  diffuseColor\n  shininess 0.2 }\n", {0.2f, 0.2f, 0.2f}, 0.2f},
      // VRML lets a closing bracket touch the number before it.
      {"brace touching the shininess", "  shininess 0.5}\n", {0.2f, 0.2f, 0.2f}, 0.5f},
      {"brace touching the colour", "  diffuseColor 1 0 0}\n", {1, 0, 0}, 0.1f},
      {"bracket touching the colour", "  diffuseColor 0 1 0]\n  }\n", {0, 1, 0}, 0.1f},
      {"brace after a blank", "  diffuseColor 0 0 1 }\n", {0, 0, 1}, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text =
        kHeader + shape("0 0 0, 1 0 0, 0 1 0", "0 1 2 -1",
                        " appearance Appearance { material Material {\n" + c.material + " }\n");
    const std::string path = writeTemp("material.wrl", text);
    zv_IndexFaceSet set;
    zv_Solid solid;
    ASSERT_TRUE(set.readVRMLFile(path, true, false));
    // This read merges equal points and the one above does not. The triangle's points all differ,
    // so both give the same mesh.
    ASSERT_TRUE(solid.readVRMLFile(path, true, true));
    // The palette is reached through the common base class, so one set of checks serves the face
    // set and the solid.
    for (const zv_Shape* shape : {static_cast<const zv_Shape*>(&set),
                                  static_cast<const zv_Shape*>(solid.getParserData())}) {
      ASSERT_EQ(shape->getPaletteSize(), 1);
      const zv_Material* m = shape->getPaletteData()->getMaterial(0);
      expectColor(m->getAmbient(), 0.2f, 0.2f, 0.2f);
      expectColor(m->getDiffuse(), c.diffuse[0], c.diffuse[1], c.diffuse[2]);
      expectColor(m->getSpecular(), 0.2f, 0.2f, 0.2f);
      expectColor(m->getEmission(), 0, 0, 0);
      EXPECT_FLOAT_EQ(m->getShininess(), c.shininess);
      EXPECT_FLOAT_EQ(m->getAlpha(), 1.0f);
    }
  }
}

TEST(VRMLReader, PointsAndIndexLists) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<zv_Vector> positions;
    Faces faces;
  };
  const std::string quad = "0 0 0, 1 0 0, 1 1 0, 0 1 0";
  const std::vector<zv_Vector> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // Indices count from 0 within their own shape, expected ids from 1 over the whole file. In the
  // case of two quads, index 3 of the second shape becomes 3 + 4 + 1 = 8, because the first shape
  // brought four points.
  const std::vector<Case> cases = {
      {"two faces", kHeader + shape(quad, "0, 1, 2, -1, 2, 3, 0, -1"), square,
       {{1, 2, 3}, {3, 4, 1}}},
      // The last face may go without its -1: the list's end ends it.
      {"a last face without -1", kHeader + shape(quad, "0 1 2 -1 0 2 3"), square,
       {{1, 2, 3}, {1, 3, 4}}},
      {"a quad without -1", kHeader + shape(quad, "0, 1, 2, 3"), square, {{1, 2, 3, 4}}},
      {"two shapes, each a quad without -1",
       kHeader + shape(quad, "0 1 2 3") + shape("0 0 1, 1 0 1, 1 1 1, 0 1 1", "3, 2, 1, 0"),
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
       {{1, 2, 3, 4}, {8, 7, 6, 5}}},
      {"a list that ends in -1", kHeader + shape(quad, "0 1 2 -1 0 2 3 -1"), square,
       {{1, 2, 3}, {1, 3, 4}}},
      {"a list that ends in -1 and a blank", kHeader + shape(quad, "0 1 2 3, -1, "), square,
       {{1, 2, 3, 4}}},
      {"an empty list", kHeader + shape(quad, ""), square, {}},
      {"points on lines", kHeader + shape("\n 0 0 0\n 1 0 0\n 1 1 0\n 0 1 0\n", "0 1 2 3 -1"),
       square, {{1, 2, 3, 4}}},
      {"points on Windows lines with comments",
       kHeader + shape("\r\n 0 0 0 # first\r\n 1 0 0\r\n\r\n 1 1 0\r\n 0 1 0\r\n",
                       "0\r\n1\r\n2\r\n3\r\n-1\r\n"),
       square, {{1, 2, 3, 4}}},
      {"the list's own line", kHeader + shape("1 2 3, 4 5 6, 7 8 9", "0 1 2 -1"),
       {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{1, 2, 3}}},
      {"header only", kHeader, {}, {}},
      {"shape without coordIndex", kHeader + "Shape { geometry IndexedFaceSet { coord "
                                             "Coordinate { point [ 1 2 3 ] } } }\n",
       {{1, 2, 3}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_Solid solid;
    // The read succeeds for all of these, even for a header alone or points without faces: an
    // empty result is not a failure. Merging is off, so the points must come back just as listed.
    ASSERT_TRUE(solid.readVRMLFile(writeTemp("case.wrl", c.text), false, false));
    const zvtest::MeshView view = viewOf(solid);
    EXPECT_TRUE(zvtest::samePositions(view.positions, c.positions));
    EXPECT_EQ(view.faces, c.faces);
  }
}

// A closed surface whose last face has no -1 is read whole: with the merge
// flag it is a solid without boundary.
TEST(VRMLReader, ClosedSolidWhoseLastFaceHasNoEnd) {
  // Four triangles have 4 * 3 = 12 sides, which pair up into 6 edges. If the last face, 2, 0, 3,
  // were dropped, its three edges would each have a half on one side only.
  const std::string text =
      kHeader +
      shape("0 0 0, 1 0 0, 0 1 0, 0 0 1", "0, 2, 1, -1, 0, 1, 3, -1, 1, 2, 3, -1, 2, 0, 3");
  zv_Solid solid;
  ASSERT_TRUE(solid.readVRMLFile(writeTemp("tetra.wrl", text), false, true));
  EXPECT_EQ(viewOf(solid).faces, (Faces{{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {3, 1, 4}}));
  EXPECT_EQ(solid.getVertexNum(), 4);
  EXPECT_EQ(solid.getEdgeNum(), 6);
  // Every edge has both its halves, each on one of the four loops.
  for (zv_Edge* e = solid.getNextEdge(nullptr); e; e = solid.getNextEdge(e)) {
    // Both halves are asserted, not just expected, because the lines after them follow the
    // pointers.
    ASSERT_NE(e->getLeftHalf(), nullptr);
    ASSERT_NE(e->getRightHalf(), nullptr);
    EXPECT_NE(e->getLeftHalf()->getParentLoop(), nullptr);
    EXPECT_NE(e->getRightHalf()->getParentLoop(), nullptr);
  }
  EXPECT_TRUE(solid.checkDB());
}

TEST(VRMLReader, Refusals) {
  struct Case {
    const char* name;
    std::string text;
  };
  const std::string tri = "0 0 0, 1 0 0, 0 1 0";
  // The points of tri have the indices 0 to 2, so 3 is one too many. An index reaches only its own
  // shape's points: the shape with the single point 5 5 5 is refused for 1 and 2, though the file
  // holds four points in all.
  const std::vector<Case> cases = {
      {"version 1", "#VRML V1.0 ascii\n" + shape(tri, "0 1 2 -1")},
      {"header not first", "\n" + kHeader + shape(tri, "0 1 2 -1")},
      {"index past the points", kHeader + shape(tri, "0 1 3 -1")},
      {"index below -1", kHeader + shape(tri, "0 -2 1 -1")},
      {"index of another shape's point", kHeader + shape(tri, "0 1 2 -1") +
                                             shape("5 5 5", "0 1 2 -1")},
      {"coordIndex without points", kHeader + "Shape { coordIndex [ 0 1 2 -1 ] }\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writeTemp("bad.wrl", c.text);
    zv_IndexFaceSet set;
    // The marker's first point has x = 9, a value found in none of the texts. These texts have no
    // Material either, so a palette replaced by the read would be empty, not of size 1.
    zvtest::makeMarker(&set);
    set.pushPalette(zv_Material());
    EXPECT_FALSE(set.readVRMLFile(path, true, false));
    EXPECT_EQ(set.getPosVec(0).x, 9.0);
    EXPECT_EQ(set.getPaletteSize(), 1);
  }
  // MakeMesh refusing a mixture of triangles and quads: the palette has been
  // replaced already.
  zv_IndexFaceSet set;
  // Two entries become the file's one although the read returns false. The refusals above come
  // before the palette is touched, this one after, so a caller cannot count on its old palette
  // once a read has failed.
  set.pushPalette(zv_Material());
  set.pushPalette(zv_Material());
  EXPECT_FALSE(set.readVRMLFile(
      writeTemp("mixed.wrl", kHeader + shape("0 0 0, 1 0 0, 1 1 0, 0 1 0", "0 1 2 -1 0 1 2 3 -1",
                                             "appearance Appearance { material Material { } }\n")),
      true, false));
  EXPECT_EQ(set.getPaletteSize(), 1);

  // This parser was given no shape to fill. The file is one that the first test reads with
  // success, so the missing target is what makes it fail.
  zv_VRMLParser parser;
  EXPECT_FALSE(parser.ReadVRMLFile(dataPath("two_shapes.wrl"), false, false));
}

TEST(VRMLReader, ShapeTextEndsAtItsBraceOrTheNextShape) {
  // An unclosed first shape ends where the second begins, so the second's
  // points are read once, by the second.
  const std::string text = kHeader + "Shape { geometry IndexedFaceSet { coord Coordinate {\n" +
                           "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, "
                           "1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] } }\n";
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readVRMLFile(writeTemp("nested.wrl", text), false, false));
  // Had the first shape's text run on to the end of the file, the same three points would have
  // been read for both shapes, giving 6.
  EXPECT_EQ(set.getPosSize(), 3);
  EXPECT_EQ(viewOf(set).faces, (Faces{{1, 2, 3}}));
}

}  // namespace
