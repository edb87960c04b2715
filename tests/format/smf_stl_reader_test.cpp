// SMF and ASCII STL files into face sets and solids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "format_test_util.h"
#include "shape/zv_IndexFaceSet.h"
#include "format/zv_SMFParser.h"
#include "format/zv_STLParser.h"
#include "solid/zv_Solid.h"

namespace {

using zvtest::dataPath;
using zvtest::Faces;
using zvtest::viewOf;
using zvtest::writeTemp;

// Small SMF and STL texts go to temporary files, or prepared data files are taken, and each is
// read into face sets and solids whose positions and faces are compared with expected lists. Most
// tests run a table of named cases, and SCOPED_TRACE puts the name into a failure message. Where a
// read must be refused, the target is filled beforehand: a face set must still hold its old mesh
// afterwards, a solid must be empty. The larger STL tests work out the expected mesh themselves,
// or read two spellings of one text and compare the results.
const std::vector<zv_Vector> kTetra = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// Ids count from 1, and each face is wound so that its normal points outward: {1, 3, 2} gives (0,
// 0, -1) for the bottom. Neighbouring faces therefore run along their common edge in opposite
// directions.
const Faces kTetraFaces = {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}};

// The three v lines are fixed, so a case varies only the counts and the faces. The counts text has
// to end with a line break, or the first v line would be joined to it.
std::string smf(const std::string& counts, const std::string& body) {
  return counts + "v 0 0 0\nv 1 0 0\nv 0 1 0\n" + body;
}

