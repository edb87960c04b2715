// The DXF writer: exact output with and without the triangle flag, quads,
// and a solid loop it cannot write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "format_test_util.h"
#include "out_test_util.h"
#include "report_capture.h"
#include "format/zv_DXFOut.h"
#include "format/zv_FileWriter.h"

namespace {

using zvtest::outPath;
using zvtest::readText;
using zvtest::sameLines;

// Codes and values alternate line by line and are compared as text, so the leading spaces of the
// codes matter. 999 is the DXF comment code.
const std::vector<std::string> kHead = {" 0", "SECTION", " 2", "ENTITIES", " 999",
                                        "Created By Zovarin ToolKit"};
const std::vector<std::string> kTail = {" 0", "ENDSEC", " 0", "EOF"};

// One 3DFACE with the given corners (x, y, z as written).
std::vector<std::string> face(const std::vector<std::vector<std::string>>& corners) {
  std::vector<std::string> lines = {" 0", "3DFACE", " 8", "layer1"};
  for (size_t k = 0; k < corners.size(); ++k) {
    for (int axis = 0; axis < 3; ++axis) {
      // A coordinate's group code is the axis digit, 1 to 3, followed by the corner digit, counted
      // from 0: y of the third corner is 22. With three corners the codes 13, 23 and 33 do not
      // appear.
      lines.push_back(" " + std::to_string(axis + 1) + std::to_string(k));
      lines.push_back(corners[k][axis]);
    }
  }
  return lines;
}

std::vector<std::string> file(const std::vector<std::vector<std::string>>& faces) {
  std::vector<std::string> lines = kHead;
  for (const auto& f : faces) lines.insert(lines.end(), f.begin(), f.end());
  lines.insert(lines.end(), kTail.begin(), kTail.end());
  return lines;
}

const std::vector<std::string> kO = {"0.000000", "0.000000", "0.000000"};
const std::vector<std::string> kX = {"1.000000", "0.000000", "0.000000"};
const std::vector<std::string> kY = {"0.000000", "1.000000", "0.000000"};
const std::vector<std::string> kXY = {"1.000000", "1.000000", "0.000000"};

// Every writer's fixed-form numbers ("%f", MQO's "%.4f") must read exactly
// as printf writes them: ties, signs of zero, huge and odd values.
TEST(DxfOut, FixedNumbersAreWhatPrintfWrites) {
  // 1.03125 is exact in binary, so at four decimals it is a true tie and rounds to the even digit,
  // 1.0312. -0.0000004 must keep its sign and print as -0.000000.
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.5, 2.5, 1.03125, -1.03125, 0.0000005,
                                0.0000015, -0.0000004, 0.00005, 123456.789, 1e15, 9.5e15, 1e300,
                                -1e300, 5e-324, std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(), 0.1f, 1.0f / 3.0f};
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 random(22);
  for (int i = 0; i < 20000; ++i) {
    const double wide = std::uniform_real_distribution<double>(-1000.0, 1000.0)(random);
    values.push_back(wide);
    values.push_back(static_cast<float>(wide));
    // Halves and quarters of a unit in the last place printed: exact ties.
    values.push_back(std::ldexp(static_cast<double>(random() % 100000), -(int)(random() % 24)));
  }
  for (int decimals = 0; decimals <= 6; ++decimals) {
    for (double v : values) {
      // The longest result is -1e300 with six decimals: a sign, 301 digits, the point and the
      // decimals make 309 characters, which leaves room for the terminator.
      char want[512], got[512];
      std::snprintf(want, sizeof want, "%.*f", decimals, v);
      // The returned pointer stands just after the last character, where the test puts the
      // terminator that the string comparison needs. The null check must end the test, since the
      // next statement writes through the pointer.
      char* end = zv_FileWriter::formatFixed(got, got + sizeof got, v, decimals);
      ASSERT_NE(end, nullptr);
      *end = '\0';
      ASSERT_STREQ(got, want) << decimals << " decimals of " << v;
    }
  }
  // 12.50 needs five characters. A buffer that is too small gives null, not a shortened number.
  char small[4];
  EXPECT_EQ(zv_FileWriter::formatFixed(small, small + sizeof small, 12.5, 2), nullptr);
}

