// The MQO writer: exact documents for a triangle and a quad, material lines,
// tessellated loops, and round trips through the MQO reader with exactly the
// losses of the format (quads into triangles, unused vertices dropped, four
// decimals, colours as one colour scaled per kind).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "format_test_util.h"
#include "out_test_util.h"
#include "report_capture.h"
#include "format/zv_MQOOut.h"

namespace {

using zvtest::outPath;
using zvtest::readText;
using zvtest::sameLines;
using Faces = std::vector<std::vector<int>>;

// Diffuse (0.8, 0.4, 0), ambient (0.6, 0.3, 0), no specular, shininess 5:
// every colour a multiple of one, so the format holds it exactly.
zv_Material redMaterial() {
  zv_Material red;
  red.setDiffuse(0.8, 0.4, 0.0);
  red.setAmbient(0.6, 0.3, 0.0);
  red.setSpecular(0.0, 0.0, 0.0);
  red.setShininess(5.0);
  return red;
}

// The defaults with the blue of the emission not a number.
zv_Material nanMaterial() {
  zv_Material m;
  m.setEmission(0.0, 0.0, std::nan(""));
  return m;
}

// Both shapes are written to the same document.
void expectBoth(zv_IndexFaceSet* set, zv_Solid* solid, const std::string& path,
                const std::vector<std::string>& want) {
  ASSERT_TRUE(set->writeMQOFile(path));
  EXPECT_TRUE(sameLines(readText(path), want)) << "face set";
  ASSERT_TRUE(solid->writeMQOFile(path));
  EXPECT_TRUE(sameLines(readText(path), want)) << "solid";
}

TEST(MqoOut, TriangleWithAnEmptyPaletteOfAFaceSetAndASolid) {
  const std::vector<std::string> want = {
      "Metasequoia Document",
      "Format Text Ver 1.0",
      "",
      "Object \"obj1\" {",
      "\tvertex 3 {",
      "\t\t0.0000 0.0000 0.0000",
      "\t\t1.0000 0.0000 0.0000",
      "\t\t0.0000 1.0000 0.0000",
      "\t}",
      "\tface 1 {",
      "\t\t3 V(2 1 0) M(-1)",
      "\t}",
      "}",
      "Eof",
  };
  zv_IndexFaceSet set;
  zvtest::makeMesh(&set, zvtest::trianglePositions(), {{1, 2, 3}});
  zv_Solid solid;
  zvtest::makeMesh(solid.getParserData(), zvtest::trianglePositions(), {{1, 2, 3}});
  expectBoth(&set, &solid, outPath("triangle.mqo"), want);
}

TEST(MqoOut, QuadWithPaletteMaterials) {
  const zv_Material red = redMaterial();
  zv_Material black;  // the defaults: black diffuse, grey ambient and specular
  const std::vector<std::string> want = {
      "Metasequoia Document",
      "Format Text Ver 1.0",
      "",
      "Material 2 {",
      "\t\"mate0\" col(1.000 0.500 0.000 1.000) dif(0.800) amb(0.600) emi(0.000) spc(0.000) "
      "power(5.00)",
      "\t\"mate1\" col(1.000 1.000 1.000 1.000) dif(0.000) amb(0.300) emi(0.000) spc(0.200) "
      "power(17.00)",
      "}",
      "Object \"obj1\" {",
      "\tvertex 4 {",
      "\t\t0.0000 0.0000 0.0000",
      "\t\t2.0000 0.0000 0.0000",
      "\t\t2.0000 1.0000 0.0000",
      "\t\t0.0000 1.0000 0.0000",
      "\t}",
      "\tface 1 {",
      "\t\t4 V(3 2 1 0) M(1)",
      "\t}",
      "}",
      "Eof",
  };
  const std::vector<int> materials = {1};
  zv_IndexFaceSet set;
  zvtest::makeMesh(&set, zvtest::quadPositions(), {{1, 2, 3, 4}}, &materials);
  set.pushPalette(red);
  set.pushPalette(black);
  zv_Solid solid;
  solid.pushPalette(red);
  solid.pushPalette(black);
  zvtest::makeMesh(solid.getParserData(), zvtest::quadPositions(), {{1, 2, 3, 4}}, &materials);
  expectBoth(&set, &solid, outPath("quad.mqo"), want);
}

// A solid's coordinate may need a hundred digits: each vertex line holds
// them whole, however many of its numbers exceed the line's usual room.
TEST(MqoOut, LongCoordinatesAreWrittenWhole) {
  const auto fixed4 = [](double value) {
    char text[400];
    std::snprintf(text, sizeof text, "%.4f", value);
    return std::string(text);
  };
  const double huge = 1e88;
  zv_Solid solid;
  zvtest::makeMesh(solid.getParserData(), {{huge, 0, 0}, {0, huge, -huge}, {huge, huge, huge}},
                   {{1, 2, 3}});
  const std::string path = outPath("long.mqo");
  ASSERT_TRUE(solid.writeMQOFile(path));
  const std::string h = fixed4(huge), m = fixed4(-huge), zero = fixed4(0);
  const std::vector<std::string> want = {
      "Metasequoia Document",
      "Format Text Ver 1.0",
      "",
      "Object \"obj1\" {",
      "\tvertex 3 {",
      "\t\t" + h + " " + zero + " " + zero,
      "\t\t" + zero + " " + h + " " + m,
      "\t\t" + h + " " + h + " " + h,
      "\t}",
      "\tface 1 {",
      "\t\t3 V(2 1 0) M(-1)",
      "\t}",
      "}",
      "Eof",
  };
  EXPECT_TRUE(sameLines(readText(path), want));
}

TEST(MqoOut, PentagonLoopIsWrittenAsItsTessellation) {
  zv_Solid solid;
  const std::vector<zv_Vector> p = {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}};
  zvtest::makeMesh(solid.getParserData(), p, {{1, 2, 3, 4, 5}});
  zv_Loop* loop = solid.getNextLoop(nullptr);
  ASSERT_NE(loop, nullptr);
  loop->setTesselateMode(false);
  const std::string path = outPath("pentagon.mqo");
  ASSERT_TRUE(solid.writeMQOFile(path));
  EXPECT_FALSE(loop->getTesselateMode()) << "the loop's own mode comes back";
  const std::vector<std::string> lines = zvtest::splitLines(readText(path));
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[11], "\tface 3 {");
  // Three triangles covering the five vertices, each reversed as written.
  std::vector<int> seen(5, 0);
  for (int i = 12; i < 15; ++i) {
    int a, b, c, m;
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "\t\t3 V(%d %d %d) M(%d)", &c, &b, &a, &m), 4)
        << lines[i];
    EXPECT_EQ(m, -1);
    for (int v : {a, b, c}) ++seen.at(v);
    // Counter-clockwise in the plane z = 0, as the loop runs.
    const zv_Vector e1 = p[b] - p[a], e2 = p[c] - p[b];
    EXPECT_GT((e1 ^ e2).z, 0.0) << lines[i];
  }
  for (int count : seen) EXPECT_GE(count, 1);

  // Written again with the tessellation on and made, the write is no edit:
  // a drawer's copy of the solid stays.
  loop->setTesselateMode(true);
  ASSERT_TRUE(loop->isTesselated());
  const std::uint64_t edits = solid.getDataBase()->getEditCount();
  ASSERT_TRUE(solid.writeMQOFile(path));
  EXPECT_EQ(solid.getDataBase()->getEditCount(), edits);
  EXPECT_EQ(zvtest::splitLines(readText(path)), lines);
}