// Reading turns the corner order round, and ids may start at 0 or at 1: "f 1 2 3" gives {3, 2, 1},
// and "f 0 1 2" gives the same once each id is raised by one.
TEST(SMFReader, FacesAreReversedAndShifted) {
  struct Case {
    const char* name;
    std::string text;
    Faces faces;
  };
  const std::string counts = "#$vertices 3\n#$faces 1\n";
  // A minus sign is passed over, so -1 is id 1 and not a count back from the last vertex. In the
  // face count case the second f line has only two corners; it does no harm because one face was
  // announced and one has been read.
  const std::vector<Case> cases = {
      {"plain", smf(counts, "f 1 2 3\n"), {{3, 2, 1}}},
      {"from zero", smf(counts, "f 0 1 2\n"), {{3, 2, 1}}},
      {"comma ends the ids", smf(counts, "f 1 2 3, 4 5\n"), {{3, 2, 1}}},
      {"any word beginning with f", smf(counts, "face 1 2 3\n"), {{3, 2, 1}}},
      {"blanks and minus signs", smf(counts, "  \tf  -1\t2 3\r\n"), {{3, 2, 1}}},
      {"one line holds both counts", smf("#$vertices 3 #$faces\n#$faces 1\n", "f 1 2 3\n"),
       {{3, 2, 1}}},
      {"a face line without digits is passed over", smf(counts, "frame\nf 1 3 2\n"),
       {{2, 3, 1}}},
      {"reading stops at the face count", smf(counts, "f 1 2 3\nf 3 1\n"), {{3, 2, 1}}},
      // An id is the number of its digits; what follows them is ignored.
      {"texture ids after slashes", smf(counts, "f 1/7 2/8 3/9\n"), {{3, 2, 1}}},
      {"normal ids after double slashes", smf(counts, "f 1//4 2//5 3//6\n"), {{3, 2, 1}}},
      {"letters after the digits", smf(counts, "f 1a 2b 3c\n"), {{3, 2, 1}}},
      {"a semicolon after the last id", smf(counts, "f 1 2 3;\n"), {{3, 2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writeTemp("case.smf", c.text);
    zv_IndexFaceSet set;
    ASSERT_TRUE(set.readSMFFile(path));
    EXPECT_EQ(viewOf(set).faces, c.faces);
    EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    // The same file must give the solid the same faces, with the same order and winding as in the
    // face set.
    zv_Solid solid;
    ASSERT_TRUE(solid.readSMFFile(path));
    EXPECT_EQ(viewOf(solid).faces, c.faces);
  }
}

TEST(SMFReader, Refusals) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The counts are minimums that the lines must reach, and a line without its line break is not
  // counted, so "f 1 2 3" at the very end leaves the file one face short. The id 99999999999 must
  // be refused, not wrapped into some small id that exists.
  const std::vector<Case> cases = {
      {"no faces line", "#$vertices 3\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
      {"zero vertices", smf("#$vertices 0\n#$faces 1\n", "f 1 2 3\n")},
      {"negative count at the end",
       smf("#$vertices 3\n#$faces 1\n#$faces -1\n", "f 1 2 3\n")},
      {"fewer v lines than announced", smf("#$vertices 4\n#$faces 1\n", "f 1 2 3\n")},
      {"fewer faces than announced", smf("#$vertices 3\n#$faces 2\n", "f 1 2 3\n")},
      {"unterminated last face line", smf("#$vertices 3\n#$faces 1\n", "f 1 2 3")},
      {"an id past the vertices", smf("#$vertices 3\n#$faces 1\n", "f 1 2 4\n")},
      {"an id beyond the int range", smf("#$vertices 3\n#$faces 1\n", "f 1 2 99999999999\n")},
      {"counts only in an unterminated line", "#$vertices 3 #$faces 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writeTemp("bad.smf", c.text);
    zv_IndexFaceSet set;
    // The marker is a mesh of one face whose first vertex has x = 9. Finding both again after the
    // read shows that the refusal left the old mesh in place.
    zvtest::makeMarker(&set);
    EXPECT_FALSE(set.readSMFFile(path));
    EXPECT_EQ(set.getFaceSize(), 1);
    EXPECT_EQ(set.getPosVec(0).x, 9.0);

    zv_Solid solid;
    // The block makes the check below mean something: an empty solid would pass it even if the
    // refused read had cleared nothing.
    solid.makeBlock(1, 1, 1);
    EXPECT_FALSE(solid.readSMFFile(path));
    EXPECT_TRUE(solid.isEmpty());
  }
  // A file that cannot be opened clears the solid just as a bad file does.
  zv_Solid solid;
  solid.makeBlock(1, 1, 1);
  EXPECT_FALSE(solid.readSMFFile("/nonexistent/zv.smf"));
  EXPECT_TRUE(solid.isEmpty());
  // This parser was given no shape to fill, so even a file that reads well elsewhere gives false.
  zv_SMFParser parser;
  EXPECT_FALSE(parser.ReadSMFFile(dataPath("tetra.smf")));
}

TEST(SMFReader, TetrahedronIntoBothShapes) {
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readSMFFile(dataPath("tetra.smf")));
  EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, kTetra));
  EXPECT_EQ(viewOf(set).faces, kTetraFaces);

  zv_Solid solid;
  ASSERT_TRUE(solid.readSMFFile(dataPath("tetra.smf")));
  // Four triangles have 12 sides, and two faces share each edge, which leaves 6 edges. More than 6
  // would mean that neighbouring faces did not find each other's edges.
  EXPECT_EQ(solid.getVertexNum(), 4);
  EXPECT_EQ(solid.getEdgeNum(), 6);
  EXPECT_EQ(solid.getLoopNum(), 4);
  EXPECT_TRUE(solid.checkDB());
  EXPECT_TRUE(zvtest::samePositions(viewOf(solid).positions, kTetra));
}

// Extra v lines are kept and faces may name them: with 3 announced and 4 present, "f 4 2 1" is
// valid and comes out reversed as {1, 2, 4}.
TEST(SMFReader, KeepsVertexLinesBeyondTheCount) {
  const std::string path = writeTemp(
      "more.smf", "#$vertices 3\n#$faces 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 5 5\nf 4 2 1\n");
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readSMFFile(path));
  EXPECT_EQ(set.getPosSize(), 4);
  EXPECT_EQ(viewOf(set).faces, (Faces{{1, 2, 4}}));
}

// A facet may have any number of corners, and its normal line is 0 0 1 whatever its real
// direction. std::to_string writes six decimals, so only coordinates that are exact in six
// decimals come back unchanged.
std::string stlFacets(const std::vector<std::vector<zv_Vector>>& facets) {
  std::string text = "solid t\n";
  for (const auto& facet : facets) {
    text += "facet normal 0 0 1\nouter loop\n";
    for (const zv_Vector& v : facet) {
      text += "vertex " + std::to_string(v.x) + " " + std::to_string(v.y) + " " +
              std::to_string(v.z) + "\n";
    }
    text += "endloop\nendfacet\n";
  }
  return text + "endsolid t\n";
}

