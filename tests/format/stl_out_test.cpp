// The ASCII STL writer: exact output for a triangle and a quad of both shape
// kinds, and the failures that must leave no file behind.
#include <gtest/gtest.h>

#include <cmath>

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
