// DirectX text .x files into face sets, solids and face-set textures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format_test_util.h"
#include "out_test_util.h"
#include "report_capture.h"
#include "format/zv_D3DXAnimation.h"
#include "format/zv_D3DXParser.h"
#include "image/zv_IFSTexture.h"
#include "image/zv_Image.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"

namespace {

using zvtest::dataPath;
using zvtest::Faces;
using zvtest::viewOf;
using zvtest::writeTemp;

const std::string kHeader = "xof 0303txt 0032\n";
const std::string kTriangle =
    "Mesh {\n 3;\n 0.0;0.0;0.0;,\n 1.0;0.0;0.0;,\n 0.0;1.0;0.0;;\n 1;\n 3;0,1,2;;\n}\n";

TEST(XFileReader, Header) {
  struct Case {
    const char* header;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"xof 0303txt 0032", true},  {"XOF 0303TXT 0032", true},   {"xof 0302txt 0064", true},
      {"xof 0303bin 0032", false}, {"xof 0303tzip 0032", false}, {"xof 0303txt 0016", false},
      {"xof 030txt 0032", false},  {"xof 0303txt", false},       {"xo 0303txt 0032", false},
  };
  for (const Case& c : cases) {
    zv_D3DXParser parser;
    EXPECT_EQ(parser.CheckHeader(writeTemp("h.x", std::string(c.header) + "\n" + kTriangle)),
              c.accepted)
        << c.header;
  }
  // A file that ends within its first line is refused.
  zv_D3DXParser parser;
  EXPECT_FALSE(parser.CheckHeader(writeTemp("short.x", "xof 0303txt 0032")));
  EXPECT_FALSE(parser.CheckHeader(dataPath("no_such_file.x")));
  // A sound file read without a shape to fill is refused, not reported done.
  EXPECT_FALSE(parser.ReadD3DXFile(dataPath("xfile_meshes.x"), "", -1, false, nullptr));
}

TEST(XFileReader, MeshByItsOwnOrAnEnclosingName) {
  struct Case {
    const char* mesh;
    size_t vertices;
    size_t faces;
  };
  // "" takes the first Mesh; "First" names it itself; "Holder" names the
  // frame around the second one, whose quad becomes two triangles.
  for (const Case& c : std::vector<Case>{{"", 3, 1}, {"First", 3, 1}, {"Holder", 5, 4}}) {
    zv_IndexFaceSet set;
    ASSERT_TRUE(set.readD3DXFile(dataPath("xfile_meshes.x"), c.mesh, false)) << c.mesh;
    EXPECT_EQ(viewOf(set).positions.size(), c.vertices) << c.mesh;
    EXPECT_EQ(viewOf(set).faces.size(), c.faces) << c.mesh;
  }
}

TEST(XFileReader, QuadsSplitWithoutReversal) {
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readD3DXFile(dataPath("xfile_meshes.x"), "Holder", false));
  EXPECT_EQ(viewOf(set).faces, (Faces{{1, 2, 3}, {1, 3, 4}, {2, 5, 3}, {1, 2, 5}}));
  // The frame's matrix is kept, not applied: the file has no animation set.
  EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions,
                                    {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 2}}));
}

// However a face list is laid out over its lines, it gives the same faces.
TEST(XFileReader, FaceListLayouts) {
  const std::string square =
      "Mesh {\n 4;\n 0;0;0;,\n 1;0;0;,\n 1;1;0;,\n 0;1;0;;\n";
  const std::vector<std::string> lists = {
      " 2;\n 3;0,1,2;,\n 3;0,2,3;;\n",
      " 2;\n 3;0,1,2;,3;0,2,3;;\n",
      " 2; 3;0,1,2;, 3;0,2,3;;\n",
      " 2;\n 3;0,\n 1,2;,\n 3;\n0,2,3;;\n",
      " 2;\n 3; 0, 1, 2;,\n\t3;0 ,2 ,3;;\n",
  };
  for (const std::string& list : lists) {
    zv_IndexFaceSet set;
    ASSERT_TRUE(set.readD3DXFile(writeTemp("layout.x", kHeader + square + list + "}\n"), "",
                                 false))
        << list;
    EXPECT_EQ(viewOf(set).faces, (Faces{{1, 2, 3}, {1, 3, 4}})) << list;
  }
}