TEST(STLReader, MergeFlagSharesVertices) {
  // A unit square cut along the diagonal from Q to R. The first triangle runs from Q to R and the
  // second from R to Q, so both are wound the same way and can share that edge.
  const zv_Vector P(0, 0, 0), Q(1, 0, 0), R(0, 1, 0), S(1, 1, 0);
  const std::string path = writeTemp("two.stl", stlFacets({{P, Q, R}, {R, Q, S}}));
  struct Case {
    bool merge;
    std::vector<zv_Vector> positions;
    Faces faces;
  };
  // Without merging, each corner becomes a vertex, six in all. With merging, R and Q of the second
  // facet take their old ids 3 and 2, and only S is new, which gives {3, 2, 4}.
  const std::vector<Case> cases = {
      {false, {P, Q, R, R, Q, S}, {{1, 2, 3}, {4, 5, 6}}},
      {true, {P, Q, R, S}, {{1, 2, 3}, {3, 2, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.merge ? "merged" : "plain");
    zv_IndexFaceSet set;
    ASSERT_TRUE(set.readSTLFile(path, c.merge, 0.0));
    EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, c.positions));
    EXPECT_EQ(viewOf(set).faces, c.faces);

    zv_Solid solid;
    ASSERT_TRUE(solid.readSTLFile(path, c.merge, 0.0));
    EXPECT_TRUE(zvtest::samePositions(viewOf(solid).positions, c.positions));
    EXPECT_EQ(solid.getLoopNum(), 2);
    // Shared edge with the flag; every face its own three edges without.
    EXPECT_EQ(solid.getEdgeNum(), c.merge ? 5 : 6);
  }
}

// A grid large enough to repeat thousands of vertices: merging gives every
// distinct vertex the id of its first appearance, however many lookups the
// reader answers from its table of recent vertices.
TEST(STLReader, MergedGridKeepsFirstAppearanceIDs) {
  // The 1600 cells give 3200 facets with 9600 corners, but only 41 * 41 = 1681 distinct vertices.
  const int n = 40;
  std::vector<std::vector<zv_Vector>> facets;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      // Both triangles of a cell use the diagonal from a to c. In the first cell a, b, c and d get
      // the ids 1 to 4, and its faces are {1, 2, 3} and {1, 3, 4}.
      const zv_Vector a(i, j, 0), b(i + 1, j, 0), c(i + 1, j + 1, 0), d(i, j + 1, 0);
      facets.push_back({a, b, c});
      facets.push_back({a, c, d});
    }
  }
  std::vector<zv_Vector> positions;
  Faces faces;
  // The expected ids come from a plain search through all earlier positions. It is slow, but it
  // owes nothing to the reader's table and so can judge it.
  for (const auto& facet : facets) {
    std::vector<int> face;
    for (const zv_Vector& v : facet) {
      size_t id = 0;
      while (id < positions.size() && !(positions[id] == v)) ++id;
      if (id == positions.size()) positions.push_back(v);
      face.push_back(static_cast<int>(id) + 1);
    }
    faces.push_back(face);
  }
  const std::string path = writeTemp("grid.stl", stlFacets(facets));
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readSTLFile(path, true, 0.0));
  EXPECT_EQ(set.getPosSize(), (n + 1) * (n + 1));
  EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, positions));
  EXPECT_EQ(viewOf(set).faces, faces);
}

