// The ASCII STL writer: exact output for a triangle and a quad of both shape
// kinds, and the failures that must leave no file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "format_test_util.h"
#include "out_test_util.h"
#include "report_capture.h"
#include "format/zv_STLOut.h"

namespace {

using zvtest::outPath;
using zvtest::readText;
using zvtest::sameLines;

const std::vector<std::string> kTriangle = {
    "solid design",
    " facet normal 0.000000e+00 0.000000e+00 1.000000e+00",
    "  outer loop",
    "   vertex 0.000000e+00 0.000000e+00 0.000000e+00",
    "   vertex 1.000000e+00 0.000000e+00 0.000000e+00",
    "   vertex 0.000000e+00 1.000000e+00 0.000000e+00",
    "  endloop",
    " endfacet",
    "endsolid design",
};

// A quad is one facet holding its four vertices.
const std::vector<std::string> kQuad = {
    "solid design",
    " facet normal 0.000000e+00 0.000000e+00 1.000000e+00",
    "  outer loop",
    "   vertex 0.000000e+00 0.000000e+00 0.000000e+00",
    "   vertex 2.000000e+00 0.000000e+00 0.000000e+00",
    "   vertex 2.000000e+00 1.000000e+00 0.000000e+00",
    "   vertex 0.000000e+00 1.000000e+00 0.000000e+00",
    "  endloop",
    " endfacet",
    "endsolid design",
};

TEST(StlOut, TriangleAndQuadOfAFaceSetAndASolid) {
  struct Case {
    const std::vector<zv_Vector>& positions;
    zvtest::FaceList faces;
    const std::vector<std::string>& want;
    // The face set's normal is written as its cross product gives it: the
    // sign of a zero component stays.
    const char* setNormal;
  };
  const Case cases[] = {
      {zvtest::trianglePositions(), {{1, 2, 3}}, kTriangle,
       " facet normal 0.000000e+00 -0.000000e+00 1.000000e+00"},
      {zvtest::quadPositions(), {{1, 2, 3, 4}}, kQuad,
       " facet normal 0.000000e+00 0.000000e+00 1.000000e+00"},
  };
  for (const Case& c : cases) {
    zv_IndexFaceSet set;
    zvtest::makeMesh(&set, c.positions, c.faces);
    const std::string setPath = outPath("set.stl");
    ASSERT_TRUE(set.writeSTLFile(setPath));
    std::vector<std::string> setWant = c.want;
    setWant[1] = c.setNormal;
    EXPECT_TRUE(sameLines(readText(setPath), setWant)) << "face set";

    zv_Solid solid;
    zvtest::makeMesh(solid.getParserData(), c.positions, c.faces);
    const std::string solidPath = outPath("solid.stl");
    ASSERT_TRUE(solid.writeSTLFile(solidPath));
    EXPECT_TRUE(sameLines(readText(solidPath), c.want)) << "solid";
  }
}

TEST(StlOut, FaceSetNormalFollowsTheWindingAndStaysZeroWhenDegenerate) {
  zv_IndexFaceSet set;
  const std::vector<zv_Vector> p = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}};
  zvtest::makeMesh(&set, p, {{1, 2, 3}, {1, 3, 4}});
  const std::string path = outPath("normals.stl");
  ASSERT_TRUE(set.writeSTLFile(path));
  const std::vector<std::string> lines = zvtest::splitLines(readText(path));
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[1], " facet normal 0.000000e+00 0.000000e+00 -1.000000e+00");
  EXPECT_EQ(lines[8], " facet normal 0.000000e+00 0.000000e+00 0.000000e+00");
}

TEST(StlOut, RefusedSolidLoopsFailAndKeepTheOldFile) {
  using zvtest::fullReport;
  zvtest::expectRefused(
      {
          // Three collinear vertices: no normal; the loop reports so first.
          {"loop without normal", [](zv_Solid* solid) { zvtest::makeCollinearLoop(solid, 3); },
           zvtest::noNormalReports() +
               fullReport("zv_STLOut", "WriteSTLFile", 1, "Loop Normal Error.")},
          // Far out the loop's products overflow: its normal is not a number,
          // and the ring has none at any scale.
          {"loop without normal far out",
           [](zv_Solid* solid) {
             const double far = 1e160;
             zvtest::makeMesh(solid->getParserData(),
                              {{0, 0, 0}, {far, far, far}, {2 * far, 2 * far, 2 * far}},
                              {{1, 2, 3}});
           },
           fullReport("zv_STLOut", "WriteSTLFile", 1, "Loop Normal Error.")},
          {"loop of two corners", zvtest::makeCubeWithTwoCornerLoop,
           fullReport("zv_STLOut", "WriteSTLFile", 3, "Loop Vertex Number Error.")},
      },
      outPath("old.stl"), [](zv_Solid& solid, const std::string& path) {
        return solid.writeSTLFile(path);
      });
}