TEST(DxfOut, TwoTrianglesWithAndWithoutTheTriangleFlag) {
  const std::vector<zv_Vector> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const zvtest::FaceList f = {{1, 2, 3}, {2, 4, 3}};
  // Without the flag the fourth corner repeats the third.
  const auto repeated = file({face({kO, kX, kY, kY}), face({kX, kXY, kY, kY})});
  const auto three = file({face({kO, kX, kY}), face({kX, kXY, kY})});

  zv_IndexFaceSet set;
  // Face ids count from 1, so {2, 4, 3} is kX, kXY, kY. The solid gets the same mesh through its
  // parser data, and both shapes must produce the same text.
  zvtest::makeMesh(&set, p, f);
  zv_Solid solid;
  zvtest::makeMesh(solid.getParserData(), p, f);
  for (bool triangle : {false, true}) {
    const std::string setPath = outPath("set.dxf");
    ASSERT_TRUE(set.writeDXFFile(setPath, triangle));
    EXPECT_TRUE(sameLines(readText(setPath), triangle ? three : repeated)) << triangle;
    const std::string solidPath = outPath("solid.dxf");
    ASSERT_TRUE(solid.writeDXFFile(solidPath, triangle));
    EXPECT_TRUE(sameLines(readText(solidPath), triangle ? three : repeated)) << triangle;
  }
}

TEST(DxfOut, QuadHasItsFourCornersWhateverTheFlag) {
  const std::vector<std::string> c2 = {"2.000000", "0.000000", "0.000000"};
  const std::vector<std::string> c3 = {"2.000000", "1.000000", "0.000000"};
  // The flag decides only whether a triangle's third corner is repeated. A quad already fills the
  // four corners and is not split, so one expected text serves both settings.
  const auto want = file({face({kO, c2, c3, kY})});
  zv_IndexFaceSet set;
  zvtest::makeMesh(&set, zvtest::quadPositions(), {{1, 2, 3, 4}});
  zv_Solid solid;
  zvtest::makeMesh(solid.getParserData(), zvtest::quadPositions(), {{1, 2, 3, 4}});
  for (bool triangle : {false, true}) {
    const std::string path = outPath("quad.dxf");
    ASSERT_TRUE(set.writeDXFFile(path, triangle));
    EXPECT_TRUE(sameLines(readText(path), want));
    ASSERT_TRUE(solid.writeDXFFile(path, triangle));
    EXPECT_TRUE(sameLines(readText(path), want));
  }
}

TEST(DxfOut, RoundTripKeepsTrianglesAndQuads) {
  // These coordinates need at most three decimals and are exact in binary, so the six-decimal text
  // gives them back unchanged.
  const std::vector<zv_Vector> p = {{0, 0, 0}, {1.5, 0, 0}, {1.5, 1, 0.25}, {0, 1, -0.125}};
  struct Case {
    zvtest::FaceList faces;
    bool merge;
    std::vector<zv_Vector> positions;
    zvtest::FaceList want;
  };
  // Merged, equal corners become one vertex and the ids return as they were written. Unmerged,
  // each face brings its own corners: two triangles give six positions, p[0] and p[2] appear
  // twice, and the second face becomes 4, 5, 6.
  const Case cases[] = {
      {{{1, 2, 3}, {1, 3, 4}}, true, p, {{1, 2, 3}, {1, 3, 4}}},
      {{{1, 2, 3}, {1, 3, 4}}, false, {p[0], p[1], p[2], p[0], p[2], p[3]}, {{1, 2, 3}, {4, 5, 6}}},
      {{{1, 2, 3, 4}}, true, p, {{1, 2, 3, 4}}},
  };
  for (const Case& c : cases) {
    zv_IndexFaceSet set;
    zvtest::makeMesh(&set, p, c.faces);
    const std::string path = outPath("round.dxf");
    // Without the triangle flag: a triangle's repeated corner tells it from
    // a quad when read back.
    ASSERT_TRUE(set.writeDXFFile(path, false));
    zv_IndexFaceSet back;
    ASSERT_TRUE(back.readDXFFile(path, c.merge));
    const zvtest::MeshView view = zvtest::viewOf(back);
    EXPECT_TRUE(zvtest::samePositions(view.positions, c.positions));
    EXPECT_EQ(view.faces, c.want);
  }
}

