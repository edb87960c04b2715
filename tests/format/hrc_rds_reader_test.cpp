// HRC and RDS files into face sets and solids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format_test_util.h"
#include "format/zv_HRCParser.h"
#include "shape/zv_IndexFaceSet.h"
#include "format/zv_RDSParser.h"
#include "solid/zv_Solid.h"

namespace {

using zvtest::dataPath;
using zvtest::Faces;
using zvtest::viewOf;
using zvtest::writeTemp;

// Small HRC and RDS texts, built from helper blocks or taken from the fixture folder, are read
// into a face set and a solid, and what is left there is compared with literal positions and
// faces. Both formats count vertices from 0 while the views count from 1, so each expected face id
// is one above the index in the text. Before a table case is read, the shape is given known
// content: a refused file must leave it standing, an accepted one must replace it. The tables pair
// each text with its expected result, so a new case needs only a new row.
const std::string kHRCHeader = "HRCH: Softimage 4D Creative Environment\n";

// The announced count and the number of lines written are separate, so a block can contradict
// itself: hrcVertices(8, 7) promises eight and holds seven. Vertex i lies at (i, 0, i*i), which
// keeps the positions distinct and puts vertex 0 at x = 0, a value the table test relies on.
std::string hrcVertices(int announced, int given) {
  std::string text = "vertices " + std::to_string(announced) + "\n{\n";
  for (int i = 0; i < given; ++i) text += "[" + std::to_string(i) + "] position " +
                                          std::to_string(i) + " 0 " + std::to_string(i * i) + "\n";
  return text + "}\n";
}

// The ids count from 0, and the node count is written as given even when it disagrees with them.
// Each line carries the label [0], so the corner order can come only from the order of the lines.
std::string hrcPolygon(int corners, const std::vector<int>& ids) {
  std::string text = "[0] nodes " + std::to_string(corners) + "\n{\n";
  for (int id : ids) text += "[0] vertex " + std::to_string(id) + "\n";
  return text + "}\n";
}

TEST(HRCReader, TetrahedronIntoBothShapes) {
  const std::vector<zv_Vector> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Each of the six edges is shared by two of these triangles, 4 * 3 / 2 = 6, which is the edge
  // count the solid must report below.
  const Faces faces = {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}};
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readHRCFile(dataPath("tetra.hrc")));
  EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, positions));
  EXPECT_EQ(viewOf(set).faces, faces);

  zv_Solid solid;
  ASSERT_TRUE(solid.readHRCFile(dataPath("tetra.hrc")));
  EXPECT_EQ(solid.getEdgeNum(), 6);
  EXPECT_EQ(solid.getLoopNum(), 4);
  EXPECT_TRUE(solid.checkDB());
}

