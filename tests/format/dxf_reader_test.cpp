// DXF 3DFACE entities into face sets and solids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format_test_util.h"
#include "format/zv_DXFParser.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"

namespace {

using zvtest::dataPath;
using zvtest::Faces;
using zvtest::viewOf;
using zvtest::writeTemp;

// Group code and value pairs of one entity.
std::string entity(const std::string& name, const std::vector<std::pair<int, double>>& codes) {
  // The layer and colour pairs are there for the reader to skip. The text ends without a group
  // code 0, so a caller can append further codes to the same entity.
  std::string text = "  0\n" + name + "\n  8\nlayer0\n 62\n7\n";
  for (const auto& [code, value] : codes) {
    text += " " + std::to_string(code) + "\n" + std::to_string(value) + "\n";
  }
  return text;
}

std::string corners(const std::vector<zv_Vector>& points) {
  std::string text;
  for (size_t i = 0; i < points.size(); ++i) {
    const int c = static_cast<int>(i);
    // The code is the axis digit followed by the corner digit, so the y of points[2] goes under
    // 22.
    text += " 1" + std::to_string(c) + "\n" + std::to_string(points[i].x) + "\n";
    text += " 2" + std::to_string(c) + "\n" + std::to_string(points[i].y) + "\n";
    text += " 3" + std::to_string(c) + "\n" + std::to_string(points[i].z) + "\n";
  }
  return text;
}

// The 0 before ENDSEC also closes the last entity. A face is made only once the next group code 0
// is met, so without this tail the last one would be lost.
std::string dxf(const std::string& entities) {
  return "  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
}

const zv_Vector P(0, 0, 0), Q(1, 0, 0), R(0, 1, 0), S(1, 1, 0);

TEST(DXFReader, SharedCornersWithTheMergeFlag) {
  struct Case {
    bool merge;
    std::vector<zv_Vector> positions;
    Faces faces;
    int edges;
  };
  // The file holds the triangles P Q R and R Q S. Unmerged they have no vertex in common, which
  // gives 3 + 3 edges; merged they share the edge between Q and R, which leaves 5, and R Q S is
  // numbered 3 2 4.
  const std::vector<Case> cases = {
      {false, {P, Q, R, R, Q, S}, {{1, 2, 3}, {4, 5, 6}}, 6},
      {true, {P, Q, R, S}, {{1, 2, 3}, {3, 2, 4}}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.merge ? "merged" : "plain");
    zv_IndexFaceSet set;
    ASSERT_TRUE(set.readDXFFile(dataPath("two_triangles.dxf"), c.merge));
    EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, c.positions));
    EXPECT_EQ(viewOf(set).faces, c.faces);

    zv_Solid solid;
    ASSERT_TRUE(solid.readDXFFile(dataPath("two_triangles.dxf"), c.merge));
    EXPECT_EQ(viewOf(solid).faces, c.faces);
    EXPECT_EQ(solid.getEdgeNum(), c.edges);
  }
}