TEST(XFileReader, MaterialFilterCompactsVertices) {
  struct Case {
    int material;
    std::vector<zv_Vector> positions;
    Faces faces;
  };
  const std::vector<Case> cases = {
      {-1,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 2}},
       {{1, 2, 3}, {1, 3, 4}, {2, 5, 3}, {1, 2, 5}}},
      // Vertex 4 (2, 2, 2) is used only by faces of material 1.
      {0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 2, 3}, {1, 3, 4}}},
      // Vertex 3 (0, 1, 0) is used only by the quad of material 0.
      {1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 2}}, {{2, 4, 3}, {1, 2, 4}}},
  };
  for (const Case& c : cases) {
    zv_IndexFaceSet set;
    ASSERT_TRUE(set.readD3DXFile(dataPath("xfile_meshes.x"), "Holder", c.material, false));
    EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, c.positions)) << c.material;
    EXPECT_EQ(viewOf(set).faces, c.faces) << c.material;
  }

  // The vertex map says which file vertex went where.
  zv_D3DXParser parser;
  zv_IndexFaceSet set;
  parser.SetTarget(&set);
  ASSERT_TRUE(parser.ReadD3DXFile(dataPath("xfile_meshes.x"), "Holder", 1, false, nullptr));
  const zv_D3DXShapeParser* shape = parser.getShapeParser();
  EXPECT_EQ(shape->GetFileVertexSize(), 5);
  EXPECT_EQ(shape->GetVertexSize(), 4);
  const std::vector<int> map = {shape->GetVertexID(0), shape->GetVertexID(1),
                                shape->GetVertexID(2), shape->GetVertexID(3),
                                shape->GetVertexID(4), shape->GetVertexID(5)};
  EXPECT_EQ(map, (std::vector<int>{0, 1, 2, -1, 3, -1}));
}

TEST(XFileReader, TextureCoordinatesFlipV) {
  zv_Image image(64, 64);
  zv_IFSTexture texture(&image);
  zv_D3DXParser parser;
  parser.SetIFSTexture(&texture);
  ASSERT_TRUE(parser.ReadD3DXFile(dataPath("xfile_meshes.x"), "Holder", -1, true, nullptr));
  ASSERT_EQ(texture.getIFS()->getPosSize(), 5);
  // Face 2 is (1, 4, 2): its second corner is file vertex 4 at (0.25, 0.25).
  const zv_UVCoord uv = texture.getTextureCoord(2, 1);
  EXPECT_FLOAT_EQ(uv.s, 0.25f);
  EXPECT_FLOAT_EQ(uv.t, 0.75f);
  const zv_UVCoord corner = texture.getTextureCoord(0, 2);  // file vertex 2 at (1, 1)
  EXPECT_FLOAT_EQ(corner.s, 1.0f);
  EXPECT_FLOAT_EQ(corner.t, 0.0f);
}

TEST(XFileReader, TextureCoordinatesOnlyWhenEveryVertexHasOne) {
  const std::string text = kHeader +
                           "Mesh {\n 3;\n 0.0;0.0;0.0;,\n 1.0;0.0;0.0;,\n 0.0;1.0;0.0;;\n"
                           " 1;\n 3;0,1,2;;\n MeshTextureCoords {\n  2;\n  0.5;0.5;,\n"
                           "  0.5;0.5;;\n }\n}\n";
  zv_Image image(64, 64);
  zv_IFSTexture texture(&image);
  zv_D3DXParser parser;
  parser.SetIFSTexture(&texture);
  ASSERT_TRUE(parser.ReadD3DXFile(writeTemp("t.x", text), "", -1, true, nullptr));
  EXPECT_TRUE(parser.getShapeParser()->getShapeTexCoords().empty());
  EXPECT_FLOAT_EQ(texture.getTextureCoord(0, 0).s, 0.0f);
}