// Files large enough for the reader to size its lists by the file's size
// from a sample of their first facets, whether the sample tells the rest
// well, too few or too many facets, or the file ends inside a loop: the set
// holds exactly the file's mesh, in arrays of exactly its size.
TEST(STLReader, ListsSizedByTheFileKeepEveryResult) {
  const int count = 3000;
  // Different i give different points, and the values are exact in six decimals, so merging joins
  // just the repeated ones. The points lie on one line and the facets have no area, which is
  // enough for a test of list sizes and ids.
  auto point = [](int i) { return zv_Vector(i, 2 * i + 0.5, -0.25 * i); };
  struct Case {
    const char* name;
    size_t firstWidth, laterWidth;  // vertex lines padded with blanks to this
    std::string between;            // after every facet
    std::string tail;               // after the last facet
    bool ends;                      // the last loop is closed
  };
  // Short lines at the front make the file's size promise more facets than follow, and long ones
  // promise fewer. The megabyte of line breaks adds 1048576 bytes without a single facet.
  const Case cases[] = {
      {"lines alike", 0, 0, "", "endsolid t\n", true},
      {"short lines first: a guess too large", 0, 300, "", "", true},
      {"long lines first: a guess too small", 300, 0, "", "", true},
      {"blank lines between the facets", 0, 0, std::string(40, '\n'), "", true},
      {"a megabyte of blank lines after them", 0, 0, "", std::string(1 << 20, '\n'), true},
      {"the file ends inside a loop", 0, 0, "", "outer loop\nvertex 1 2 3\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "solid t\n";
    std::vector<zv_Vector> corners, strip;
    Faces plainFaces, mergedFaces;
    for (int f = 0; f < count; ++f) {
      text += "facet normal 0 0 1\nouter loop\n";
      for (int k = 0; k < 3; ++k) {
        const zv_Vector v = point(f + k);
        std::string line = "vertex " + std::to_string(v.x) + " " + std::to_string(v.y) + " " +
                           std::to_string(v.z);
        // std::max keeps resize from cutting a line that is already longer than the width, so a
        // width of 0 leaves it as it is. The first 1500 facets take firstWidth, the rest
        // laterWidth.
        line.resize(std::max(line.size(), f < count / 2 ? c.firstWidth : c.laterWidth), ' ');
        text += line + "\n";
        corners.push_back(v);
      }
      text += "endloop\nendfacet\n" + c.between;
      // Facet 2 has the corners 7, 8, 9 when each corner is a vertex of its own, and 3, 4, 5 when
      // merged, because it shares two points with the facet before it.
      plainFaces.push_back({3 * f + 1, 3 * f + 2, 3 * f + 3});
      mergedFaces.push_back({f + 1, f + 2, f + 3});
    }
    // Facet f uses the points f to f + 2, so 3000 facets need 3002 distinct points.
    for (int i = 0; i < count + 2; ++i) strip.push_back(point(i));
    const std::string path = writeTemp("large.stl", text + c.tail);
    for (bool merge : {false, true}) {
      SCOPED_TRACE(merge ? "merged" : "plain");
      zv_IndexFaceSet set;
      // In the case that must fail, the marker has to survive; in the others nothing of it may
      // remain in the lists.
      zvtest::makeMarker(&set);
      ASSERT_EQ(set.readSTLFile(path, merge, 0.0), c.ends);
      if (!c.ends) {
        EXPECT_EQ(set.getFaceSize(), 1);
        EXPECT_EQ(set.getPosVec(0).x, 9.0);
        continue;
      }
      EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, merge ? strip : corners));
      EXPECT_EQ(viewOf(set).faces, merge ? mergedFaces : plainFaces);
      const size_t vertices = merge ? strip.size() : corners.size();
      EXPECT_EQ(set.getPositions().size(), vertices);
      EXPECT_EQ(set.getVertexNormals().size(), vertices);
      EXPECT_EQ(set.getFaceNormals().size(), static_cast<size_t>(count));
      EXPECT_EQ(set.getFaceIndices().size(), static_cast<size_t>(3 * count));
      // Plain: three edges a facet; merged: the strip's 2 n + 1.
      EXPECT_EQ(set.getEdgeList().size(), merge ? 2 * (2 * vertices - 3) : 6 * vertices / 3);
      // The sizes alone would not show memory left over from a guess that was too large, so the
      // capacities are compared too.
      EXPECT_EQ(set.getPositions().capacity(), vertices);
      EXPECT_EQ(set.getVertexNormals().capacity(), vertices);
      EXPECT_EQ(set.getFaceIndices().capacity(), set.getFaceIndices().size());
      EXPECT_EQ(set.getEdgeList().capacity(), set.getEdgeList().size());
    }
  }
}

TEST(STLReader, UpperCaseAndWindowsLineEnds) {
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readSTLFile(dataPath("upper_crlf.stl"), false, 0.0));
  EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, {{1.5, -2, 30}, {4, 5, 6}, {7, 8, 9}}));
  EXPECT_EQ(viewOf(set).faces, (Faces{{1, 2, 3}}));
}