// Positions that are not finite come from posing a skinned set; "inf" or
// "nan" in a vertex line would make a file no reader takes.
TEST(StlOut, CornerThatIsNotFiniteFailsAndKeepsTheOldFile) {
  const std::string report =
      zvtest::fullReport("zv_STLOut", "WriteSTLFile", 4, "Vertex Position Error.");
  const std::string path = outPath("old.stl");
  zvtest::expectRefusedSets(
      {{"nan corner", zvtest::makeNanTriangle, report},
       {"infinite corner of a quad", zvtest::makeInfiniteQuad, report}},
      path, [](zv_IndexFaceSet& set, const std::string& name) { return set.writeSTLFile(name); });
  zvtest::expectRefused({{"nan corner", zvtest::makeNanTriangle, report}}, path,
                        [](zv_Solid& solid, const std::string& name) {
                          return solid.writeSTLFile(name);
                        });
  // Only corners are written: a vertex no face uses may hold anything.
  zv_IndexFaceSet set;
  zvtest::makeMesh(&set, zvtest::quadPositions(), {{1, 2, 3}});
  ASSERT_TRUE(set.moveVertexPos(3, std::nan(""), 0.0, 0.0, 0));
  ASSERT_TRUE(set.writeSTLFile(path));
  zv_IndexFaceSet back;
  ASSERT_TRUE(back.readSTLFile(path, false, 0.0));
  EXPECT_EQ(back.getFaceSize(), 1);
}

// Far out, the products of a loop's normal overflow (beyond about 1e77 to
// zero, beyond 1e154 to no number): its facet normal must still be a unit
// vector, the loop's own direction.
TEST(StlOut, SolidFarOutGetsFiniteOutwardNormalsAndReadsBack) {
  for (const double far : {1e100, 1e160}) {
    SCOPED_TRACE(far);
    const std::vector<zv_Vector> unit = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                         {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    std::vector<zv_Vector> p;
    for (const zv_Vector& u : unit) p.push_back(u * far);
    const zvtest::FaceList faces = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                    {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
    zv_Solid solid;
    ASSERT_TRUE(solid.getParserData()->Init());
    ASSERT_TRUE(solid.getParserData()->MakeMesh(&p, &faces, nullptr, true));
    const std::string path = outPath("far.stl");
    ASSERT_TRUE(solid.writeSTLFile(path));
    const std::string text = readText(path);
    for (const char* word : {"nan", "inf", "NAN", "INF"})
      EXPECT_EQ(text.find(word), std::string::npos) << word;

    const std::vector<std::string> lines = zvtest::splitLines(text);
    ASSERT_EQ(lines.size(), 2u + 6u * 8u);
    const zv_Vector centre = zv_Vector(0.5, 0.5, 0.5) * far;
    for (size_t f = 0; f < 6; ++f) {
      const std::string& head = lines[1 + 8 * f];
      const std::string& corner = lines[3 + 8 * f];
      zv_Vector n, c;
      ASSERT_EQ(std::sscanf(head.c_str(), " facet normal %lf %lf %lf", &n.x, &n.y, &n.z), 3)
          << head;
      ASSERT_EQ(std::sscanf(corner.c_str(), " vertex %lf %lf %lf", &c.x, &c.y, &c.z), 3) << corner;
      EXPECT_NEAR(n.lengthSquared(), 1.0, 1e-9) << head;
      EXPECT_GT(n * (c - centre), 0.0) << head;
    }

    zv_Solid back;
    ASSERT_TRUE(back.readSTLFile(path, true, 0.0));
    EXPECT_TRUE(back.checkDB());
    // Read back in the order the facets name them.
    const auto sorted = [](std::vector<zv_Vector> v) {
      std::sort(v.begin(), v.end(), [](const zv_Vector& a, const zv_Vector& b) {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
      });
      return v;
    };
    EXPECT_TRUE(zvtest::samePositions(sorted(zvtest::viewOf(back).positions), sorted(p), 0.0));
    EXPECT_EQ(back.getLoopNum(), 6);
  }
}

TEST(StlOut, RoundTripKeepsTrianglesAndSharedVerticesWithMerging) {
  const std::vector<zv_Vector> p = {{0, 0, 0}, {1.25, 0, 0}, {0, 1, 0.5}, {1.25, 1, -0.75}};
  const zvtest::FaceList triangles = {{1, 2, 3}, {2, 4, 3}};
  zv_IndexFaceSet set;
  zvtest::makeMesh(&set, p, triangles);
  zv_Solid solid;
  zvtest::makeMesh(solid.getParserData(), p, triangles);
  for (zv_ParserData* source : {static_cast<zv_ParserData*>(&set), solid.getParserData()}) {
    const std::string path = outPath("round.stl");
    ASSERT_TRUE(source->writeSTLFile(path));
    zv_IndexFaceSet merged, plain;
    ASSERT_TRUE(merged.readSTLFile(path, true, 0.0));
    EXPECT_TRUE(zvtest::samePositions(zvtest::viewOf(merged).positions, p));
    EXPECT_EQ(zvtest::viewOf(merged).faces, triangles);
    // Without merging every facet has vertices of its own.
    ASSERT_TRUE(plain.readSTLFile(path, false, 0.0));
    EXPECT_EQ(plain.getPosSize(), 6);
    EXPECT_EQ(zvtest::viewOf(plain).faces, (zvtest::FaceList{{1, 2, 3}, {4, 5, 6}}));
  }
}

TEST(StlOut, NoSourceOrNoFolderGivesFalseAndNoFile) {
  zv_IndexFaceSet set;
  zvtest::makeMesh(&set, zvtest::trianglePositions(), {{1, 2, 3}});
  EXPECT_FALSE(set.writeSTLFile(std::string(ZV_TEST_BINARY_DIR) + "/no_such_folder/a.stl"));
  const std::string path = outPath("none.stl");
  EXPECT_FALSE(zv_STLOut(static_cast<zv_Solid*>(nullptr)).WriteSTLFile(path));
  EXPECT_FALSE(zvtest::fileExists(path));
}

}  // namespace
