// SRF text meshes into solids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format_test_util.h"
#include "report_capture.h"
#include "format/zv_SRFParser.h"
#include "solid/zv_Solid.h"

namespace {

using zvtest::dataPath;
using zvtest::fullReport;
using zvtest::Faces;
using zvtest::viewOf;
using zvtest::writeTemp;

// SRF texts are written to temporary files and read into solids, and the faces, or for bad input
// the captured error report, are compared with expected values. Most cases append their own lines
// to one shared text of a header and three vertices. Indices in the text count from 0, while the
// faces looked at afterwards count from 1. A refused read must leave the solid empty even if it
// held a block before.
const std::string kTriangle = "SURF\nV 0 0 0\nV 1 0 0\nV 0 1 0\n";

TEST(SRFReader, TetrahedronIntoASolid) {
  zv_Solid solid;
  ASSERT_TRUE(solid.readSRFFile(dataPath("tetra.srf")));
  EXPECT_TRUE(zvtest::samePositions(viewOf(solid).positions,
                                    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  EXPECT_EQ(viewOf(solid).faces, (Faces{{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}}));
  EXPECT_EQ(solid.getEdgeNum(), 6);
  EXPECT_TRUE(solid.checkDB());
}

TEST(SRFReader, FacesAndIgnoredLines) {
  struct Case {
    const char* name;
    std::string text;
    Faces faces;
  };
  // Indices are gathered from F to E, however they are spread over V lines, so "V 0 1 2" and three
  // lines with one index each both give {1, 2, 3}. An E without its line break does not close the
  // face: the second face is lost, yet the read succeeds with the first.
  const std::vector<Case> cases = {
      {"one line of indices", kTriangle + "F\nV 0 1 2\nE\n", {{1, 2, 3}}},
      {"one index a line", kTriangle + "F\nV 0\nV 1\nV 2\nE\n", {{1, 2, 3}}},
      {"header inside a line", "xxSURFxx\nV 0 0 0\nV 1 0 0\nV 0 1 0\nF\nV 0 1 2\nE\n",
       {{1, 2, 3}}},
      {"Windows line ends", "SURF\r\nV 0 0 0\r\nV 1 0 0\r\nV 0 1 0\r\nF\r\nV 0 1 2\r\nE\r\n",
       {{1, 2, 3}}},
      {"unterminated last E drops the face", kTriangle + "F\nV 0 1 2\nE\nF\nV 2 1 0\nE",
       {{1, 2, 3}}},
      {"E and V outside a face are ignored", kTriangle + "F\nV 0 1 2\nE\nE\nV 9\nX\n",
       {{1, 2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_Solid solid;
    ASSERT_TRUE(solid.readSRFFile(writeTemp("case.srf", c.text)));
    EXPECT_EQ(viewOf(solid).faces, c.faces);
  }
}

TEST(SRFReader, RefusalsLeaveTheSolidEmpty) {
  struct Case {
    const char* name;
    std::string text;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"index past the vertices", kTriangle + "F\nV 0 1 3\nE\n",
       fullReport("zv_SRFParser", "ReadFaces", 108, "Line 6: ID Error.")},
      {"negative index", kTriangle + "F\nV 0 -1 2\nE\n",
       fullReport("zv_SRFParser", "ReadFaces", 108, "Line 6: ID Error.")},
      {"index that is no number", kTriangle + "F\nV 0 1 2x\nE\n",
       fullReport("zv_SRFParser", "ReadFaces", 106, "Line 6: Number Error.")},
      {"vertex without three numbers", "SURF\nV 0 0 0\nV 1 0\nF\nE\n",
       fullReport("zv_SRFParser", "ReadVertices", 106, "Line 3: Number Error.")},
      {"nested F", kTriangle + "F\nV 0 1 2\nF\nE\n", "Error Code 1\n"},
      {"no SURF", "SRF\nV 0 0 0\nF\nE\n",
       fullReport("zv_SRFParser", "CheckHeader", 105, "Line 1: Header Error.")},
      {"no F after the vertices", kTriangle,
       fullReport("zv_SRFParser", "ReadVertices", 110, "Line 5: End Of File Error.")},
      {"something else after the vertices", kTriangle + "X\nF\nV 0 1 2\nE\n",
       fullReport("zv_SRFParser", "ReadVertices", 109, "Line 5: Syntax Error.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writeTemp("bad.srf", c.text);
    zv_Solid solid;
    solid.makeBlock(1, 1, 1);
    // The capture starts after the block is made and ends with the case, so it holds what this
    // read reports. The whole text is compared, and an additional message would fail the case too.
    zvtest::ReportCapture capture;
    EXPECT_FALSE(solid.readSRFFile(path));
    EXPECT_EQ(capture.text(), c.report);
    EXPECT_TRUE(solid.isEmpty());
  }
  zv_Solid solid;
  solid.makeBlock(1, 1, 1);
  EXPECT_FALSE(solid.readSRFFile("/nonexistent/zv.srf"));
  EXPECT_TRUE(solid.isEmpty());
  // Without a solid to fill, the parser refuses even the tetrahedron file that the first test
  // reads.
  zv_SRFParser parser;
  EXPECT_FALSE(parser.ReadSRFFile(dataPath("tetra.srf")));
}

}  // namespace