TEST(HRCReader, BlocksAndCounts) {
  struct Case {
    const char* name;
    std::string text;
    // A refused case leaves its faces empty, as they are compared only when ok is true.
    bool ok;
    Faces faces;
  };
  // Ids 0 to 3 exist here, so 4 is the first one past the block. The largest int is tried as well,
  // because adding 1 to reach a 1-based id would overflow.
  const std::string four = hrcVertices(4, 4);
  const std::vector<Case> cases = {
      {"quad from nodes 4", kHRCHeader + four + "polygons 1\n{\n" + hrcPolygon(4, {0, 1, 2, 3}) + "}\n",
       true, {{1, 2, 3, 4}}},
      {"header followed by a version", "HRCH: Softimage 4D Creative Environment v3.00\n" + four +
       "polygons 1\n{\n" + hrcPolygon(3, {3, 1, 0}) + "}\n", true, {{4, 2, 1}}},
      {"blank lines in the vertex block", kHRCHeader + "vertices 3\n{\n\n[0] position 0 0 0\n" +
       "[1] position 1 0 0\n\r\n[2] position 0 1 0\n}\npolygons 1\n{\n" +
       hrcPolygon(3, {0, 1, 2}) + "}\n", true, {{1, 2, 3}}},
      {"blank before the header", " " + kHRCHeader + four + "polygons 1\n{\n" +
       hrcPolygon(3, {0, 1, 2}) + "}\n", false, {}},
      {"eight announced, seven given", kHRCHeader + hrcVertices(8, 7) + "polygons 1\n{\n" +
       hrcPolygon(3, {0, 1, 2}) + "}\n", false, {}},
      {"corner count differs", kHRCHeader + four + "polygons 1\n{\n" + hrcPolygon(4, {0, 1, 2}) +
       "}\n", false, {}},
      {"polygon count differs", kHRCHeader + four + "polygons 2\n{\n" + hrcPolygon(3, {0, 1, 2}) +
       "}\n", false, {}},
      {"vertex id past the block", kHRCHeader + four + "polygons 1\n{\n" +
       hrcPolygon(3, {0, 1, 4}) + "}\n", false, {}},
      {"vertex id at the int limit", kHRCHeader + four + "polygons 1\n{\n" +
       hrcPolygon(3, {0, 1, 2147483647}) + "}\n", false, {}},
      {"file ends inside a node block", kHRCHeader + four + "polygons 1\n{\n[0] nodes 3\n{\n" +
       "[0] vertex 0\n[1] vertex 1\n[2] vertex 2\n", false, {}},
      {"no polygon block", kHRCHeader + four, false, {}},
      {"negative vertex count", kHRCHeader + "vertices -1\n{\n}\npolygons 0\n{\n}\n", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name is the same for each case, so each text overwrites the one before; every read of a
    // case has to happen within its own pass.
    const std::string path = writeTemp("case.hrc", c.text);
    zv_IndexFaceSet set;
    zvtest::makeMarker(&set);
    EXPECT_EQ(set.readHRCFile(path), c.ok);
    if (c.ok) {
      EXPECT_EQ(viewOf(set).faces, c.faces);
      EXPECT_EQ(set.getPosVec(0).x, 0.0);  // the marker was replaced
      continue;
    }
    // The marker's first corner has x = 9, while vertex 0 of these texts has x = 0, so a 9 shows
    // that the old mesh is still there.
    EXPECT_EQ(set.getPosVec(0).x, 9.0);
    // A failed parse leaves a solid as it was too.
    zv_Solid solid;
    // A block has eight vertices and no refused text supplies more than seven, so a count of 8
    // afterwards cannot come from the file.
    solid.makeBlock(1, 1, 1);
    EXPECT_FALSE(solid.readHRCFile(path));
    EXPECT_EQ(solid.getVertexNum(), 8);
  }
  zv_HRCParser parser;
  // The result must be false although the file is well formed: both shapes read the same fixture
  // in the test above.
  EXPECT_FALSE(parser.ReadHRCFile(dataPath("tetra.hrc")));
}

TEST(RDSReader, GroupsAndTheMergeFlag) {
  // Two vertex groups; in the first the fourth "Posn" repeats the second,
  // the second group repeats the first group's origin.
  struct Case {
    bool merge;
    std::vector<zv_Vector> positions;
    Faces faces;
  };
  const zv_Vector A(0, 0, 0), B(1, 0, 0), C(0, 1, 0), D(-1, 2.5, 3);
  // Merging works within one group only. The repeated B folds into entry 2, so the face 3 4 5
  // becomes 3 2 4 and D moves from 5 to 4. The second group's A stays an entry of its own, 6 in
  // the plain list and 5 in the merged one, although it equals entry 1.
  const std::vector<Case> cases = {
      {false, {A, B, C, B, D, A}, {{1, 2, 3}, {3, 4, 5}, {2, 1, 6, 5}}},
      {true, {A, B, C, D, A}, {{1, 2, 3}, {3, 2, 4}, {2, 1, 5, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.merge ? "merged" : "plain");
    zv_Solid solid;
    ASSERT_TRUE(solid.readRDSFile(dataPath("two_groups.rds"), c.merge));
    EXPECT_TRUE(zvtest::samePositions(viewOf(solid).positions, c.positions));
    EXPECT_EQ(viewOf(solid).faces, c.faces);
    EXPECT_TRUE(solid.checkDB());
    // A face set takes no mixture of triangles and quads.
    zv_IndexFaceSet set;
    EXPECT_FALSE(set.readRDSFile(dataPath("two_groups.rds"), c.merge));
  }
}

// Builds a file with a single vertex group. Both arguments must end in a line break, or the
// closing brace would land on their last line.
std::string rds(const std::string& posns, const std::string& polygons) {
  return "3DC\nVrts {\nVerS {\n" + posns + "}\n}\nPgns {\n" + polygons + "}\n";
}

TEST(RDSReader, PolygonsIntoBothShapes) {
  struct Case {
    const char* name;
    std::string text;
    bool merge, ok;
    // Positions expected in the face set after any merging; refused cases hold an unused 0.
    int vertices;
    Faces faces;
  };
  // The third position repeats the first. Plain reading keeps four entries; merging keeps three
  // and maps the file's indices 0, 1, 2, 3 to 0, 1, 0, 2, so "Pgon 2,1,3" becomes the face 1 2 3.
  const std::string same = "Posn 0 0 0\nPosn 1 0 0\nPosn 0 0 0\nPosn 0 1 0\n";
  const std::vector<Case> cases = {
      {"same position, plain", rds(same, "PgSz 3\nPgon 0,1,3\n"), false, true, 4, {{1, 2, 4}}},
      {"same position, merged", rds(same, "PgSz 3\nPgon 2,1,3\n"), true, true, 3, {{1, 2, 3}}},
      {"Windows line ends", rds("Posn 0 0 0\r\nPosn 1 0 0\r\nPosn 0 1 0\r\n",
                                "PgSz 3\r\nPgon 0, 1, 2\r\n"), false, true, 3, {{1, 2, 3}}},
      {"Posn without numbers", rds("Posn\nPosn 1 0 0\nPosn 0 1 0\n", "PgSz 3\nPgon 0,1,2\n"),
       false, false, 0, {}},
      {"size 4 for three indices", rds(same, "PgSz 4\nPgon 0,1,2\n"), false, false, 0, {}},
      {"no size given", rds(same, "Pgon 0,1,2\n"), false, false, 0, {}},
      {"index past the map", rds(same, "PgSz 3\nPgon 0,1,4\n"), false, false, 0, {}},
      {"negative index", rds(same, "PgSz 3\nPgon 0,-1,2\n"), false, false, 0, {}},
      {"index beyond the int range", rds(same, "PgSz 3\nPgon 0,1,99999999999\n"), false, false,
       0, {}},
      {"no 3DC header", "3D\n" + rds(same, "PgSz 3\nPgon 0,1,2\n"), false, false, 0, {}},
      {"Pgon outside the chunk is ignored", rds(same, "PgSz 3\nPgon 0,1,3\n") +
       "Pgon 7,8,9\n", false, true, 4, {{1, 2, 4}}},
      // Each index is the number at the start of its piece.
      {"a ';' after the last index", rds(same, "PgSz 3\nPgon 0,1,3;\n"), false, true, 4,
       {{1, 2, 4}}},
      {"the chunk's brace after the last index", rds(same, "PgSz 3\nPgon 0,1,3 }\n"), false,
       true, 4, {{1, 2, 4}}},
      {"blanks and text around the indices", rds(same, "PgSz 3\nPgon  0a, 1 b,\t3\r\n"), false,
       true, 4, {{1, 2, 4}}},
      {"a piece without a number at its start", rds(same, "PgSz 3\nPgon 0,x1,3\n"), false,
       false, 0, {}},
      {"an empty piece after the last comma", rds(same, "PgSz 3\nPgon 0,1,3,\n"), false, false,
       0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writeTemp("case.rds", c.text);
    zv_IndexFaceSet set;
    zvtest::makeMarker(&set);
    EXPECT_EQ(set.readRDSFile(path, c.merge), c.ok);
    zv_Solid solid;
    // The solid starts as a block in accepted cases too, so a successful read has to clear it
    // first.
    solid.makeBlock(1, 1, 1);
    EXPECT_EQ(solid.readRDSFile(path, c.merge), c.ok);
    if (c.ok) {
      EXPECT_EQ(set.getPosSize(), c.vertices);
      EXPECT_EQ(viewOf(set).faces, c.faces);
      // The block had six faces, so a match with the single expected face also shows that none of
      // them survived.
      EXPECT_EQ(viewOf(solid).faces, c.faces);
    } else {
      EXPECT_EQ(set.getPosVec(0).x, 9.0);
      // The file is parsed in full before the solid is touched.
      EXPECT_EQ(solid.getVertexNum(), 8);
    }
  }
  zv_RDSParser parser;
  // As with HRC, the parser alone must return false for a fixture that a solid reads successfully.
  EXPECT_FALSE(parser.ReadRDSFile(dataPath("two_groups.rds"), false));
}

}  // namespace