TEST(MqoOut, RefusedSolidLoopsFailAndKeepTheOldFile) {
  using zvtest::fullReport;
  zvtest::expectRefused(
      {
          // Five collinear vertices: no normal, no tessellation; the loop
          // reports first.
          {"loop that cannot be tessellated",
           [](zv_Solid* solid) { zvtest::makeCollinearLoop(solid, 5); },
           zvtest::noNormalReports() +
               fullReport("zv_MQOOut", "WriteMQOFile", 2, "Loop Tesselation Error.")},
          // Left out, the face would be lost without a word.
          {"loop of two corners", zvtest::makeCubeWithTwoCornerLoop,
           fullReport("zv_MQOOut", "WriteMQOFile", 3, "Loop Vertex Number Error.")},
      },
      outPath("old.mqo"), [](zv_Solid& solid, const std::string& path) {
        return solid.writeMQOFile(path);
      });
}

// A value that is not finite ("inf" or "nan" written) would make a document
// no reader takes. Such positions come from posing a skinned set. Every
// vertex is written, used or not.
TEST(MqoOut, PositionThatIsNotFiniteFailsAndKeepsTheOldFile) {
  const std::string report =
      zvtest::fullReport("zv_MQOOut", "WriteMQOFile", 4, "Vertex Position Error.");
  const std::string path = outPath("old.mqo");
  const auto write = [](auto& shape, const std::string& name) { return shape.writeMQOFile(name); };
  zvtest::expectRefusedSets(
      {{"nan corner", zvtest::makeNanTriangle, report},
       {"infinite corner of a quad", zvtest::makeInfiniteQuad, report},
       {"vertex no face uses",
        [](zv_IndexFaceSet* set) {
          zvtest::makeMesh(set, zvtest::quadPositions(), {{1, 2, 3}});
          ASSERT_TRUE(set->moveVertexPos(3, std::nan(""), 0.0, 0.0, 0));
        },
        report}},
      path, write);
  zvtest::expectRefused({{"nan corner", zvtest::makeNanTriangle, report}}, path, write);
}