TEST(STLReader, WordsInAnyCaseAndPlace) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  };
  const std::string corners = "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n";
  // Words count wherever they stand in a line, so my_outer_loop opens a loop and xendloopx closes
  // it. A vertex line containing "outer" opens a second loop inside the first and is refused.
  // "endloop outer" fails whichever word wins: either no loop is open to be closed, or the opened
  // one is never closed.
  const std::vector<Case> cases = {
      {"mixed case, deep indentation",
       "sOlId\n\t\t\t\t\t\t\t\t  OuTeR LoOp\n                    VeRtEx 0 0 0\n"
       "\t\t\t\t\t\t\t\t\tvertex 1,0,0\n  xxxxxxxxxxxxxxxxxVERTEX 0 1 0\n       EndLoop\n",
       true},
      {"words inside other words", "solid\nmy_outer_loop\n" + corners + "xendloopx\n", true},
      {"an o in a vertex line makes it a loop start", "solid\nouter loop\nvertex 0 0 0 outer\n" +
       corners + "endloop\n", false},
      {"endloop before outer on one line", "solid\nendloop outer\n" + corners, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_IndexFaceSet set;
    ASSERT_EQ(set.readSTLFile(writeTemp("words.stl", c.text), false, 0.0), c.ok);
    if (!c.ok) continue;
    EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(viewOf(set).faces, (Faces{{1, 2, 3}}));
  }
}

// A vertex line of the common form, "vertex" in lower case at the front, is
// read straight from the reader's block; the same line with "VERTEX" takes
// the general reading. Both give the same verdict and the same bits (-0
// included), whatever the numbers' form and wherever the lines fall in the
// blocks.
TEST(STLReader, CommonVertexLinesReadAsAnyOther) {
  // The first twenty entries must stay readable numbers, since the long text at the end of this
  // test takes only those. For the others just one thing is asked, that both readings agree.
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it also compares the rounding.
  const std::vector<std::string> numbers = {
      "1", "-1", "0", "-0", "12345678", "123456789", "12345678.12345678", "1234567.123456789",
      ".5", "-.5", "5.", "-5.", "1e5", "1.5E-3", "+1", "0.1", "-0.000001", "9007199254740993",
      "96207290.23421809", "00000000000000000001.5", "123456789012345678901", "1.5x", "-", ".",
      "1-2", "--1", "0x1p3", "inf", "nan", "1e999", "1e-400", "1.5e", "3.14159265358979"};
  const std::vector<std::string> layouts = {"A B C", "A,B,C", "\tA\tB\tC", "A  B  C \r",
                                             "A B C extra", "A B", "A B C\r\r"};
  auto readBoth = [](const std::string& body, const char* name) {
    std::string upper = body;
    // The search may go on from the same place, because the word just replaced is now in upper
    // case and no longer matches.
    for (size_t at = upper.find("vertex"); at != std::string::npos; at = upper.find("vertex", at))
      upper.replace(at, 6, "VERTEX");
    const std::string quickPath = writeTemp("quick.stl", body);
    const std::string generalPath = writeTemp("general.stl", upper);
    for (bool merge : {false, true}) {
      zv_IndexFaceSet quick, general;
      // The verdict of the lower-case file is what the other one must match; no verdict is fixed
      // here. A failing ASSERT leaves only this lambda, so the remaining lines are still tried.
      const bool ok = quick.readSTLFile(quickPath, merge, 0.0);
      ASSERT_EQ(general.readSTLFile(generalPath, merge, 0.0), ok)
          << name << (merge ? ", merged" : ", plain");
      if (!ok) continue;
      const auto a = viewOf(quick), b = viewOf(general);
      ASSERT_EQ(a.positions.size(), b.positions.size()) << name;
      // Comparing bytes tells -0 from 0, which == would not, and lets equal nan patterns match.
      // The sizes have to be compared first, as the length is taken from one side only.
      EXPECT_EQ(std::memcmp(a.positions.data(), b.positions.data(),
                            a.positions.size() * sizeof(zv_Vector)),
                0)
          << name;
      EXPECT_EQ(a.faces, b.faces) << name;
    }
  };
  for (const std::string& n : numbers) {
    for (const std::string& layout : layouts) {
      std::string line = layout;
      // No number contains a capital A, B or C, so text already put in is not mistaken for a slot.
      // The middle slot is always 2, and a layout without C simply keeps two numbers.
      for (char slot : {'A', 'B', 'C'}) {
        const size_t at = line.find(slot);
        if (at != std::string::npos) line.replace(at, 1, slot == 'B' ? "2" : n);
      }
      const std::string body =
          "solid\nouter loop\nvertex " + line + "\nvertex 1 0 0\n  vertex 0 1 7\nendloop\n";
      readBoth(body, ("\"" + line + "\"").c_str());
    }
  }
  // Lines across the blocks' ends: numbers of every length that reads.
  std::string body = "solid\n";
  // The indentation of 0 to 2 blanks and the changing number lengths keep shifting where lines
  // start, so that block ends fall at many different places within the 12000 vertex lines.
  for (int f = 0; f < 4000; ++f) {
    body += "outer loop\n";
    for (int k = 0; k < 3; ++k) {
      const std::string& n = numbers[static_cast<size_t>(f * 3 + k) % 20];
      body += std::string(static_cast<size_t>(f % 3), ' ') + "vertex " + n + " " +
              std::to_string(f % 17) + " " + n + "\n";
    }
    body += "endloop\n";
  }
  readBoth(body, "lines across blocks");
}

