// Every writer against its own reader: a shape holding one face of every
// kind the format carries is written and read back with the counts worked
// out below; an empty shape is either written as a file its reader reads as
// an empty shape (VRML, STL, MQO, the native file) or refused with a report
// and no file (DXF, whose reader takes no file without a 3DFACE); and the
// animated VRML writer refuses key positions that are not the points once
// per key time.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "format_test_util.h"
#include "out_test_util.h"
#include "report_capture.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"

namespace {

using zvtest::fullReport;
using zvtest::outPath;

// What a shape holds: its vertex count and how many faces of each corner
// count.
struct Counts {
  int vertices;
  std::map<int, int> faces;
};

bool operator==(const Counts& a, const Counts& b) {
  return a.vertices == b.vertices && a.faces == b.faces;
}

std::ostream& operator<<(std::ostream& out, const Counts& c) {
  out << c.vertices << " vertices,";
  for (const auto& f : c.faces) out << " " << f.second << " of " << f.first;
  return out;
}

Counts countsOf(const zv_Solid& solid) {
  Counts c{solid.getVertexNum(), {}};
  for (zv_Loop* loop = solid.getNextLoop(nullptr); loop; loop = solid.getNextLoop(loop)) {
    ++c.faces[static_cast<int>(solid.getAllVerticesOfLoop(loop).size())];
  }
  return c;
}

Counts countsOf(const zv_IndexFaceSet& set) {
  Counts c{set.getPosSize(), {}};
  if (set.getFaceSize() > 0) c.faces[set.getFaceType() == 1 ? 3 : 4] = set.getFaceSize();
  return c;
}

// The solid's faces: a triangle, a quad and a pentagon, apart from each
// other, all facing +z; 3 + 4 + 5 = 12 vertices.
const std::vector<zv_Vector> kMixed = {
    {0, 0, 0}, {1, 0, 0}, {0, 1, 0},                          // triangle
    {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0},               // quad
    {5, 0, 0}, {6, 0, 0}, {6.5, 1, 0}, {5.5, 2, 0}, {4.5, 1, 0}};  // pentagon
const zvtest::Faces kMixedFaces = {{1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11, 12}};

void build(zv_ParserData* shape, const std::vector<zv_Vector>& positions,
           const zvtest::Faces& faces) {
  ASSERT_TRUE(shape->Init());
  ASSERT_TRUE(shape->MakeMesh(&positions, &faces, nullptr, false));
}

template <class Shape>
struct Trip {
  const char* format;
  std::function<bool(Shape&, const std::string&)> write;
  std::function<bool(Shape&, const std::string&)> read;
  Counts back;
};

template <class Shape>
void run(const char* source, Shape& shape, const std::vector<Trip<Shape>>& trips) {
  for (const Trip<Shape>& trip : trips) {
    const std::string path = outPath(std::string(source) + "_" + trip.format);
    ASSERT_TRUE(trip.write(shape, path)) << source << " as " << trip.format;
    Shape back;
    ASSERT_TRUE(trip.read(back, path)) << source << " as " << trip.format;
    EXPECT_EQ(countsOf(back), trip.back) << source << " as " << trip.format;
    std::remove(path.c_str());
  }
}

using S = const std::string&;

TEST(RoundTrip, SolidWithATriangleAQuadAndAPentagon) {
  zv_Solid solid;
  build(solid.getParserData(), kMixed, kMixedFaces);
  ASSERT_EQ(countsOf(solid), (Counts{12, {{3, 1}, {4, 1}, {5, 1}}}));
  const std::vector<double> times = {0.0, 1.0};
  std::vector<zv_Vector> keys = kMixed;
  keys.insert(keys.end(), kMixed.begin(), kMixed.end());  // 2 keys x 12 points
  const std::vector<Trip<zv_Solid>> trips = {
      // VRML writes every loop whole; with the triangle flag a quad becomes
      // two triangles: 1 + 2 triangles and the pentagon.
      {"vrml", [](zv_Solid& s, S f) { return s.writeVRMLFile(f, nullptr, false); },
       [](zv_Solid& s, S f) { return s.readVRMLFile(f, false, true); },
       {12, {{3, 1}, {4, 1}, {5, 1}}}},
      {"vrml_triangles", [](zv_Solid& s, S f) { return s.writeVRMLFile(f, nullptr, true); },
       [](zv_Solid& s, S f) { return s.readVRMLFile(f, false, true); },
       {12, {{3, 3}, {5, 1}}}},
      {"vrml_animated",
       [&](zv_Solid& s, S f) { return s.writeVRMLFile(f, &times, &keys, nullptr, false); },
       [](zv_Solid& s, S f) { return s.readVRMLFile(f, false, true); },
       {12, {{3, 1}, {4, 1}, {5, 1}}}},
      // STL writes a face of n corners as one facet of n vertices; shared
      // corners come back shared (there are none here), unshared ones per
      // facet: 3 + 4 + 5 either way.
      {"stl", [](zv_Solid& s, S f) { return s.writeSTLFile(f); },
       [](zv_Solid& s, S f) { return s.readSTLFile(f, true, 0); }, {12, {{3, 1}, {4, 1}, {5, 1}}}},
      // MQO writes a pentagon as its three tessellation triangles and its
      // reader cuts the quad into two: 1 + 2 + 3 triangles on the same 12
      // vertices.
      {"mqo", [](zv_Solid& s, S f) { return s.writeMQOFile(f); },
       [](zv_Solid& s, S f) { return s.readMQOFile(f, "obj1", true, true, false); },
       {12, {{3, 6}}}},
      {"native_text", [](zv_Solid& s, S f) { return s.writeDataFile(f, 0); },
       [](zv_Solid& s, S f) { return s.readDataFile(f, true); }, {12, {{3, 1}, {4, 1}, {5, 1}}}},
      {"native_binary", [](zv_Solid& s, S f) { return s.writeDataFile(f, 1); },
       [](zv_Solid& s, S f) { return s.readDataFile(f, true); }, {12, {{3, 1}, {4, 1}, {5, 1}}}},
  };
  run("mixed", solid, trips);

  // DXF carries triangles and quads only: the solid without its pentagon,
  // 3 + 4 vertices; a triangle's repeated fourth corner reads as a triangle.
  zv_Solid dxf;
  build(dxf.getParserData(), {kMixed.begin(), kMixed.begin() + 7}, {{1, 2, 3}, {4, 5, 6, 7}});
  const std::vector<Trip<zv_Solid>> dxfTrips = {
      {"dxf", [](zv_Solid& s, S f) { return s.writeDXFFile(f, false); },
       [](zv_Solid& s, S f) { return s.readDXFFile(f, true); }, {7, {{3, 1}, {4, 1}}}},
      {"dxf_triangles", [](zv_Solid& s, S f) { return s.writeDXFFile(f, true); },
       [](zv_Solid& s, S f) { return s.readDXFFile(f, false); }, {7, {{3, 1}, {4, 1}}}},
  };
  run("dxf", dxf, dxfTrips);
}

TEST(RoundTrip, FaceSetsOfTrianglesAndOfQuads) {
  // A face set holds one kind: a triangle set and a quad set.
  zv_IndexFaceSet triangle;
  build(&triangle, {kMixed.begin(), kMixed.begin() + 3}, {{1, 2, 3}});
  zv_IndexFaceSet quad;
  build(&quad, {kMixed.begin() + 3, kMixed.begin() + 7}, {{1, 2, 3, 4}});
  using Set = zv_IndexFaceSet;
  // Unshared STL and DXF corners come back one per corner; with one face
  // that is the face's own count. MQO cuts a quad into two triangles.
  const auto trips = [](int corners) {
    const std::vector<double> times = {0.0};
    return std::vector<Trip<Set>>{
        {"vrml", [](Set& s, S f) { return s.writeVRMLFile(f, nullptr, false); },
         [](Set& s, S f) { return s.readVRMLFile(f, false, false); }, {corners, {{corners, 1}}}},
        {"vrml_animated",
         [times, corners](Set& s, S f) {
           const std::vector<zv_Vector> keys(static_cast<size_t>(corners), zv_Vector(0, 0, 1));
           return s.writeVRMLFile(f, &times, &keys, nullptr, false);
         },
         [](Set& s, S f) { return s.readVRMLFile(f, false, false); }, {corners, {{corners, 1}}}},
        {"stl", [](Set& s, S f) { return s.writeSTLFile(f); },
         [](Set& s, S f) { return s.readSTLFile(f, false, 0); }, {corners, {{corners, 1}}}},
        {"dxf", [](Set& s, S f) { return s.writeDXFFile(f, false); },
         [](Set& s, S f) { return s.readDXFFile(f, false); }, {corners, {{corners, 1}}}},
        {"mqo", [](Set& s, S f) { return s.writeMQOFile(f); },
         [](Set& s, S f) { return s.readMQOFile(f, "obj1", true, true, false); },
         {corners, {{3, corners - 2}}}},
    };
  };
  run("triangle", triangle, trips(3));
  run("quad", quad, trips(4));
}

// An empty shape: every format but DXF writes a file that reads back as an
// empty shape; DXF refuses it.
TEST(RoundTrip, EmptyShapes) {
  const std::vector<double> times = {0.0, 1.0};
  const std::vector<zv_Vector> none;
  using Set = zv_IndexFaceSet;
  const std::vector<Trip<Set>> setTrips = {
      {"vrml", [](Set& s, S f) { return s.writeVRMLFile(f, nullptr, false); },
       [](Set& s, S f) { return s.readVRMLFile(f, false, false); }, {0, {}}},
      {"vrml_animated",
       [&](Set& s, S f) { return s.writeVRMLFile(f, &times, &none, nullptr, false); },
       [](Set& s, S f) { return s.readVRMLFile(f, false, false); }, {0, {}}},
      {"stl", [](Set& s, S f) { return s.writeSTLFile(f); },
       [](Set& s, S f) { return s.readSTLFile(f, false, 0); }, {0, {}}},
      {"mqo", [](Set& s, S f) { return s.writeMQOFile(f); },
       [](Set& s, S f) { return s.readMQOFile(f, "obj1", true, true, false); }, {0, {}}},
  };
  Set set;
  run("empty", set, setTrips);
  const std::vector<Trip<zv_Solid>> solidTrips = {
      {"vrml", [](zv_Solid& s, S f) { return s.writeVRMLFile(f, nullptr, true); },
       [](zv_Solid& s, S f) { return s.readVRMLFile(f, false, true); }, {0, {}}},
      {"stl", [](zv_Solid& s, S f) { return s.writeSTLFile(f); },
       [](zv_Solid& s, S f) { return s.readSTLFile(f, true, 0); }, {0, {}}},
      {"mqo", [](zv_Solid& s, S f) { return s.writeMQOFile(f); },
       [](zv_Solid& s, S f) { return s.readMQOFile(f, "obj1", true, true, false); }, {0, {}}},
      {"native_text", [](zv_Solid& s, S f) { return s.writeDataFile(f, 0); },
       [](zv_Solid& s, S f) { return s.readDataFile(f, true); }, {0, {}}},
      {"native_binary", [](zv_Solid& s, S f) { return s.writeDataFile(f, 1); },
       [](zv_Solid& s, S f) { return s.readDataFile(f, true); }, {0, {}}},
  };
  zv_Solid solid;
  run("empty", solid, solidTrips);

  const std::string report = fullReport("zv_DXFOut", "WriteDXFFile", 2, "No Face Error.");
  const std::string path = outPath("empty.dxf");
  {
    zvtest::ReportCapture capture;
    EXPECT_FALSE(set.writeDXFFile(path, false));
    EXPECT_EQ(capture.text(), report);
  }
  {
    zvtest::ReportCapture capture;
    EXPECT_FALSE(solid.writeDXFFile(path, true));
    EXPECT_EQ(capture.text(), report);
  }
  EXPECT_FALSE(zvtest::fileExists(path));
  EXPECT_FALSE(zvtest::hasTemporaries(path));
}

// The interpolator holds the points once per key time; any other number of
// key positions is refused before a file is made.
TEST(RoundTrip, AnimatedVRMLRefusesKeyPositionsThatAreNotThePointsPerKey) {
  zv_Solid solid;
  solid.makeBlock(1, 1, 1);  // 8 points
  zv_IndexFaceSet set;
  set.makeBlock(1, 1, 1);
  const std::vector<double> times = {0.0, 1.0};
  const std::string report =
      fullReport("zv_VRMLOut", "WriteVRMLFile", 2, "Key Position Count Error.");
  for (size_t count : {size_t{3}, size_t{8}, size_t{15}, size_t{17}}) {
    const std::vector<zv_Vector> keys(count, zv_Vector(0, 0, 0));
    const std::string path = outPath("keys_" + std::to_string(count) + ".wrl");
    {
      zvtest::ReportCapture capture;
      EXPECT_FALSE(solid.writeVRMLFile(path, &times, &keys, nullptr, false)) << count;
      EXPECT_EQ(capture.text(), report) << count;
    }
    {
      zvtest::ReportCapture capture;
      EXPECT_FALSE(set.writeVRMLFile(path, &times, &keys, nullptr, false)) << count;
      EXPECT_EQ(capture.text(), report) << count;
    }
    EXPECT_FALSE(zvtest::fileExists(path)) << count;
  }
  // 2 keys x 8 points.
  const std::vector<zv_Vector> keys(16, zv_Vector(0, 0, 0));
  const std::string path = outPath("keys_16.wrl");
  EXPECT_TRUE(solid.writeVRMLFile(path, &times, &keys, nullptr, false));
  EXPECT_TRUE(set.writeVRMLFile(path, &times, &keys, nullptr, false));
  std::remove(path.c_str());
}

}  // namespace