TEST(XFileReader, FrameTransformMovesAFaceSetNotASolid) {
  // The mesh has no skin weights, so it follows its frame rigidly; the face
  // set shows the static pose because the file holds an animation set.
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readD3DXFile(dataPath("xfile_rigid.x"), "", false));
  EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, {{5, 6, 7}, {6, 6, 7}, {5, 7, 7}}));

  zv_Solid solid;
  ASSERT_TRUE(solid.readD3DXFile(dataPath("xfile_rigid.x"), "", true));
  EXPECT_TRUE(zvtest::samePositions(viewOf(solid).positions, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  EXPECT_EQ(viewOf(solid).faces.size(), 1u);
}

TEST(XFileReader, FrameMatrixIsTransposed) {
  zv_D3DXParser parser;
  zv_IndexFaceSet set;
  parser.SetTarget(&set);
  bool found = true;
  ASSERT_TRUE(parser.ReadD3DXFile(dataPath("xfile_rigid.x"), "", -1, false, &found));
  EXPECT_TRUE(found);  // the AnimationSet block is closed before the end
  const zv_TreeData* frame = parser.getTree()->findData("Frame Root");
  ASSERT_NE(frame, nullptr);
  const auto* list = dynamic_cast<const zv_D3DXPropertyList*>(frame->getObject());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getTypeName(), "Frame");
  EXPECT_EQ(list->getInstanceName(), "Root");
  const zv_HVector column = list->getMatrix().getCol(3);
  EXPECT_DOUBLE_EQ(column.x, 5.0);
  EXPECT_DOUBLE_EQ(column.y, 6.0);
  EXPECT_DOUBLE_EQ(column.z, 7.0);
  EXPECT_DOUBLE_EQ(column.w, 1.0);
  EXPECT_DOUBLE_EQ(list->getMatrix().getRow(3).x, 0.0);
  // The mesh kept its frame's matrix.
  EXPECT_DOUBLE_EQ(parser.getShapeParser()->getFrameMatrix()[1][3], 6.0);
}