TEST(DXFReader, TrianglesQuadsAndPersistingCorners) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<zv_Vector> positions;
    Faces faces;
  };
  // Left open at the end, so a case can add codes to this face or start another one after it.
  const std::string triangle = "  0\n3DFACE\n" + corners({P, Q, R});
  // In the case with several codes on a line, 31, 20 and 11 compete for 0.25. 20 is the y of the
  // first corner and goes before the codes of the second corner, so P becomes (0, 0.25, 0) while Q
  // stays as it was.
  const std::vector<Case> cases = {
      {"no fourth corner", dxf(triangle), {P, Q, R}, {{1, 2, 3}}},
      {"fourth corner repeats the third", dxf("  0\n3DFACE\n" + corners({P, Q, R, R})), {P, Q, R},
       {{1, 2, 3}}},
      {"distinct fourth corner", dxf("  0\n3DFACE\n" + corners({P, Q, S, R})), {P, Q, S, R},
       {{1, 2, 3, 4}}},
      {"lower case and other entities", dxf(entity("LINE", {{10, 5}, {20, 5}, {30, 5}}) +
                                            "  0\n3dface\n" + corners({P, Q, R})),
       {P, Q, R}, {{1, 2, 3}}},
      {"mixed case", dxf("  0\n3dFaCe\n" + corners({P, Q, R})), {P, Q, R}, {{1, 2, 3}}},
      // The second face gives only its first corner's x; the rest persists.
      {"corners persist", dxf(triangle + "  0\n3DFACE\n 10\n0.5\n"), {P, Q, R, {0.5, 0, 0}, Q, R},
       {{1, 2, 3}, {4, 5, 6}}},
      // "110" is not "10": skipped with its value, as are layer and colour.
      {"codes stand alone", dxf(entity("3DFACE", {{110, 7}, {1000, 7}}) + corners({P, Q, R})),
       {P, Q, R}, {{1, 2, 3}}},
      // Of several codes on a line, the first corner's first axis takes the value.
      {"several codes on a line", dxf(triangle + " 31 20,{11}\n0.25\n"), {{0, 0.25, 0}, Q, R},
       {{1, 2, 3}}},
      {"Windows line ends", "  0\r\n3DFACE\r\n 10\r\n0\r\n 20\r\n0\r\n 30\r\n0\r\n 11\r\n1\r\n"
                            " 21\r\n0\r\n 31\r\n0\r\n 12\r\n0\r\n 22\r\n1\r\n 32\r\n0\r\n  0\r\nEOF\r\n",
       {P, Q, R}, {{1, 2, 3}}},
      // A face not followed by a group code 0 is not made.
      {"last face unclosed", dxf(triangle) + "  0\n3DFACE\n" + corners({S, Q, R}), {P, Q, R},
       {{1, 2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_IndexFaceSet set;
    // Merging is off so that repeated corners stay visible: in the case of persisting corners, Q
    // and R are listed twice.
    ASSERT_TRUE(set.readDXFFile(writeTemp("case.dxf", c.text), false));
    EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, c.positions));
    EXPECT_EQ(viewOf(set).faces, c.faces);
  }
}

TEST(DXFReader, Refusals) {
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"no 3DFACE", dxf(entity("LINE", {{10, 0}, {20, 0}, {30, 0}}))},
      {"10 not followed by 20", dxf("  0\n3DFACE\n 10\n0\n 30\n0\n 20\n0\n")},
      {"10 without anything after it", "  0\n3DFACE\n 10\n0\n"},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writeTemp("bad.dxf", c.text);
    zv_IndexFaceSet set;
    // Both targets hold a known shape before the read, so it can be seen that a refused file
    // leaves them alone: the marker keeps its first x of 9 and the block its 8 vertices.
    zvtest::makeMarker(&set);
    EXPECT_FALSE(set.readDXFFile(path, false));
    EXPECT_EQ(set.getPosVec(0).x, 9.0);
    zv_Solid solid;
    solid.makeBlock(1, 1, 1);
    EXPECT_FALSE(solid.readDXFFile(path, true));
    EXPECT_EQ(solid.getVertexNum(), 8);
  }
  // A file that cannot be opened: the face set is unchanged, the solid keeps
  // its elements but loses its draw lists.
  zv_IndexFaceSet set;
  zvtest::makeMarker(&set);
  EXPECT_FALSE(set.readDXFFile("/nonexistent/zv.dxf", false));
  EXPECT_EQ(set.getFaceSize(), 1);
  zv_Solid solid;
  solid.makeBlock(1, 1, 1);
  // The cache has to be valid beforehand, or finding it invalid after the failed read would prove
  // nothing.
  solid.makeVertexCache();
  ASSERT_TRUE(solid.isVertexCacheValid());
  EXPECT_FALSE(solid.readDXFFile("/nonexistent/zv.dxf", false));
  EXPECT_FALSE(solid.isVertexCacheValid());
  EXPECT_EQ(solid.getVertexNum(), 8);

  zv_DXFParser parser;
  // This parser was given no shape to fill, so it refuses even a file that the first test reads
  // without trouble.
  EXPECT_FALSE(parser.ReadDXFFile(dataPath("two_triangles.dxf"), false));
}

}  // namespace