// The MQO reader takes a line of at most 510 characters, its line feed
// included; a longer vertex line would come apart there. At the limit the
// write reads back exactly; one character over it is refused as a value
// that is not finite is, before the first byte.
TEST(MqoOut, VertexLineLongerThanTheReaderTakesFailsAndKeepsTheOldFile) {
  struct Case {
    zv_Vector far;
    size_t lineLength;  // "\t\t%.4f %.4f %.4f\n"
  };
  const Case cases[] = {
      {{2e163, 2e162, 2e162}, 510},
      {{2e163, 2e163, 2e162}, 511},
      // A minus sign counts as a digit does.
      {{-2e162, -2e161, -2e161}, 510},
      {{-2e162, -2e162, -2e161}, 511},
  };
  const std::string path = outPath("far.mqo");
  for (const Case& c : cases) {
    char line[1024];
    const int length =
        std::snprintf(line, sizeof line, "\t\t%.4f %.4f %.4f\n", c.far.x, c.far.y, c.far.z);
    ASSERT_EQ(static_cast<size_t>(length), c.lineLength);
    const std::vector<zv_Vector> p = {{0, 0, 0}, {1, 0, 0}, c.far};
    zv_Solid solid;
    zvtest::makeMesh(solid.getParserData(), p, {{1, 2, 3}});
    {
      std::ofstream old(path, std::ios::binary);
      old << "old\n";
    }
    if (c.lineLength <= 510) {
      ASSERT_TRUE(solid.writeMQOFile(path)) << length;
      EXPECT_NE(readText(path).find(line), std::string::npos) << length;
      zv_Solid back;
      ASSERT_TRUE(back.readMQOFile(path, "obj1", false, false, false)) << length;
      EXPECT_TRUE(zvtest::samePositions(zvtest::viewOf(back).positions, p, 0.0)) << length;
      continue;
    }
    {
      zvtest::ReportCapture capture;
      EXPECT_FALSE(solid.writeMQOFile(path)) << length;
      EXPECT_EQ(capture.text(),
                zvtest::fullReport("zv_MQOOut", "WriteMQOFile", 4, "Vertex Position Error."));
    }
    EXPECT_EQ(readText(path), "old\n") << length;
    std::remove(path.c_str());
    EXPECT_FALSE(solid.writeMQOFile(path)) << length;
    EXPECT_FALSE(zvtest::fileExists(path)) << length;
    EXPECT_FALSE(zvtest::hasTemporaries(path)) << length;
  }
}

// The colour setters take a NaN; a palette material holding one, after a
// sound one, fails the write of either shape.
TEST(MqoOut, PaletteMaterialThatIsNotFiniteFailsAndKeepsTheOldFile) {
  ASSERT_TRUE(std::isnan(nanMaterial().getEmission()->getB()));
  const std::string report =
      zvtest::fullReport("zv_MQOOut", "WriteMQOFile", 5, "Material Value Error.");
  const std::string path = outPath("old.mqo");
  const auto write = [](auto& shape, const std::string& name) { return shape.writeMQOFile(name); };
  zvtest::expectRefusedSets({{"face set",
                              [](zv_IndexFaceSet* set) {
                                zvtest::makeMesh(set, zvtest::trianglePositions(), {{1, 2, 3}});
                                set->pushPalette(redMaterial());
                                set->pushPalette(nanMaterial());
                              },
                              report}},
                            path, write);
  zvtest::expectRefused({{"solid",
                          [](zv_Solid* solid) {
                            zvtest::makeMesh(solid->getParserData(), zvtest::trianglePositions(),
                                             {{1, 2, 3}});
                            solid->pushPalette(redMaterial());
                            solid->pushPalette(nanMaterial());
                          },
                          report}},
                        path, write);
}