TEST(XFileReader, FailuresAndTheirCodes) {
  const std::string frame = "Frame A {\n FrameTransformMatrix {\n";
  const std::string identity = "  1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;\n }\n";
  const std::string meshHead = "Mesh {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n";
  const std::string faces = " 1;\n 3;0,1,2;;\n";
  // The triangle with its second vertex, or its face list, given.
  const auto vertex = [&](const std::string& v) {
    return "Mesh {\n 3;\n 0;0;0;,\n " + v + ";,\n 0;1;0;;\n" + faces + "}\n";
  };
  const auto faceList = [&](const std::string& list) { return meshHead + list + "}\n"; };
  const auto inMesh = [&](const std::string& block) { return meshHead + faces + block + "}\n"; };
  const auto matrix = [&](const std::string& first) {
    return frame + "  " + first + ",0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;\n }\n" + kTriangle + "}\n";
  };
  // The triangle in frame F with skin weights for F: count, indices, weights.
  const auto skin = [&](const std::string& entries) {
    return "Frame F {\n" + inMesh(" SkinWeights {\n  \"F\";\n" + entries +
                                  "  1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;\n }\n") +
           "}\n";
  };
  // The triangle, then an animation of frame F with one position key.
  const auto key = [&](const std::string& k) {
    return kTriangle +
           "AnimationSet S {\n Animation {\n  { F }\n  AnimationKey {\n   2;\n   1;\n   " + k +
           "\n  }\n }\n}\n";
  };
  const int kReads = 0;
  struct Case {
    const char* name;
    std::string body;
    // The reader's code for the block (kReads: the file reads).
    int code;
    // For a Mesh block (code 2), the mesh step's own code, reported first.
    int meshCode = 0;
    // Skin weights and keys are read only into a face set; a solid, which
    // has no animation, reads the mesh.
    bool solidReads = false;
  };
  const std::vector<Case> cases = {
      {"matrix token", matrix("1,0,0,x"), 1},
      {"matrix cut short", frame + "  1,0,0,0;;\n", 1},
      {"matrix element with a plus sign", matrix("+1"), 1},
      {"matrix element that is an infinity", matrix("inf"), 1},
      {"face of five", faceList(" 1;\n 5;0,1,2,0,1;;\n"), 2, 3},
      {"face of two", faceList(" 1;\n 2;0,1;;\n"), 2, 3},
      {"negative vertex count", "Mesh {\n -3;\n}\n", 2, 2},
      {"vertex token", "Mesh {\n 1;\n a;0;0;;\n}\n", 2, 2},
      // Numbers are the characters of a number first: no sign '+', no letter
      // but an exponent's; then read whole, and finite.
      {"vertex with a plus sign", vertex("+1.0;0;0"), 2, 2},
      {"vertex that is not a number", vertex("nan;0;0"), 2, 2},
      {"vertex that is an infinity", vertex("1;inf;0"), 2, 2},
      {"vertex that is a hexadecimal float", vertex("0x1p0;1;0"), 2, 2},
      {"vertex beyond the range", vertex("1e999;0;0"), 2, 2},
      {"vertex count with a plus sign", "Mesh {\n +3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n" + faces +
                                            "}\n",
       2, 2},
      {"face count with a plus sign", faceList(" +1;\n 3;0,1,2;;\n"), 2, 3},
      {"corner count with a plus sign", faceList(" 1;\n +3;0,1,2;;\n"), 2, 3},
      {"face index with a plus sign", faceList(" 1;\n 3;0,+1,2;;\n"), 2, 3},
      {"texture token", inMesh(" MeshTextureCoords {\n  3;\n  0;q;,\n }\n"), 3},
      {"texture coordinate that is not a number",
       inMesh(" MeshTextureCoords {\n  3;\n  0;nan;,\n  0;0;,\n  0;0;;\n }\n"), 3},
      // A coordinate is kept in single precision.
      {"texture coordinate beyond the single range",
       inMesh(" MeshTextureCoords {\n  3;\n  1e39;0;,\n  0;0;,\n  0;0;;\n }\n"), 3},
      // The range is the float's after rounding.
      {"texture coordinate that rounds to the largest float",
       inMesh(" MeshTextureCoords {\n  3;\n  3.4028235e38;0;,\n  0;0;,\n  0;0;;\n }\n"), kReads},
      {"texture coordinate that rounds beyond the single range",
       inMesh(" MeshTextureCoords {\n  3;\n  3.4028236e38;0;,\n  0;0;,\n  0;0;;\n }\n"), 3},
      {"material out of range", inMesh(" MeshMaterialList {\n  1;\n  1;\n  1;;\n }\n"), 4},
      // The material list reads a token of number characters as the integer
      // it begins with.
      {"material list of lenient numbers",
       inMesh(" MeshMaterialList {\n  2.5;\n  1e999;\n  1.9;;\n }\n"), kReads},
      {"material count with a plus sign", inMesh(" MeshMaterialList {\n  +1;\n  1;\n  0;;\n }\n"),
       4},
      {"negative skin count", inMesh(" SkinWeights {\n  \"A\";\n  -2;\n }\n"), 5, 0, true},
      {"skin weight with a plus sign", skin("  1;\n  0;\n  +1.0;\n"), 5, 0, true},
      {"skin weight beyond the range", skin("  1;\n  0;\n  1e999;\n"), 5, 0, true},
      {"skin index with a plus sign", skin("  1;\n  +0;\n  1.0;\n"), 5, 0, true},
      {"key outside an animation",
       kTriangle + "AnimationSet S {\n AnimationKey {\n  2;\n  0;\n }\n}\n", 6, 0, true},
      {"key type",
       kTriangle + "AnimationSet S {\n Animation {\n  AnimationKey {\n  7;\n"
                   "  0;\n  }\n }\n}\n",
       6, 0, true},
      {"negative key count",
       kTriangle + "AnimationSet S {\n Animation {\n  AnimationKey {\n"
                   "  2;\n  -1;\n  }\n }\n}\n",
       6, 0, true},
      {"position key with a plus sign and a NaN", key("0;3;+1.0,nan,0;;;"), 6, 0, true},
      {"position key that is not a number", key("0;3;1.0,nan,0;;;"), 6, 0, true},
      {"key time with a plus sign", key("+0;3;0,0,0;;;"), 6, 0, true},
      {"key value count with a plus sign", key("0;+3;0,0,0;;;"), 6, 0, true},
      {"sound position key", key("0;3;1.0,2.0,0;;;"), kReads},
      {"one brace too many", kTriangle + "}\n", 7},
      {"two blocks on one line", "Frame A { Frame B {\n" + kTriangle + "}\n}\n", 7},
      {"no mesh", frame + identity + "}\n", 8},
  };
  for (const Case& c : cases) {
    // The mesh step reports its own failure first, then the reader the
    // Mesh block's code.
    std::string want;
    if (c.meshCode != 0)
      want = zvtest::fullReport("zv_D3DXShapeParser", "ReadMeshData", c.meshCode, "");
    if (c.code != kReads) want += zvtest::fullReport("zv_D3DXParser", "ReadData", c.code, "");
    const std::string path = writeTemp("bad.x", kHeader + c.body);
    {
      zv_IndexFaceSet set;
      zvtest::makeMarker(&set);
      zvtest::ReportCapture capture;
      EXPECT_EQ(set.readD3DXFile(path, "", false), c.code == kReads) << c.name;
      EXPECT_EQ(capture.text(), want) << c.name;
      if (c.code == kReads) {
        EXPECT_EQ(viewOf(set).faces, (Faces{{1, 2, 3}})) << c.name;
      } else {
        // Every failure comes before the mesh is built: the old mesh stays.
        EXPECT_EQ(set.getPosSize(), 3) << c.name;
        EXPECT_DOUBLE_EQ(set.getPosVec(0).x, 9.0) << c.name;
      }
    }
    zv_Solid solid;
    zvtest::makeCube(solid.getParserData());
    zvtest::ReportCapture capture;
    const bool reads = c.code == kReads || c.solidReads;
    EXPECT_EQ(solid.readD3DXFile(path, "", false), reads) << c.name << ", solid";
    EXPECT_EQ(capture.text(), reads ? std::string() : want) << c.name << ", solid";
    EXPECT_EQ(solid.getVertexNum(), reads ? 3 : 8) << c.name << ", solid";
  }

  // A frame matrix the mesh cannot take: the matrix step's report, then the
  // mesh step's.
  zv_D3DXShapeParser shape;
  zvtest::MemoryFile file(" 3;\n");
  zvtest::ReportCapture capture;
  EXPECT_FALSE(shape.ReadMeshData(nullptr, file.get()));
  EXPECT_EQ(capture.text(), zvtest::fullReport("zv_D3DXShapeParser", "SetFrameMatrix", 1, "") +
                                zvtest::fullReport("zv_D3DXShapeParser", "ReadMeshData", 1, ""));
}

TEST(XFileReader, MeshNamingAVertexItLacksClearsTheSolid) {
  const std::string text =
      kHeader + "Mesh {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n 1;\n 3;0,1,7;;\n}\n";
  zv_Solid solid;
  ASSERT_TRUE(solid.readD3DXFile(dataPath("xfile_meshes.x"), "", true));
  EXPECT_FALSE(solid.readD3DXFile(writeTemp("index.x", text), "", true));
  EXPECT_EQ(solid.getVertexNum(), 0);
}

}  // namespace
