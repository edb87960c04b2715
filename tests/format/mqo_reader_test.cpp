// The MQO reader: what one object of a document becomes in each kind of
// target (face set, solid, mesh texture, face-set texture), the material
// filter, the texture split, the header check and the refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "format_test_util.h"
#include "out_test_util.h"
#include "report_capture.h"
#include "format/zv_ReadReport.h"
#include "image/zv_IFSTexture.h"
#include "image/zv_Image.h"
#include "format/zv_MQOParser.h"
#include "image/zv_MeshTexture.h"

namespace {

using Faces = std::vector<std::vector<int>>;

// Every count and index expected below for object "quad" (three triangles, five used vertices,
// three materials) comes from this data file, so a change to the file means working those numbers
// out again.
const std::string kFixture = zvtest::dataPath("mqo_two_objects.mqo");

// Lists the faces in set order with their vertex ids in corner order. Comparisons are therefore
// strict about the starting corner too: {1, 0, 2} is the same triangle as {2, 1, 0} but does not
// compare equal.
Faces facesOf(const zv_IndexFaceSet& set) {
  Faces faces;
  for (int f = 0; f < set.getFaceSize(); ++f) faces.push_back(set.getFaceData(f));
  return faces;
}

// Runs over the faces in the same order as facesOf, so entry i of both lists speaks of the same
// face.
std::vector<int> materialsOf(const zv_IndexFaceSet& set) {
  std::vector<int> ids;
  for (int f = 0; f < set.getFaceSize(); ++f) ids.push_back(set.getFaceMaterialID(f));
  return ids;
}

// Compares red, green and blue only; alpha needs a check of its own. The pointer is used without a
// null check, so callers assert the palette size before they fetch a material.
void expectColor(const zv_Color* c, float r, float g, float b, const char* what) {
  EXPECT_FLOAT_EQ(c->getR(), r) << what;
  EXPECT_FLOAT_EQ(c->getG(), g) << what;
  EXPECT_FLOAT_EQ(c->getB(), b) << what;
}

// The fixture's object "quad": file vertices 0..5 (4 unused), a quad with
// M(1) and a triangle with M(2) whose corner on file vertex 2 carries a
// coordinate of its own.
const std::vector<zv_Vector> kUsed = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};

// Three things happen to the file's ids at once. Corner order is reversed, so V(0 1 2) would give
// {2, 1, 0}; a quad becomes two triangles that share the diagonal 0-2; and ids close up over the
// unused vertex 4, so file vertex 5 is index 4 in the last face.
TEST(MqoReader, FaceSetGetsReversedTrianglesCompactedVerticesAndThePalette) {
  struct Case {
    bool textureMode;
    std::vector<zv_Vector> positions;
    Faces faces;
  };
  std::vector<zv_Vector> split = kUsed;
  // The copy repeats the position of file vertex 2 and is appended after the five used vertices,
  // which gives it index 5. The other indices stay as they are without the split.
  split.push_back({1, 1, 0});
  const Case cases[] = {
      {false, kUsed, {{2, 1, 0}, {2, 0, 3}, {2, 4, 1}}},
      // The third face's corner on vertex 2 has another coordinate: a copy.
      {true, split, {{2, 1, 0}, {2, 0, 3}, {5, 4, 1}}},
  };
  for (const Case& c : cases) {
    zv_IndexFaceSet set;
    // The middle flag switches the texture split and the last one the use of the materials. An
    // assert is used because the checks after it mean nothing on a set that was not read.
    ASSERT_TRUE(set.readMQOFile(kFixture, "quad", false, c.textureMode, false)) << c.textureMode;
    EXPECT_TRUE(zvtest::samePositions(zvtest::viewOf(set).positions, c.positions)) << c.textureMode;
    EXPECT_EQ(facesOf(set), c.faces) << c.textureMode;
    EXPECT_EQ(materialsOf(set), (std::vector<int>{1, 1, 2}));
    // The palette is filled and the faces keep their material ids even though the last flag is
    // false; that flag only decides the material mode, ONE here and ELEMENT in the next test.
    EXPECT_EQ(set.getPaletteSize(), 3);
    EXPECT_EQ(set.getMaterialMode(), ZV_SHAPE_MATERIAL_ONE);
  }
}