TEST(MqoOut, NoSourceGivesFalseAndNoFile) {
  const std::string path = outPath("none.mqo");
  zv_MQOOut writer;
  EXPECT_FALSE(writer.WriteMQOFile(path));
  zv_IndexFaceSet set;
  zvtest::makeMesh(&set, zvtest::trianglePositions(), {{1, 2, 3}});
  writer.SetIFS(&set);
  writer.SetSolid(nullptr);
  EXPECT_FALSE(writer.WriteMQOFile(path));
  EXPECT_FALSE(zvtest::fileExists(path));
  writer.SetIFS(&set);
  EXPECT_TRUE(writer.WriteMQOFile(path));
}

TEST(MqoOut, FaceSetRoundTripLosesOnlyWhatTheFormatCannotHold) {
  // Two quads and a vertex no face uses; positions beyond four decimals.
  const std::vector<zv_Vector> p = {{0, 0, 0},       {1.23456, 0, 0}, {1.23456, 1, 0}, {0, 1, 0},
                                    {7, 7, 7},       {2.5, 0, 0.00004}, {2.5, 1, 0}};
  const Faces quads = {{1, 2, 3, 4}, {2, 6, 7, 3}};
  const std::vector<int> materials = {0, 0};
  const zv_Material red = redMaterial();
  zv_IndexFaceSet set;
  zvtest::makeMesh(&set, p, quads, &materials);
  set.pushPalette(red);
  const std::string path = outPath("round.mqo");
  ASSERT_TRUE(set.writeMQOFile(path));

  zv_IndexFaceSet back;
  ASSERT_TRUE(back.readMQOFile(path, "obj1", false, true, true));
  // The quad (a, b, c, d) comes back as (b, c, d) and (b, d, a): the same
  // winding. Vertex 4 is gone, the ones after it move down.
  const Faces want = {{1, 2, 3}, {1, 3, 0}, {4, 5, 2}, {4, 2, 1}};
  Faces got;
  for (int f = 0; f < back.getFaceSize(); ++f) got.push_back(back.getFaceData(f));
  EXPECT_EQ(got, want);
  const std::vector<zv_Vector> rounded = {{0, 0, 0},   {1.2346, 0, 0}, {1.2346, 1, 0},
                                          {0, 1, 0},   {2.5, 0, 0},    {2.5, 1, 0}};
  ASSERT_EQ(back.getPosSize(), 6);
  for (int v = 0; v < 6; ++v) {
    const zv_Vector d = back.getPosVec(v) - rounded[v];
    EXPECT_LT(std::sqrt(d.lengthSquared()), 1e-6) << v;
  }
  ASSERT_EQ(back.getPaletteSize(), 1);
  EXPECT_TRUE(*back.getMaterial(0) == red);
  for (int f = 0; f < 4; ++f) EXPECT_EQ(back.getFaceMaterialID(f), 0);
  EXPECT_EQ(back.getMaterialMode(), ZV_SHAPE_MATERIAL_ELEMENT);
}

TEST(MqoOut, SolidCubeRoundTripKeepsOutwardWinding) {
  zv_Solid cube;
  zvtest::makeCube(cube.getParserData());
  const std::string path = outPath("cube.mqo");
  ASSERT_TRUE(cube.writeMQOFile(path));
  zv_Solid back;
  ASSERT_TRUE(back.readMQOFile(path, "obj1", true, false, false));
  EXPECT_TRUE(back.checkDB());
  EXPECT_EQ(back.getVertexNum(), 8);
  EXPECT_EQ(back.getLoopNum(), 12);
  const zv_Vector centre(0.5, 0.5, 0.5);
  for (zv_Loop* loop = back.getNextLoop(nullptr); loop; loop = back.getNextLoop(loop)) {
    const zv_Vector* normal = loop->getNormal();
    ASSERT_NE(normal, nullptr);
    const zv_Vector corner = back.getAllVerticesOfLoop(loop).front()->getPosition();
    EXPECT_GT(*normal * (corner - centre), 0.0) << "loop " << loop->getID();
  }
}

}  // namespace