TEST(DxfOut, LoopsOtherThanTrianglesAndQuadsFailAndKeepTheOldFile) {
  const std::string report =
      zvtest::fullReport("zv_DXFOut", "WriteDXFFile", 1, "Loop Vertex Number Error.");
  zvtest::expectRefused(
      {
          {"pentagon",
           [](zv_Solid* solid) {
             // A 3DFACE has room for four corners, so a fifth cannot be written. The writer
             // refuses the whole file instead of leaving the loop out.
             const std::vector<zv_Vector> p = {
                 {0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}};
             zvtest::makeMesh(solid->getParserData(), p, {{1, 2, 3, 4, 5}});
           },
           report},
          {"loop of two corners", zvtest::makeCubeWithTwoCornerLoop, report},
      },
      outPath("old.dxf"), [](zv_Solid& solid, const std::string& path) {
        return solid.writeDXFFile(path, false);
      });
  const std::string path = outPath("none.dxf");
  // The cast gives the null pointer a type, which selects the constructor for face sets. Having no
  // shape to write counts as a failure, and no file is created.
  EXPECT_FALSE(zv_DXFOut(static_cast<zv_IndexFaceSet*>(nullptr)).WriteDXFFile(path, false));
  EXPECT_FALSE(zvtest::fileExists(path));
}

// Positions that are not finite come from posing a skinned set; "inf" or
// "nan" as a corner value would make a file no reader takes.
TEST(DxfOut, CornerThatIsNotFiniteFailsWithEitherFlagAndKeepsTheOldFile) {
  // This failure is reported with 3 and its own text, which keeps it apart from the 1 used for a
  // wrong number of corners.
  const std::string report =
      zvtest::fullReport("zv_DXFOut", "WriteDXFFile", 3, "Vertex Position Error.");
  const std::string path = outPath("old.dxf");
  // A triangle is written with three or four corners depending on the flag, so the check on its
  // positions has to hold on both paths, for face sets and solids alike.
  for (bool triangle : {false, true}) {
    zvtest::expectRefusedSets(
        {{"nan corner", zvtest::makeNanTriangle, report},
         {"infinite corner of a quad", zvtest::makeInfiniteQuad, report}},
        path, [triangle](zv_IndexFaceSet& set, const std::string& name) {
          return set.writeDXFFile(name, triangle);
        });
    zvtest::expectRefused({{"nan corner", zvtest::makeNanTriangle, report}}, path,
                          [triangle](zv_Solid& solid, const std::string& name) {
                            return solid.writeDXFFile(name, triangle);
                          });
  }
  // Only corners are written: a vertex no face uses may hold anything.
  zv_IndexFaceSet set;
  zvtest::makeMesh(&set, zvtest::quadPositions(), {{1, 2, 3}});
  // Positions are addressed from 0 here while faces count from 1: index 3 is the fourth vertex,
  // which the face {1, 2, 3} leaves out.
  ASSERT_TRUE(set.moveVertexPos(3, std::nan(""), 0.0, 0.0, 0));
  ASSERT_TRUE(set.writeDXFFile(path, true));
  EXPECT_TRUE(sameLines(readText(path), file({face({kO, {"2.000000", "0.000000", "0.000000"},
                                                     {"2.000000", "1.000000", "0.000000"}})})));
}

}  // namespace