TEST(MqoReader, MaterialLinesBecomeScaledColours) {
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readMQOFile(kFixture, "quad", false, false, true));
  EXPECT_EQ(set.getMaterialMode(), ZV_SHAPE_MATERIAL_ELEMENT);
  // Asserted so that the three getMaterial calls below stay within the palette.
  ASSERT_EQ(set.getPaletteSize(), 3);
  const zv_Material* red = set.getMaterial(0);
  // Diffuse and ambient are one base colour times a factor each: (0.8, 0.4, 0) and (0.6, 0.3, 0)
  // keep the same 2 : 1 : 0 ratio between their components.
  expectColor(red->getDiffuse(), 0.8f, 0.4f, 0.0f, "red diffuse");
  expectColor(red->getAmbient(), 0.6f, 0.3f, 0.0f, "red ambient");
  expectColor(red->getEmission(), 0, 0, 0, "red emission");
  expectColor(red->getSpecular(), 0, 0, 0, "red specular");
  EXPECT_FLOAT_EQ(red->getAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(red->getShininess(), 5.0f);
  // Unknown groups (shader, tex) are skipped.
  const zv_Material* green = set.getMaterial(1);
  expectColor(green->getDiffuse(), 0, 1, 0, "green diffuse");
  expectColor(green->getAmbient(), 0, 0.25f, 0, "green ambient");
  expectColor(green->getEmission(), 0, 0.5f, 0, "green emission");
  expectColor(green->getSpecular(), 0, 0.1f, 0, "green specular");
  EXPECT_FLOAT_EQ(green->getAlpha(), 0.5f);
  // The alpha value is stored in two places, in the material itself and as the fourth component of
  // its diffuse colour, and both must agree.
  EXPECT_FLOAT_EQ(green->getDiffuse()->getA(), 0.5f);
  EXPECT_FLOAT_EQ(green->getShininess(), 30.0f);
  // Missing values count as 0.
  const zv_Material* blue = set.getMaterial(2);
  expectColor(blue->getDiffuse(), 0, 0, 0, "blue diffuse");
  expectColor(blue->getAmbient(), 0, 0, 0, "blue ambient");
  EXPECT_FLOAT_EQ(blue->getShininess(), 0.0f);
}

