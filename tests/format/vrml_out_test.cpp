// The VRML 2.0 writer: the exact world for a triangle and a quad, the
// material block, the animated form, and the triangle flag on a solid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "format_test_util.h"
#include "out_test_util.h"
#include "report_capture.h"
#include "format/zv_VRMLOut.h"

namespace {

using zvtest::outPath;
using zvtest::readText;
using zvtest::sameLines;

// Expected files are put together with join() from shared blocks and compared line by line: this
// head, a Shape with its geometry and tail, then the end. The head opens the Transform and its
// children list and leaves both open, so it needs kEnd later in the list. When the writer's fixed
// light or navigation text changes, this is the one place to follow it.
const std::vector<std::string> kHead = {
    "#VRML V2.0 utf8",
    "",
    "Transform {",
    "\tchildren [",
    "\t\tDirectionalLight {",
    "\t\t\tambientIntensity 1.0",
    "\t\t\tdirection -1.0 -1.0 1.0",
    "\t\t}",
    "",
    "\t\tNavigationInfo {",
    "\t\t\tspeed 5.0",
    "\t\t\ttype \"EXAMINE\"",
    "\t\t}",
    "",
};

// Closes the IndexedFaceSet and then the Shape. It is kept apart from the geometry because it
// follows the coordIndex block in most worlds, but comes straight after the Coordinate node in the
// world without vertices.
const std::vector<std::string> kShapeTail = {
    "\t\t\t\tcolorPerVertex TRUE",
    "\t\t\t\tconvex TRUE",
    "\t\t\t}",
    "\t\t}",
};

// Ids in the file count from 0, while the face lists given to makeMesh count from 1: face {1, 2,
// 3} is written as 0, 1, 2, and -1 ends it. Commas only separate entries, so the last point and
// the last face have none.
const std::vector<std::string> kTriangleGeometry = {
    "\t\t\tgeometry IndexedFaceSet {",
    "\t\t\t\tcoord DEF C Coordinate {",
    "\t\t\t\t\tpoint [",
    "\t\t\t\t\t\t0.000000 0.000000 0.000000,",
    "\t\t\t\t\t\t1.000000 0.000000 0.000000,",
    "\t\t\t\t\t\t0.000000 1.000000 0.000000",
    "\t\t\t\t\t]",
    "\t\t\t\t}",
    "\t\t\t\tcoordIndex [",
    "\t\t\t\t\t\t0, 1, 2, -1",
    "\t\t\t\t]",
};

// Puts the blocks one after another in argument order, so that order is the node order the file
// must have.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// Closes the children list and the Transform that kHead opened. A time sensor goes before this
// block, as a child of the Transform; routes go after it, at the top level of the file.
const std::vector<std::string> kEnd = {"\t]", "}"};

// Ambient (0.3, 0.6, 0.9) and shininess 64, the other colours distinct.
zv_Material sampleMaterial() {
  zv_Material m;
  // The file has a single number for the ambient colour, the mean of these three: (0.3 + 0.6 +
  // 0.9) / 3 = 0.6.
  m.setAmbient(0.3, 0.6, 0.9);
  // The diffuse, specular and emissive parts are sums of powers of two that six decimals hold
  // exactly, so the round-trip test can compare materials with ==. Values such as 1/3 would break
  // that.
  m.setDiffuse(0.25, 0.5, 1.0);
  m.setSpecular(0.5, 0.25, 0.125);
  m.setEmission(0.0, 0.125, 0.0);
  // Written divided by 128: 64 / 128 = 0.5, again exact in six decimals.
  m.setShininess(64.0);
  return m;
}
const std::vector<std::string> kShape = {"\t\tShape {"};

// A good mesh in the form the refused-set cases take, for tests where only the keys or the
// material are bad.
void makeTriangle(zv_IndexFaceSet* set) {
  zvtest::makeMesh(set, zvtest::trianglePositions(), {{1, 2, 3}});
}

// A fourth point, used by no face, that is not a number.
void makeTriangleWithNanFourthPoint(zv_IndexFaceSet* set) {
  // The face uses three of the quad's four points, which leaves the fourth in the vertex list
  // without a face.
  zvtest::makeMesh(set, zvtest::quadPositions(), {{1, 2, 3}});
  // Positions count from 0 here, so 3 is the fourth point. A failing ASSERT_TRUE returns from this
  // helper alone, and it compiles only because the helper returns void.
  ASSERT_TRUE(set->moveVertexPos(3, std::nan(""), 0.0, 0.0, 0));
}

TEST(VrmlOut, TriangleWithoutMaterialOfAFaceSetAndASolid) {
  const auto want = join({kHead, kShape, kTriangleGeometry, kShapeTail, kEnd});
  zv_IndexFaceSet set;
  zvtest::makeMesh(&set, zvtest::trianglePositions(), {{1, 2, 3}});
  zv_Solid solid;
  zvtest::makeMesh(solid.getParserData(), zvtest::trianglePositions(), {{1, 2, 3}});
  const std::string path = outPath("triangle.wrl");
  ASSERT_TRUE(set.writeVRMLFile(path, nullptr, false));
  EXPECT_TRUE(sameLines(readText(path), want));
  // The triangle flag has nothing to split in a face of three corners, so the solid's file must
  // equal the face set's. The path is the same as before, so a writer that appended to the old
  // file would fail here.
  ASSERT_TRUE(solid.writeVRMLFile(path, nullptr, true));
  EXPECT_TRUE(sameLines(readText(path), want));
}

TEST(VrmlOut, MaterialIsWrittenWithGreyAmbientAndShininessOver128) {
  const zv_Material m = sampleMaterial();
  // This block stands between the Shape line and the geometry. It is there only because a material
  // is passed: with a null material the same mesh gives the same file without it.
  const std::vector<std::string> material = {
      "\t\t\tappearance Appearance {",
      "\t\t\t\tmaterial Material {",
      "\t\t\t\t\tambientIntensity\t0.600000",
      "\t\t\t\t\tdiffuseColor\t0.250000 0.500000 1.000000",
      "\t\t\t\t\tspecularColor\t0.500000 0.250000 0.125000",
      "\t\t\t\t\temissiveColor\t0.000000 0.125000 0.000000",
      "\t\t\t\t\tshininess\t0.500000",
      "\t\t\t\t}",
      "\t\t\t}",
  };
  zv_IndexFaceSet set;
  zvtest::makeMesh(&set, zvtest::trianglePositions(), {{1, 2, 3}});
  const std::string path = outPath("material.wrl");
  ASSERT_TRUE(set.writeVRMLFile(path, &m, false));
  EXPECT_TRUE(sameLines(readText(path),
                        join({kHead, kShape, material, kTriangleGeometry, kShapeTail, kEnd})));
}

TEST(VrmlOut, SolidQuadIsSplitOnlyWithTheTriangleFlag) {
  // Stops just after coordIndex is opened, so that it serves both face lists. Splitting a quad
  // adds ids but no points.
  const std::vector<std::string> points = {
      "\t\t\tgeometry IndexedFaceSet {",
      "\t\t\t\tcoord DEF C Coordinate {",
      "\t\t\t\t\tpoint [",
      "\t\t\t\t\t\t0.000000 0.000000 0.000000,",
      "\t\t\t\t\t\t2.000000 0.000000 0.000000,",
      "\t\t\t\t\t\t2.000000 1.000000 0.000000,",
      "\t\t\t\t\t\t0.000000 1.000000 0.000000",
      "\t\t\t\t\t]",
      "\t\t\t\t}",
      "\t\t\t\tcoordIndex [",
  };
  const std::vector<std::string> whole = {"\t\t\t\t\t\t0, 1, 2, 3, -1", "\t\t\t\t]"};
  // The cut runs along the diagonal 1-3: the first triangle takes corner 0, the second corner 2.
  // Both go round in the same direction as the quad 0, 1, 2, 3, so the side a face shows does not
  // change.
  const std::vector<std::string> split = {"\t\t\t\t\t\t0, 1, 3, -1,", "\t\t\t\t\t\t3, 1, 2, -1",
                                          "\t\t\t\t]"};
  zv_Solid solid;
  zvtest::makeMesh(solid.getParserData(), zvtest::quadPositions(), {{1, 2, 3, 4}});
  zv_IndexFaceSet set;
  zvtest::makeMesh(&set, zvtest::quadPositions(), {{1, 2, 3, 4}});
  const std::string path = outPath("quad.wrl");
  ASSERT_TRUE(solid.writeVRMLFile(path, nullptr, false));
  EXPECT_TRUE(sameLines(readText(path), join({kHead, kShape, points, whole, kShapeTail, kEnd})));
  ASSERT_TRUE(solid.writeVRMLFile(path, nullptr, true));
  EXPECT_TRUE(sameLines(readText(path), join({kHead, kShape, points, split, kShapeTail, kEnd})));
  // A face set's faces are written whole whatever the flag.
  ASSERT_TRUE(set.writeVRMLFile(path, nullptr, true));
  EXPECT_TRUE(sameLines(readText(path), join({kHead, kShape, points, whole, kShapeTail, kEnd})));
}

TEST(VrmlOut, CubeHasEightPointsAndSixQuadsOrTwelveTriangles) {
  zv_Solid solid;
  zvtest::makeCube(solid.getParserData());
  const std::string path = outPath("cube.wrl");
  for (bool triangle : {false, true}) {
    ASSERT_TRUE(solid.writeVRMLFile(path, nullptr, triangle));
    const std::vector<std::string> lines = zvtest::splitLines(readText(path));
    int points = 0, quads = 0, triangles = 0;
    for (const std::string& line : lines) {
      // A point row starts with tabs, so a number with a blank before it is the second or third
      // coordinate; one of them being 0 or 1 is enough to count the row. The head's "1.0" has too
      // few decimals to match.
      const bool point = line.find(" 0.000000") != std::string::npos ||
                         line.find(" 1.000000") != std::string::npos;
      if (point) ++points;
      const size_t ids = std::count(line.begin(), line.end(), ',');
      // Face rows are known by their -1. The light's direction line holds -1.0 as well, but it has
      // no commas and so counts as neither a quad nor a triangle below.
      if (line.find("-1") == std::string::npos) continue;
      // "a, b, c, d, -1," holds five commas, "a, b, c, d, -1" four.
      const bool last = line.back() != ',';
      if (ids == (last ? 4u : 5u)) ++quads;
      // The comma count alone is not enough: four commas are a quad on the last row but a triangle
      // on an earlier one. "0, 1, 3, -1," has four, and "3, 1, 2, -1" at the end has three.
      if (ids == (last ? 3u : 4u)) ++triangles;
    }
    EXPECT_EQ(points, 8);
    EXPECT_EQ(quads, triangle ? 0 : 6);
    EXPECT_EQ(triangles, triangle ? 12 : 0);
  }
}

TEST(VrmlOut, AnimatedWorldHasInterpolatorSensorAndRoutes) {
  const std::vector<double> times = {0.0, 1.0};
  // Two times for three points need 2 * 3 = 6 positions, stored key after key: first the whole
  // triangle at time 0, then the whole triangle at time 1, moved by 1 along z.
  const std::vector<zv_Vector> keys = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                       {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
  const std::vector<std::string> interpolator = {
      "\t\tDEF CI CoordinateInterpolator {",
      "\t\t\tkey [",
      "\t\t\t\t0.000000,",
      "\t\t\t\t1.000000",
      "\t\t\t]",
      "\t\t\tkeyValue [",
      "\t\t\t\t0.000000 0.000000 0.000000,",
      "\t\t\t\t1.000000 0.000000 0.000000,",
      "\t\t\t\t0.000000 1.000000 0.000000,",
      "\t\t\t\t0.000000 0.000000 1.000000,",
      "\t\t\t\t1.000000 0.000000 1.000000,",
      "\t\t\t\t0.000000 1.000000 1.000000",
      "\t\t\t]",
      "\t\t}",
  };
  // The interval is 5.0 both for key times from 0 to 1 and when no times are given.
  const std::vector<std::string> sensor = {"\t\tDEF TS TimeSensor {", "\t\t\tcycleInterval 5.0",
                                           "\t\t\tloop TRUE", "\t\t}"};
  // Routes find nodes by their DEF names: TS drives CI, and CI sets the points of C, the
  // Coordinate node inside the geometry. A name changed in one block must change here too.
  const std::vector<std::string> routes = {"ROUTE CI.value_changed TO C.point",
                                           "ROUTE TS.fraction_changed TO CI.set_fraction"};
  zv_IndexFaceSet set;
  zvtest::makeMesh(&set, zvtest::trianglePositions(), {{1, 2, 3}});
  const std::string path = outPath("animated.wrl");
  ASSERT_TRUE(set.writeVRMLFile(path, &times, &keys, nullptr, false));
  EXPECT_TRUE(sameLines(readText(path), join({kHead, interpolator, kShape, kTriangleGeometry,
                                              kShapeTail, sensor, kEnd, routes})));
  // Without key lists there is no interpolator; the sensor and routes stay.
  ASSERT_TRUE(set.writeVRMLFile(path, nullptr, &keys, nullptr, false));
  // One missing list is enough to drop the interpolator: the keys were still passed, only the
  // times were null.
  EXPECT_TRUE(sameLines(readText(path), join({kHead, kShape, kTriangleGeometry, kShapeTail,
                                              sensor, kEnd, routes})));
}

TEST(VrmlOut, SolidWithoutVerticesHasNoCoordIndexBlock) {
  // An empty solid is not an error. The Coordinate node is still written, with nothing between its
  // brackets.
  const std::vector<std::string> empty = {
      "\t\t\tgeometry IndexedFaceSet {", "\t\t\t\tcoord DEF C Coordinate {",
      "\t\t\t\t\tpoint [", "\t\t\t\t\t]", "\t\t\t\t}"};
  zv_Solid solid;
  const std::string path = outPath("empty.wrl");
  ASSERT_TRUE(solid.writeVRMLFile(path, nullptr, false));
  EXPECT_TRUE(sameLines(readText(path), join({kHead, kShape, empty, kShapeTail, kEnd})));
}

TEST(VrmlOut, RoundTripKeepsPointsAndFacesAndGreysTheAmbient) {
  const zv_Material m = sampleMaterial();
  // No coordinate has more than three decimals, so six decimals lose nothing and the points can
  // come back unchanged.
  const std::vector<zv_Vector> p = {{0, 0, 0},      {1.5, 0, 0},  {1.5, 1, 0.25},
                                    {0, 1, -0.125}, {3, 0.5, 2}, {3, 1.5, 2}};
  // The quads share the edge 2-3 and run along it in opposite directions, as neighbours on one
  // surface do.
  const zvtest::FaceList quads = {{1, 2, 3, 4}, {2, 5, 6, 3}};
  zv_IndexFaceSet set;
  zvtest::makeMesh(&set, p, quads);
  zv_Solid solid;
  zvtest::makeMesh(solid.getParserData(), p, quads);
  // The elements of the braced list must have one type, hence the cast of the face set to the base
  // class.
  for (zv_ParserData* source : {static_cast<zv_ParserData*>(&set), solid.getParserData()}) {
    const std::string path = outPath("round.wrl");
    ASSERT_TRUE(source->writeVRMLFile(path, &m, false));
    zv_IndexFaceSet back;
    // The first flag asks for the materials. The second leaves equal points unmerged, so the ids
    // come back in the order written.
    ASSERT_TRUE(back.readVRMLFile(path, true, false));
    const zvtest::MeshView view = zvtest::viewOf(back);
    EXPECT_TRUE(zvtest::samePositions(view.positions, p));
    EXPECT_EQ(view.faces, quads);
    ASSERT_EQ(back.getPaletteSize(), 1);
    // The ambient colour comes back as its mean in grey; the shininess is
    // read as written, divided by 128.
    zv_Material want = m;
    want.setAmbient(0.6, 0.6, 0.6);
    want.setShininess(0.5);
    EXPECT_TRUE(*back.getMaterial(0) == want);
  }
}

TEST(VrmlOut, NoSourceGivesFalseAndNoFileInBothForms) {
  const std::string path = outPath("none.wrl");
  // A bare nullptr does not say which kind of source is meant; the cast picks the constructor for
  // a solid.
  zv_VRMLOut writer(static_cast<zv_Solid*>(nullptr));
  // One time with one position, so that the animated call does get key lists and still fails for
  // want of a source.
  const std::vector<double> times = {0.0};
  const std::vector<zv_Vector> keys = {{0, 0, 0}};
  EXPECT_FALSE(writer.WriteVRMLFile(path, nullptr, false));
  EXPECT_FALSE(writer.WriteVRMLFile(path, &times, &keys, nullptr, false));
  EXPECT_FALSE(zvtest::fileExists(path));
}

// A value that is not finite ("inf" or "nan" written) would make a file no
// reader takes. Such positions come from posing a skinned set.
TEST(VrmlOut, PointsAndKeysThatAreNotFiniteFailAndKeepTheOldFile) {
  using zvtest::fullReport;
  // The number and text in the report tell which check refused the write: 3 for a loop, 4 for a
  // position, 5 for the material and 6 for the keys.
  const std::string position =
      fullReport("zv_VRMLOut", "WriteVRMLFile", 4, "Vertex Position Error.");
  const std::string path = outPath("old.wrl");
  // The parameter is auto because the same call is made on face sets and on solids.
  const auto plain = [](auto& shape, const std::string& name) {
    return shape.writeVRMLFile(name, nullptr, false);
  };
  zvtest::expectRefusedSets(
      {{"nan corner", zvtest::makeNanTriangle, position},
       {"infinite corner of a quad", zvtest::makeInfiniteQuad, position},
       // Every point is written, used or not.
       {"point no face uses", makeTriangleWithNanFourthPoint, position}},
      path, plain);
  zvtest::expectRefused({{"nan corner", zvtest::makeNanTriangle, position}}, path, plain);

  // Two keys for the triangle's three points.
  const std::vector<double> times = {0.0, 1.0}, nanTimes = {0.0, std::nan("")};
  // The infinite z is at index 4. With three points to a key, that is the second point of the
  // second key, so a check that stopped after the first key would miss it.
  const std::vector<zv_Vector> keys(6), infiniteKeys = {{}, {}, {}, {}, {0, 0, HUGE_VAL}, {}};
  // Each pair joins one bad list with one good list, so neither check can hide behind the other.
  const std::pair<const std::vector<double>*, const std::vector<zv_Vector>*> keyCases[] = {
      {&nanTimes, &keys}, {&times, &infiniteKeys}};
  const std::string key = fullReport("zv_VRMLOut", "WriteVRMLFile", 6, "Key Value Error.");
  for (const auto& [keyTimes, keyPositions] : keyCases) {
    zvtest::expectRefusedSets(
        {{"key", makeTriangle, key}}, path, [&](zv_IndexFaceSet& set, const std::string& name) {
          return set.writeVRMLFile(name, keyTimes, keyPositions, nullptr, false);
        });
  }
}

TEST(VrmlOut, MaterialThatIsNotFiniteFailsAndKeepsTheOldFile) {
  zv_Material nan = sampleMaterial();
  nan.setSpecular(0.5, std::nan(""), 0.5);
  // Makes sure the setter stored the NaN as it was. Had it been changed to a finite number, the
  // case would no longer test what it claims.
  ASSERT_TRUE(std::isnan(nan.getSpecular()->getG()));
  zvtest::expectRefusedSets(
      {{"material", makeTriangle,
        zvtest::fullReport("zv_VRMLOut", "WriteVRMLFile", 5, "Material Value Error.")}},
      outPath("old.wrl"), [&nan](zv_IndexFaceSet& set, const std::string& name) {
        return set.writeVRMLFile(name, &nan, false);
      });
}

TEST(VrmlOut, SolidLoopOfTwoCornersFailsInBothFormsAndKeepsTheOldFile) {
  // A face "1, 8, -1" would make a file no reader takes.
  const std::vector<zvtest::RefusedSolid> cases = {
      {"loop of two corners", zvtest::makeCubeWithTwoCornerLoop,
       zvtest::fullReport("zv_VRMLOut", "WriteVRMLFile", 3, "Loop Vertex Number Error.")}};
  const std::string path = outPath("old.wrl");
  zvtest::expectRefused(cases, path, [](zv_Solid& solid, const std::string& name) {
    return solid.writeVRMLFile(name, nullptr, false);
  });
  // The animated form, with one key for the cube's eight points.
  zvtest::expectRefused(cases, path, [](zv_Solid& solid, const std::string& name) {
    const std::vector<double> times = {0.0};
    // Eight positions for one time fit the cube, so the refusal comes from the loop and not from
    // the key lists.
    const std::vector<zv_Vector> keys(8);
    return zv_VRMLOut(&solid).WriteVRMLFile(name, &times, &keys, nullptr, false);
  });
}

}  // namespace