TEST(STLReader, ClosedTetrahedronIntoASolid) {
  zv_Solid solid;
  ASSERT_TRUE(solid.readSTLFile(dataPath("tetra.stl"), true, 0.0));
  EXPECT_EQ(solid.getVertexNum(), 4);
  EXPECT_EQ(solid.getEdgeNum(), 6);
  EXPECT_EQ(solid.getLoopNum(), 4);
  EXPECT_TRUE(solid.checkDB());
  // Merged vertices in the order they were first met: A, C, B, D.
  const std::vector<zv_Vector> firstMet = {kTetra[0], kTetra[2], kTetra[1], kTetra[3]};
  EXPECT_TRUE(zvtest::samePositions(viewOf(solid).positions, firstMet));

  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readSTLFile(dataPath("tetra.stl"), true, 0.0));
  EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, firstMet));
  // These are the faces of kTetraFaces under new ids: C was met before B, so B is now 3 and C is
  // 2, and {1, 3, 2} there becomes {1, 2, 3} here.
  EXPECT_EQ(viewOf(set).faces, (Faces{{1, 2, 3}, {1, 3, 4}, {1, 4, 2}, {3, 2, 4}}));
}

TEST(STLReader, Refusals) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The endloop is left out so that each case can close the loop, or fail to, in its own way.
  const std::string loop = "outer loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n";
  const std::vector<Case> cases = {
      {"no solid in the first line", "object\n" + loop + "endloop\n"},
      {"last endloop missing", "solid\n" + loop + "endfacet\nendsolid\n"},
      {"loop inside a loop", "solid\n" + loop + loop + "endloop\n"},
      {"endloop outside a loop", "solid\nendloop\n"},
      {"last endloop unterminated", "solid\n" + loop + "endloop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writeTemp("bad.stl", c.text);
    zv_IndexFaceSet set;
    zvtest::makeMarker(&set);
    EXPECT_FALSE(set.readSTLFile(path, false, 0.0));
    EXPECT_EQ(set.getFaceSize(), 1);
    EXPECT_EQ(set.getPosVec(0).x, 9.0);
    zv_Solid solid;
    solid.makeBlock(1, 1, 1);
    EXPECT_FALSE(solid.readSTLFile(path, true, 0.0));
    EXPECT_TRUE(solid.isEmpty());
  }
  zv_STLParser parser;
  EXPECT_FALSE(parser.ReadSTLFile(dataPath("tetra.stl"), false, 0.0));

  // The corner count is MakeMesh's business: a face set takes no 2-gon.
  zv_IndexFaceSet set;
  EXPECT_FALSE(set.readSTLFile(
      writeTemp("two.stl", "solid\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nendloop\n"), false,
      0.0));
}

TEST(STLReader, OddLinesReadSafely) {
  // Nothing after the header: empty lists, which a face set takes as
  // "nothing to change".
  zv_IndexFaceSet set;
  zvtest::makeMarker(&set);
  EXPECT_TRUE(set.readSTLFile(writeTemp("empty.stl", "solid x\n"), false, 0.0));
  EXPECT_EQ(set.getFaceSize(), 1);

  // A line longer than a read arrives in pieces, and the piece holding
  // "vertex" is a vertex line like any other.
  const std::string longLine = "vertex 1 1 1" + std::string(600, ' ') + "vertex 2 2 2\n";
  const std::string text = "solid\nouter loop\nvertex 1 0 0\n" + longLine + "endloop\n";
  zv_IndexFaceSet odd;
  ASSERT_TRUE(odd.readSTLFile(writeTemp("odd.stl", text), false, 0.0));
  EXPECT_TRUE(zvtest::samePositions(viewOf(odd).positions, {{1, 0, 0}, {1, 1, 1}, {2, 2, 2}}));
  EXPECT_EQ(viewOf(odd).faces, (Faces{{1, 2, 3}}));
}

}  // namespace