// The filter is applied before the vertices are compacted, so only vertices of the kept faces
// remain. With material 2 the file vertices 1, 2 and 5 become 0, 1 and 2, and the face that is {2,
// 4, 1} without a filter becomes {1, 2, 0}.
TEST(MqoReader, MaterialFilterKeepsOnlyThatMaterialsFaces) {
  struct Case {
    int material;
    std::vector<zv_Vector> positions;
    Faces faces;
  };
  const Case cases[] = {
      {1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{2, 1, 0}, {2, 0, 3}}},
      {2, {{1, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {{1, 2, 0}}},
  };
  for (const Case& c : cases) {
    zv_IndexFaceSet set;
    // This overload takes the material id as an extra argument after the object name. The split is
    // on, yet no copy appears for vertex 2, since within one material its corners agree on the
    // coordinate.
    ASSERT_TRUE(set.readMQOFile(kFixture, "quad", c.material, false, true, false));
    EXPECT_TRUE(zvtest::samePositions(zvtest::viewOf(set).positions, c.positions)) << c.material;
    EXPECT_EQ(facesOf(set), c.faces) << c.material;
  }
  // Faces without an M group have material -1 and fall to any filter.
  const std::string text =
      "Object \"o\" {\n vertex 3 {\n0 0 0\n1 0 0\n0 1 0\n }\n face 2 {\n3 V(0 1 2) M(1)\n"
      "3 V(0 2 1)\n }\n}\n";
  // The first set is read without a filter and shows the -1 of the face that has no M group; the
  // second asks for material 2, which neither face has.
  zv_IndexFaceSet all, two;
  ASSERT_TRUE(all.readMQOData(text.c_str(), "o", false, true, false));
  EXPECT_EQ(materialsOf(all), (std::vector<int>{1, -1}));
  // The marker mesh gives the set something to keep. Filtering out every face counts as success,
  // so the return value alone does not tell whether a mesh was read.
  zvtest::makeMarker(&two);
  ASSERT_TRUE(two.readMQOData(text.c_str(), "o", 2, false, true, false));
  EXPECT_EQ(two.getFaceSize(), 1) << "no face left: the set keeps its mesh";
}

TEST(MqoReader, SolidTargetGetsLoopsWithMaterials) {
  zv_Solid solid;
  // The split is off, hence five vertices and not six. The last flag is true, which the ELEMENT
  // mode below reflects.
  ASSERT_TRUE(solid.readMQOFile(kFixture, "quad", false, false, true));
  EXPECT_EQ(solid.getVertexNum(), 5);
  EXPECT_EQ(solid.getLoopNum(), 3);
  std::vector<int> materials;
  // Passing null yields the first loop and a null result ends the walk. The ids come out in the
  // order of the file's faces.
  for (zv_Loop* loop = solid.getNextLoop(nullptr); loop; loop = solid.getNextLoop(loop))
    materials.push_back(loop->getElemMaterialID());
  EXPECT_EQ(materials, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(solid.getPaletteSize(), 3);
  EXPECT_EQ(solid.getMaterialMode(), ZV_SHAPE_MATERIAL_ELEMENT);
  EXPECT_TRUE(solid.checkDB());
}

TEST(MqoReader, MeshTextureGetsTrianglesWithFlippedCoordinates) {
  zv_MeshTexture mesh;
  zv_MQOParser parser;
  parser.SetMeshTexture(&mesh);
  // A material of -1 means no filter: triangles of both material 1 and material 2 arrive.
  ASSERT_TRUE(parser.ReadMQOFile(kFixture, "quad", -1, true));
  // The expectation table has exactly three rows, so a different count must stop the test before
  // the loops index into it.
  ASSERT_EQ(mesh.getTriNum(), 3);
  struct Corner {
    zv_Vector p;
    float s, t;
  };
  // (u, v) in the file becomes (u, 1 - v); corners in reversed order.
  const Corner want[3][3] = {
      {{{1, 1, 0}, 1, 0}, {{1, 0, 0}, 1, 1}, {{0, 0, 0}, 0, 1}},
      {{{1, 1, 0}, 1, 0}, {{0, 0, 0}, 0, 1}, {{0, 1, 0}, 0, 0}},
      {{{1, 1, 0}, 0.5f, 0.5f}, {{2, 0, 0}, 0, 1}, {{1, 0, 0}, 1, 1}},
  };
  for (int t = 0; t < 3; ++t) {
    for (int v = 0; v < 3; ++v) {
      // A triangle's position and texture coordinate at corner v belong together, so both have to
      // be reversed alike. Checking them side by side catches a reversal applied to only one of
      // them.
      EXPECT_TRUE(mesh.getVertexPos(t, v) == want[t][v].p) << t << "," << v;
      EXPECT_FLOAT_EQ(mesh.getTextureCoord(t, v).s, want[t][v].s) << t << "," << v;
      EXPECT_FLOAT_EQ(mesh.getTextureCoord(t, v).t, want[t][v].t) << t << "," << v;
    }
  }
}

TEST(MqoReader, FaceSetTextureGetsCoordinatesAndVertexGroups) {
  // The textures are given a pointer to this image, so it is declared outside the loop and
  // outlives both of them.
  zv_Image image(64, 64);
  for (bool split : {true, false}) {
    // Texture and parser are new in each pass, so nothing from the split run can reach the run
    // without it.
    zv_IFSTexture texture(&image);
    zv_MQOParser parser;
    parser.SetIFSTexture(&texture);
    parser.SetTextureMode(split);
    ASSERT_TRUE(parser.ReadMQOFile(kFixture, "quad", -1, true));
    const zv_IndexFaceSet* set = texture.getIFS();
    ASSERT_EQ(set->getFaceSize(), 3);
    if (split) {
      // One group per vertex before the split; vertex 2's copy is 5.
      EXPECT_EQ(texture.getVertexGroups(), (Faces{{}, {}, {5}, {}, {}}));
      EXPECT_FLOAT_EQ(texture.getTextureCoord(2, 0).s, 0.5f);
      EXPECT_FLOAT_EQ(texture.getTextureCoord(2, 0).t, 0.5f);
    } else {
      // Every vertex stands alone and can be moved through the texture.
      EXPECT_EQ(texture.getVertexGroups(), Faces(5));
      EXPECT_TRUE(texture.setVertexPos(4, 3, 0, 0, 0));
    }
    // Without the split vertex 2 keeps the coordinate of its last corner.
    EXPECT_FLOAT_EQ(texture.getTextureCoord(0, 0).s, split ? 1.0f : 0.5f);
    EXPECT_FLOAT_EQ(texture.getTextureCoord(0, 0).t, split ? 0.0f : 0.5f);
    // Corner 2 of face 1 is vertex 3, which no other face uses, so its coordinate is the same in
    // both modes.
    EXPECT_FLOAT_EQ(texture.getTextureCoord(1, 2).s, 0.0f);
    EXPECT_FLOAT_EQ(texture.getTextureCoord(1, 2).t, 0.0f);
  }
}

TEST(MqoReader, SplitMakesOneCopyPerFurtherCoordinate) {
  // Vertex 0 is used by three faces with three distinct coordinates.
  const std::string text =
      "Object \"o\" {\nvertex 4 {\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n}\nface 3 {\n"
      "3 V(0 1 2) UV(0 0 1 0 0 1)\n3 V(0 2 3) UV(0.5 0.5 0 1 1 1)\n"
      "3 V(0 3 1) UV(0.25 0.25 1 1 1 0)\n}\n}\n";
  zv_IndexFaceSet on, off;
  ASSERT_TRUE(on.readMQOData(text.c_str(), "o", false, true, false));
  ASSERT_TRUE(off.readMQOData(text.c_str(), "o", false, false, false));
  // Vertex 0 keeps the first of its three coordinates and gets two copies, 4 + 2 = 6. Vertices 1,
  // 2 and 3 are shared by two faces as well, but with equal coordinates, and so are not copied.
  EXPECT_EQ(on.getPosSize(), 6);
  EXPECT_EQ(off.getPosSize(), 4);
  // Copies are appended behind the file's four vertices and repeat the position of vertex 0, so
  // indices 4 and 5 both lie at the origin.
  EXPECT_TRUE(on.getPosVec(4) == zv_Vector(0, 0, 0));
  EXPECT_TRUE(on.getPosVec(5) == zv_Vector(0, 0, 0));
}

TEST(MqoReader, ObjectNamesMatchExactlyByTheirFirstWord) {
  const std::string text =
      "Object \"my obj\" {\nvertex 3 {\n0 0 0\n1 0 0\n0 1 0\n}\nface 1 {\n3 V(0 1 2)\n}\n}\n";
  struct Case {
    const char* name;
    bool read;
  };
  // The value of the chunk is its first word without the quote.
  const Case cases[] = {{"my obj", false}, {"my", true}, {"My", false}, {"nothing", false}};
  for (const Case& c : cases) {
    zv_IndexFaceSet set;
    // The marker's first vertex is at (9, 9, 9) while the object's is at the origin, which lets
    // the position tell a read from a skipped object.
    zvtest::makeMarker(&set);
    // An object that is not in the text hands empty lists to MakeMesh,
    // which keeps the set as it was and succeeds.
    ASSERT_TRUE(set.readMQOData(text.c_str(), c.name, false, true, false)) << c.name;
    // Holds in both outcomes, because the marker and the object have one face each; only the
    // position check below separates them.
    EXPECT_EQ(set.getFaceSize(), 1) << c.name;
    EXPECT_EQ(set.getPosVec(0) == zv_Vector(0, 0, 0), c.read) << c.name;
  }
}

TEST(MqoReader, TextInMemorySkipsEmptyLinesAndAcceptsCarriageReturns) {
  const std::string text =
      "Object \"o\" {\r\n\r\n  vertex 3 {\r\n0 0 0\r\n1 0 0\r\n\r\n0 1 0\r\n}\r\nface 1 "
      "{\r\n3 V(0 1 2)\r\n}\r\n}\r\nEof";
  zv_IndexFaceSet set;
  // The empty line between the second and third vertex must not count as a vertex, or the chunk
  // would not match its declared count of 3. The closing Eof has no line end here.
  ASSERT_TRUE(set.readMQOData(text.c_str(), "o", false, true, false));
  EXPECT_EQ(facesOf(set), (Faces{{2, 1, 0}}));
  // From a file the same lines arrive with their carriage returns; blank
  // lines are skipped there too.
  const std::string path = zvtest::writeTemp(
      "crlf.mqo", "Metasequoia Document\r\nFormat Text Ver 1.0\r\n" + text + "\r\n");
  zv_IndexFaceSet fromFile;
  ASSERT_TRUE(fromFile.readMQOFile(path, "o", false, true, false));
  EXPECT_EQ(facesOf(fromFile), (Faces{{2, 1, 0}}));
}

TEST(MqoReader, HeaderMustHoldTheSixWords) {
  const std::string head = "Metasequoia Document\nFormat Text Ver 1.0\n";
  const std::string wrongHead = "Metasequoia Document\nFormat Text Ver 2.0\n";
  // Five materials named in Shift_JIS ("tesuto" in hiragana, no byte of
  // which is ASCII), filling most of the first 512 bytes.
  std::string name;
  for (int i = 0; i < 14; ++i) name += "\x82\xc4\x82\xb7\x82\xc6";
  std::string names = "Material 5 {\n";
  for (int i = 0; i < 5; ++i) names += "\t\"" + name + "\" col(1 1 1 1) dif(0.5)\n";
  names += "}\n";
  const std::string object =
      "Object \"o\" {\nvertex 3 {\n0 0 0\n1 0 0\n0 1 0\n}\nface 1 {\n3 V(0 1 2)\n}\n}\nEof\n";
  // The length is given because a string built from the literal alone would stop at the zero byte
  // and be empty.
  const std::string zero("\0\n", 2);
  struct Case {
    const char* what;
    std::string text;
    int code;  // 0: read
    const char* message;
  };
  const Case cases[] = {
      {"the two lines", head + object, 0, ""},
      {"the six words on one line", "Metasequoia Document Format Text Ver 1.0\n\n" + object, 0, ""},
      // The words decide: what follows a right header is the document's.
      {"a zero byte after the header", head + object + zero + "rest\n", 0, ""},
      {"Shift_JIS names after the header", head + names + object, 0, ""},
      {"version 1.1", "Metasequoia Document\nFormat Text Ver 1.1\n", 105, "Line 2: Header Error."},
      {"compressed form", "Metasequoia Document\nFormat Compress Ver 1.0\n", 105,
       "Line 2: Header Error."},
      {"lower-case words", "metasequoia document\nformat text ver 1.0\n", 105,
       "Line 1: Header Error."},
      // The second line at the very end without a line feed is missing.
      {"second line without its line feed", "Metasequoia Document\nFormat Text Ver 1.0", 110,
       "Line 2: End Of File Error."},
      {"empty file", "", 103, "Empty File Error."},
      // Only a wrong header asks what the file is.
      {"a zero byte after a wrong header", wrongHead + zero + object, 104,
       "Line 3: Not Text Error."},
      {"Shift_JIS names after a wrong header", wrongHead + names + object, 104,
       "Line 4: Not Text Error."},
  };
  for (const Case& c : cases) {
    const std::string path = zvtest::writeTemp("head.mqo", c.text);
    zv_MQOParser parser;
    // The header check on its own must agree with the full read: it accepts exactly the files that
    // the reads below accept.
    EXPECT_EQ(parser.CheckHeader(path), c.code == 0) << c.what;
    // An accepted file must report nothing at all. A refusal is reported under the parser's name
    // whichever target was being filled, so face set and solid share this one text.
    const std::string want =
        c.code == 0 ? std::string()
                    : zvtest::fullReport("zv_MQOParser", "ReadMQOFile", c.code, c.message);
    zv_IndexFaceSet set;
    {
      // Each read has a capture in its own block, so the text compared belongs to that read alone
      // and not to the one before it.
      zvtest::ReportCapture capture;
      EXPECT_EQ(set.readMQOFile(path, "o", false, true, false), c.code == 0) << c.what;
      EXPECT_EQ(capture.text(), want) << c.what;
    }
    zv_Solid solid;
    {
      zvtest::ReportCapture capture;
      EXPECT_EQ(solid.readMQOFile(path, "o", false, true, false), c.code == 0) << c.what;
      EXPECT_EQ(capture.text(), want) << c.what << ", solid";
    }
    // A refused file leaves nothing to compare, so the remaining checks are for accepted texts
    // only.
    if (c.code != 0) continue;
    // A file read as the same text in memory reads.
    zv_IndexFaceSet memory;
    // The text still has its header lines here; the in-memory read passes over them and finds the
    // object.
    ASSERT_TRUE(memory.readMQOData(c.text.c_str(), "o", false, true, false)) << c.what;
    EXPECT_EQ(facesOf(set), facesOf(memory)) << c.what;
    EXPECT_EQ(facesOf(set), (Faces{{2, 1, 0}})) << c.what;
    // Matters for the case with material names, where the Material chunk must fill the palette
    // equally from a file and from memory.
    EXPECT_EQ(set.getPaletteSize(), memory.getPaletteSize()) << c.what;
    EXPECT_EQ(solid.getLoopNum(), 1) << c.what;
  }
  zv_IndexFaceSet set;
  EXPECT_FALSE(set.readMQOFile(zvtest::dataPath("mqo_no_such_file.mqo"), "o", false, true, false));
}

TEST(MqoReader, RefusedFixturesLeaveFaceSetAndSolidAsTheyWere) {
  // Ver 1.1; a face of five ids; "vertex 8 {" holding seven lines.
  for (const char* name : {"mqo_version_1_1.mqo", "mqo_five_ids.mqo", "mqo_short_vertex.mqo"}) {
    zv_IndexFaceSet set;
    // Marker and cube are in place before the read, so a refusal that had already cleared or
    // partly filled its target would show: the marker's first vertex is at (9, 9, 9) and the cube
    // has six loops.
    zvtest::makeMarker(&set);
    EXPECT_FALSE(set.readMQOFile(zvtest::dataPath(name), "o", false, true, false)) << name;
    EXPECT_TRUE(set.getPosVec(0) == zv_Vector(9, 9, 9)) << name;
    zv_Solid solid;
    zvtest::makeCube(solid.getParserData());
    EXPECT_FALSE(solid.readMQOFile(zvtest::dataPath(name), "o", false, true, false)) << name;
    EXPECT_EQ(solid.getLoopNum(), 6) << name;
  }
}

TEST(MqoReader, MalformedDocumentsFailAndLeaveTheTargetAsItWas) {
  struct Case {
    const char* what;
    std::string vertexHead, vertices, faces, extra;
    int code;  // 0: read
    // Stays 0 for the cases that are read, which expect no report and so have no line to name.
    int line = 0;
  };
  // Without extra lines: the vertex chunk on line 2, its lines 3 to 5, the
  // face on line 8. The extra lines come first.
  const std::string three = "0 0 0\n1 0 0\n0 1 0\n";
  const std::string face = "3 V(0 1 2)\n";
  const std::string material = "Material 1 {\n";
  const Case cases[] = {
      {"plain", "vertex 3", three, face, "", 0},
      {"groups in any order, unknown ones skipped", "vertex 3", three,
       "3 M(0) junk(7) UV(0 0 1 0 0 1) V(0 1 2)\n", "", 0},
      {"five corners", "vertex 3", three, "5 V(0 1 2 3 4)\n", "", 109, 8},
      {"two corners", "vertex 3", three, "2 V(0 1)\n", "", 109, 8},
      {"id not a number", "vertex 3", three, "3 V(0 1 x)\n", "", 106, 8},
      {"id beyond the vertices read", "vertex 3", three, "3 V(0 1 3)\n", "", 108, 8},
      {"negative id", "vertex 3", three, "3 V(0 1 -1)\n", "", 108, 8},
      {"id at the end of the int range", "vertex 3", three, "3 V(0 1 99999999999)\n", "", 108, 8},
      {"no V group", "vertex 3", three, "3 M(0)\n", "", 109, 8},
      {"two V groups", "vertex 3", three, "3 V(0 1 2) V(0 1 2)\n", "", 109, 8},
      {"missing closing parenthesis", "vertex 3", three, "3 V(0 1 2\n", "", 109, 8},
      {"missing opening parenthesis", "vertex 3", three, "3 V 0 1 2\n", "", 109, 8},
      {"short UV group", "vertex 3", three, "3 V(0 1 2) UV(0 0 1 0 1)\n", "", 107, 8},
      {"material not a number", "vertex 3", three, "3 V(0 1 2) M(x)\n", "", 106, 8},
      {"more vertices declared than given", "vertex 4", three, face, "", 107, 2},
      {"fewer vertices declared than given", "vertex 2", three, face, "", 107, 2},
      {"negative vertex count", "vertex -1", three, face, "", 107, 2},
      {"vertex not a number", "vertex 3", "0 0 0\n1 x 0\n0 1 0\n", face, "", 106, 4},
      {"vertex with a plus sign", "vertex 3", "0 0 0\n+1 0 0\n0 1 0\n", face, "", 106, 4},
      {"vertex that is an infinity", "vertex 3", "0 0 0\ninf 0 0\n0 1 0\n", face, "", 106, 4},
      // A value of number characters beyond the range is no number either.
      {"vertex beyond the range", "vertex 3", "0 0 0\n1e999 0 0\n0 1 0\n", face, "", 106, 4},
      {"vertex beyond the negative range", "vertex 3", "0 0 0\n1 -1e999 0\n0 1 0\n", face, "",
       106, 4},
      {"vertex with two values", "vertex 3", "0 0\n1 0\n0 1\n", face, "", 0},
      // Texture coordinates and material values are kept in single precision.
      {"UV beyond the range", "vertex 3", three, "3 V(0 1 2) UV(0 0 1e999 0 0 1)\n", "", 106, 8},
      {"UV beyond the single range", "vertex 3", three, "3 V(0 1 2) UV(0 0 1 1e39 0 1)\n", "",
       106, 8},
      // The range is the float's after rounding.
      {"UV that rounds to the largest float", "vertex 3", three,
       "3 V(0 1 2) UV(0 0 1 3.4028235e38 0 1)\n", "", 0},
      {"UV that rounds beyond the single range", "vertex 3", three,
       "3 V(0 1 2) UV(0 0 1 3.4028236e38 0 1)\n", "", 106, 8},
      {"material line without its parenthesis", "vertex 3", three, face,
       material + "\"m\" dif 0.5\n}\n", 109, 2},
      {"material line with a short colour", "vertex 3", three, face,
       material + "\"m\" col(1 1 1)\n}\n", 107, 2},
      {"material colour beyond the single range", "vertex 3", three, face,
       material + "\"m\" col(1e39 1 1 1)\n}\n", 106, 2},
      {"material value beyond the single range", "vertex 3", three, face,
       material + "\"m\" dif(-1e39)\n}\n", 106, 2},
      {"material values of number characters", "vertex 3", three, face,
       material + "\"m\" col(1 1-2 .5e 1) dif(1e-999)\n}\n", 0},
      {"closing lines with no open chunk are ignored", "vertex 3", three, face, "}\n}\n", 0},
  };
  for (const Case& c : cases) {
    const std::string text = c.extra + "Object \"o\" {\n" + c.vertexHead + " {\n" + c.vertices +
                             "}\nface 1 {\n" + c.faces + "}\n}\nEof\n";
    // Reads from memory report under ReadMQOBuffer, where reads from a file report under
    // ReadMQOFile.
    const std::string want =
        c.code == 0 ? std::string()
                    : zvtest::fullReport("zv_MQOParser", "ReadMQOBuffer", c.code,
                                         zv_ReadReport::Message(
                                             static_cast<zv_ReadReport::Code>(c.code), c.line));
    zv_IndexFaceSet set;
    zvtest::makeMarker(&set);
    {
      zvtest::ReportCapture capture;
      EXPECT_EQ(set.readMQOData(text.c_str(), "o", false, true, false), c.code == 0) << c.what;
      EXPECT_EQ(capture.text(), want) << c.what;
    }
    if (c.code != 0) {
      EXPECT_TRUE(set.getPosVec(0) == zv_Vector(9, 9, 9)) << c.what;
    } else {
      // Guards the vertices given with only two values: the missing third coordinate must still
      // end up as a finite number.
      for (const zv_Vector& p : zvtest::viewOf(set).positions) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.what;
      }
    }
    zv_Solid solid;
    zvtest::makeCube(solid.getParserData());
    zv_MQOParser parser;
    // The parser is pointed at the solid's data directly, so this runs the in-memory read on a
    // solid without going through a method of the solid.
    parser.SetTarget(solid.getParserData());
    zvtest::ReportCapture capture;
    EXPECT_EQ(parser.ReadMQOBuffer(text.c_str(), "o", -1, false), c.code == 0) << c.what;
    EXPECT_EQ(capture.text(), want) << c.what << ", solid";
    // Every accepted case holds one triangle, so a successful read replaces the cube's six loops
    // by one.
    EXPECT_EQ(solid.getLoopNum(), c.code == 0 ? 1 : 6) << c.what << ", solid";
  }
  // Zero vertices with no vertex lines is a matching count, which leaves the negative face count
  // as the reason for the refusal.
  const std::string negativeFaces = "Object \"o\" {\nvertex 0 {\n}\nface -2 {\n}\n}\n";
  // All three declared vertices are present, but the text ends before the chunk is closed.
  const std::string openVertexChunk = "Object \"o\" {\nvertex 3 {\n0 0 0\n1 0 0\n0 1 0\n";
  for (const std::string& text : {negativeFaces, openVertexChunk}) {
    zv_IndexFaceSet set;
    EXPECT_FALSE(set.readMQOData(text.c_str(), "o", false, true, false)) << text;
  }
}

TEST(MqoReader, NoTargetRefusesAndSolidKeepsItsElementsOnAParseFailure) {
  zv_MQOParser parser;
  // No target was set on this parser, so both entry points must refuse, even for a document and
  // object that other tests read successfully.
  EXPECT_FALSE(parser.ReadMQOFile(kFixture, "quad", -1, false));
  EXPECT_FALSE(parser.ReadMQOBuffer("Object \"o\" {\n}\n", "o", -1, false));

  zv_Solid solid;
  zvtest::makeCube(solid.getParserData());
  // Id 7 lies outside the document's three vertices but would be a valid id among the cube's
  // eight, so ids have to be checked against what was read and not against what the target holds.
  const std::string broken =
      "Object \"o\" {\nvertex 3 {\n0 0 0\n1 0 0\n0 1 0\n}\nface 1 {\n3 V(0 1 7)\n}\n}\n";
  const std::string path = zvtest::writeTemp(
      "broken.mqo", "Metasequoia Document\nFormat Text Ver 1.0\n" + broken + "Eof\n");
  EXPECT_FALSE(solid.readMQOFile(path, "o", false, true, false));
  // The three vertices and the header were fine and had been parsed before the bad face came up.
  // The unchanged counts show that none of them had reached the solid by then.
  EXPECT_EQ(solid.getVertexNum(), 8);
  EXPECT_EQ(solid.getLoopNum(), 6);
}

}  // namespace
