// The file operations of the face set and the solid as a whole: what a read
// of a missing file leaves in each target, format by format, and every
// writable format written and read back through the same operations, with
// exactly the losses each format has.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "format_test_util.h"
#include "out_test_util.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"

namespace {

using zvtest::Faces;
using zvtest::MeshView;
using zvtest::samePositions;
using zvtest::viewOf;

const std::string kMissing = "no_such_folder/missing";

// The faces of a file read back equal the expected ones when each holds the
// same ids in the same cyclic order (a ring may start at another corner).
::testing::AssertionResult sameFaces(const Faces& got, const Faces& want) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " faces, want " << want.size();
  for (size_t f = 0; f < got.size(); ++f) {
    const std::vector<int>& g = got[f];
    const std::vector<int>& w = want[f];
    bool same = false;
    for (size_t start = 0; start < g.size() && !same && g.size() == w.size(); ++start) {
      same = true;
      for (size_t k = 0; k < g.size() && same; ++k) same = g[(start + k) % g.size()] == w[k];
    }
    if (!same) {
      ::testing::AssertionResult failure = ::testing::AssertionFailure();
      failure << "face " << f << ": got";
      for (int id : g) failure << " " << id;
      failure << ", want";
      for (int id : w) failure << " " << id;
      return failure;
    }
  }
  return ::testing::AssertionSuccess();
}

// ---- A read of a missing file, per format and target

struct MissingRead {
  const char* format;
  std::function<bool(zv_IndexFaceSet&)> set;  // null where the face set has no such read
  std::function<bool(zv_Solid&)> solid;       // null where the solid has none
  bool solidEmptied;  // the reader clears the solid before it opens the file
};

#define BOTH(call) \
  [](zv_IndexFaceSet& s) { return s.call; }, [](zv_Solid& s) { return s.call; }

TEST(EntryPoints, MissingFileInEveryFormatAndTarget) {
  const std::vector<MissingRead> reads = {
      {"SMF", BOTH(readSMFFile(kMissing)), true},
      {"VRML", BOTH(readVRMLFile(kMissing, true, true)), false},
      {"STL", BOTH(readSTLFile(kMissing, true, 0.0)), true},
      {"HRC", BOTH(readHRCFile(kMissing)), false},
      {"RDS", BOTH(readRDSFile(kMissing, true)), false},
      {"DXF", BOTH(readDXFFile(kMissing, true)), false},
      {"MQO", BOTH(readMQOFile(kMissing, "obj1", true, true, false)), false},
      {"MQO one material", BOTH(readMQOFile(kMissing, "obj1", 0, true, true, true)), false},
      {".x", BOTH(readD3DXFile(kMissing, "", true)), false},
      {".x one material", BOTH(readD3DXFile(kMissing, "", 0, false)), false},
      {"MQO text (null)",
       [](zv_IndexFaceSet& s) { return s.readMQOData(nullptr, "obj1", true, true, false); },
       nullptr, false},
      {"SRF", nullptr, [](zv_Solid& s) { return s.readSRFFile(kMissing); }, true},
      {"native", nullptr, [](zv_Solid& s) { return s.readDataFile(kMissing, true); }, true},
      {"native (null file)", nullptr,
       [](zv_Solid& s) { return s.readDataFile(static_cast<FILE*>(nullptr), 0, true); }, true},
  };
  for (const MissingRead& read : reads) {
    if (read.set) {
      zv_IndexFaceSet set;
      zvtest::makeMarker(&set);
      const MeshView before = viewOf(set);
      EXPECT_FALSE(read.set(set)) << read.format;
      // A face set keeps its mesh whatever the format.
      EXPECT_TRUE(samePositions(viewOf(set).positions, before.positions)) << read.format;
      EXPECT_EQ(viewOf(set).faces, before.faces) << read.format;
    }
    if (read.solid) {
      zv_Solid solid;
      solid.makeBlock(1, 1, 1);
      ASSERT_FALSE(solid.getLoopCache().empty());
      EXPECT_FALSE(read.solid(solid)) << read.format;
      EXPECT_EQ(solid.getVertexNum(), read.solidEmptied ? 0 : 8) << read.format;
      EXPECT_EQ(solid.getLoopNum(), read.solidEmptied ? 0 : 6) << read.format;
      // Nothing drawn from the old geometry survives a read.
      EXPECT_TRUE(solid.getVertexCache().empty()) << read.format;
      EXPECT_TRUE(solid.getEdgeCache().empty()) << read.format;
      EXPECT_TRUE(solid.getLoopCache().empty()) << read.format;
      EXPECT_TRUE(solid.checkDB()) << read.format;
    }
  }
}

TEST(EntryPoints, WritesIntoAMissingFolderFailAndLeaveTheShape) {
  const std::vector<double> times = {0.0, 1.0};
  const std::vector<zv_Vector> keys(16, zv_Vector(0, 0, 0));
  zv_IndexFaceSet set;
  set.makeBlock(1, 1, 1);
  zv_Solid solid;
  solid.makeBlock(1, 1, 1);
  const std::string path = kMissing + ".out";
  EXPECT_FALSE(set.writeVRMLFile(path, nullptr, true));
  EXPECT_FALSE(set.writeVRMLFile(path, &times, &keys, nullptr, true));
  EXPECT_FALSE(set.writeSTLFile(path));
  EXPECT_FALSE(set.writeDXFFile(path, false));
  EXPECT_FALSE(set.writeMQOFile(path));
  EXPECT_FALSE(solid.writeVRMLFile(path, nullptr, true));
  EXPECT_FALSE(solid.writeVRMLFile(path, &times, &keys, nullptr, true));
  EXPECT_FALSE(solid.writeSTLFile(path));
  EXPECT_FALSE(solid.writeDXFFile(path, false));
  EXPECT_FALSE(solid.writeMQOFile(path));
  EXPECT_FALSE(solid.writeDataFile(path, 0));
  EXPECT_FALSE(solid.writeDataFile(path, 1));
  EXPECT_FALSE(solid.writeDataFile(static_cast<FILE*>(nullptr), 0));
  EXPECT_EQ(set.getPosSize(), 8);
  EXPECT_EQ(solid.getVertexNum(), 8);
  EXPECT_TRUE(solid.checkDB());
}

// ---- Every writable format, written and read back

// Two materials whose ambient colour is a multiple of the diffuse one and
// that have no specular or emission: what an MQO material line can carry.
zv_Material material(double r, double g, double b, double ambientScale, double shininess) {
  zv_Material m;
  m.setDiffuse(r, g, b);
  m.setAmbient(r * ambientScale, g * ambientScale, b * ambientScale);
  m.setSpecular(0.0, 0.0, 0.0);
  m.setEmission(0.0, 0.0, 0.0);
  m.setShininess(shininess);
  m.setAlpha(1.0);
  return m;
}
const zv_Material kRed = material(0.8, 0.4, 0.0, 0.5, 5.0);
const zv_Material kBlue = material(0.0, 0.5, 1.0, 0.5, 64.0);

// Positions every format writes without loss: "%.4f", "%f", "%e" and "%g".
const std::vector<zv_Vector> kTetraPositions = {
    {0, 0, 0}, {2, 0, 0}, {0, 1.5, 0}, {0.25, 0.5, -1.25}};
const Faces kTetraFaces = {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {3, 1, 4}};
const std::vector<int> kTetraMaterials = {0, 1, 0, 1};

const std::vector<zv_Vector> kCubePositions = {{0, 0, 0},  {1, 0, 0},  {1, 1, 0},  {0, 1, 0},
                                               {0, 0, 1.5}, {1, 0, 1.5}, {1, 1, 1.5}, {0, 1, 1.5}};
const Faces kCubeFaces = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                          {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
const std::vector<int> kCubeMaterials = {0, 1, 0, 1, 0, 1};

template <class Shape>
void build(Shape* shape, const std::vector<zv_Vector>& positions, const Faces& faces,
           const std::vector<int>& materials) {
  shape->pushPalette(kRed);
  shape->pushPalette(kBlue);
  ASSERT_TRUE(shape->Init());
  ASSERT_TRUE(shape->MakeMesh(&positions, &faces, &materials, true));
}

// The positions at the given 1-based ids of the fixture's list.
std::vector<zv_Vector> at(const std::vector<zv_Vector>& positions, const std::vector<int>& ids) {
  std::vector<zv_Vector> out;
  for (int id : ids) out.push_back(positions[static_cast<size_t>(id - 1)]);
  return out;
}

MeshView withMaterials(MeshView mesh, std::vector<int> materials) {
  mesh.materials = std::move(materials);
  return mesh;
}

// What a round trip must bring back: the mesh, and the palette the read
// gives the shape (the materials its faces name).
struct Survivor {
  MeshView mesh;
  std::vector<zv_Material> palette;
  bool checkMaterialIDs;
};

// The one material of a VRML file: ambient the grey of its mean, the
// shininess divided by 128 (six decimals).
zv_Material vrmlMaterial(const zv_Material& m) {
  zv_Material out = m;
  const zv_Color* a = m.getAmbient();
  const double grey = (a->getR() + a->getG() + a->getB()) / 3.0;
  out.setAmbient(grey, grey, grey);
  out.setShininess(m.getShininess() / 128.0);
  return out;
}

void expectPalette(const zv_Shape& shape, const std::vector<zv_Material>& want,
                   const std::string& what) {
  ASSERT_EQ(shape.getPaletteSize(), static_cast<int>(want.size())) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    const zv_Material* got = shape.getMaterial(static_cast<int>(i));
    const auto near = [&](const zv_Color* g, const zv_Color* w, const char* name) {
      EXPECT_NEAR(g->getR(), w->getR(), 1e-3) << what << " material " << i << " " << name;
      EXPECT_NEAR(g->getG(), w->getG(), 1e-3) << what << " material " << i << " " << name;
      EXPECT_NEAR(g->getB(), w->getB(), 1e-3) << what << " material " << i << " " << name;
    };
    near(got->getDiffuse(), want[i].getDiffuse(), "diffuse");
    near(got->getAmbient(), want[i].getAmbient(), "ambient");
    near(got->getSpecular(), want[i].getSpecular(), "specular");
    near(got->getEmission(), want[i].getEmission(), "emission");
    EXPECT_NEAR(got->getShininess(), want[i].getShininess(), 1e-5) << what << " material " << i;
  }
}

template <class Shape>
struct Format {
  const char* name;
  std::function<bool(Shape&, const std::string&)> write;
  std::function<bool(Shape&, const std::string&)> read;
  Survivor survivor;
};

template <class Shape>
void walk(Shape& source, const std::vector<Format<Shape>>& formats) {
  for (const Format<Shape>& format : formats) {
    const std::string path = zvtest::outPath(std::string(format.name) + ".out");
    ASSERT_TRUE(format.write(source, path)) << format.name;
    Shape back;
    ASSERT_TRUE(format.read(back, path)) << format.name;
    const MeshView got = viewOf(back);
    const MeshView& want = format.survivor.mesh;
    EXPECT_TRUE(samePositions(got.positions, want.positions, 1e-9)) << format.name;
    EXPECT_TRUE(sameFaces(got.faces, want.faces)) << format.name;
    if (format.survivor.checkMaterialIDs) {
      EXPECT_EQ(got.materials, want.materials) << format.name;
    }
    expectPalette(back, format.survivor.palette, format.name);
    std::remove(path.c_str());
  }
}

const std::vector<double> kKeyTimes = {0.0, 1.0};

TEST(EntryPoints, EveryFormatWrittenByAFaceSetReadsBack) {
  zv_IndexFaceSet source;
  build(&source, kTetraPositions, kTetraFaces, kTetraMaterials);
  const MeshView mesh{kTetraPositions, kTetraFaces, {}};
  // A reader that shares equal corners numbers the vertices by their first
  // use: the faces 1 3 2, 1 2 4, 2 3 4, 3 1 4 meet the old vertices in the
  // order 1, 3, 2, 4, so old 3 is new 2 and old 2 is new 3.
  const MeshView shared{at(kTetraPositions, {1, 3, 2, 4}),
                        {{1, 2, 3}, {1, 3, 4}, {3, 2, 4}, {2, 1, 4}},
                        {}};
  // Without sharing every corner is a vertex of its own, in face order.
  const MeshView unshared{at(kTetraPositions, {1, 3, 2, 1, 2, 4, 2, 3, 4, 3, 1, 4}),
                          {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}},
                          {}};
  std::vector<zv_Vector> keys = kTetraPositions;
  keys.insert(keys.end(), kTetraPositions.begin(), kTetraPositions.end());
  using Set = zv_IndexFaceSet;
  using S = const std::string&;
  const std::vector<Format<Set>> formats = {
      // One Material in the file: every face takes material 0.
      {"vrml", [](Set& s, S f) { return s.writeVRMLFile(f, &kRed, true); },
       [](Set& s, S f) { return s.readVRMLFile(f, true, true); },
       {withMaterials(mesh, {0, 0, 0, 0}), {vrmlMaterial(kRed)}, true}},
      {"vrml_plain", [](Set& s, S f) { return s.writeVRMLFile(f, nullptr, false); },
       [](Set& s, S f) { return s.readVRMLFile(f, true, false); },
       {withMaterials(mesh, {-1, -1, -1, -1}), {}, true}},
      {"vrml_animated",
       [&](Set& s, S f) { return s.writeVRMLFile(f, &kKeyTimes, &keys, &kBlue, false); },
       [](Set& s, S f) { return s.readVRMLFile(f, true, true); },
       {withMaterials(mesh, {0, 0, 0, 0}), {vrmlMaterial(kBlue)}, true}},
      {"stl", [](Set& s, S f) { return s.writeSTLFile(f); },
       [](Set& s, S f) { return s.readSTLFile(f, true, 0.0); }, {shared, {}, true}},
      {"stl_unshared", [](Set& s, S f) { return s.writeSTLFile(f); },
       [](Set& s, S f) { return s.readSTLFile(f, false, 0.0); }, {unshared, {}, true}},
      {"dxf", [](Set& s, S f) { return s.writeDXFFile(f, false); },
       [](Set& s, S f) { return s.readDXFFile(f, true); }, {shared, {}, true}},
      {"dxf_triangles", [](Set& s, S f) { return s.writeDXFFile(f, true); },
       [](Set& s, S f) { return s.readDXFFile(f, false); }, {unshared, {}, true}},
      // The writer reverses each triangle and the reader reverses it back.
      {"mqo", [](Set& s, S f) { return s.writeMQOFile(f); },
       [](Set& s, S f) { return s.readMQOFile(f, "obj1", true, true, true); },
       {withMaterials(mesh, {0, 1, 0, 1}), {kRed, kBlue}, true}},
      // Material 1: the faces 1 2 4 and 3 1 4, which use every vertex.
      {"mqo_one_material", [](Set& s, S f) { return s.writeMQOFile(f); },
       [](Set& s, S f) { return s.readMQOFile(f, "obj1", 1, true, true, true); },
       {{kTetraPositions, {{1, 2, 4}, {3, 1, 4}}, {1, 1}},
        {kRed, kBlue},
        true}},
  };
  walk(source, formats);
}

TEST(EntryPoints, EveryFormatWrittenByASolidReadsBack) {
  zv_Solid source;
  build(&source, kCubePositions, kCubeFaces, kCubeMaterials);
  // The builder numbers the vertices 1..8 in list order and makes loop k of
  // face k, its own half the one from the face's first corner: the writers
  // walk the faces as listed.
  const MeshView mesh{kCubePositions, kCubeFaces, {0, 1, 0, 1, 0, 1}};
  ASSERT_TRUE(sameFaces(viewOf(source).faces, kCubeFaces));
  // Shared corners, numbered by first use: 1 4 3 2 meets the old vertices 1,
  // 4, 3, 2, so new 2 is old 4 and new 4 is old 2; 5 to 8 stay.
  const MeshView shared{at(kCubePositions, {1, 4, 3, 2, 5, 6, 7, 8}),
                        {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 4, 6, 5},
                         {4, 3, 7, 6}, {3, 2, 8, 7}, {2, 1, 5, 8}},
                        {}};
  // Every corner its own vertex, face after face.
  const MeshView unshared{
      at(kCubePositions, {1, 4, 3, 2, 5, 6, 7, 8, 1, 2, 6, 5, 2, 3, 7, 6, 3, 4, 8, 7, 4, 1, 5, 8}),
      {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12},
       {13, 14, 15, 16}, {17, 18, 19, 20}, {21, 22, 23, 24}},
      {}};
  // The triangle flag cuts a quad a b c d into a b d and d b c.
  const MeshView vrmlTriangles{kCubePositions,
                               {{1, 4, 2}, {2, 4, 3}, {5, 6, 8}, {8, 6, 7},
                                {1, 2, 5}, {5, 2, 6}, {2, 3, 6}, {6, 3, 7},
                                {3, 4, 7}, {7, 4, 8}, {4, 1, 8}, {8, 1, 5}},
                               {}};
  // The MQO writer lists a quad a b c d as d c b a; the reader swaps the
  // first and third id, giving b c d a, and cuts it into b c d and b d a,
  // each with the quad's material.
  const MeshView mqo{kCubePositions,
                     {{4, 3, 2}, {4, 2, 1}, {6, 7, 8}, {6, 8, 5},
                      {2, 6, 5}, {2, 5, 1}, {3, 7, 6}, {3, 6, 2},
                      {4, 8, 7}, {4, 7, 3}, {1, 5, 8}, {1, 8, 4}},
                     {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1}};
  std::vector<zv_Vector> keys = kCubePositions;
  keys.insert(keys.end(), kCubePositions.begin(), kCubePositions.end());
  using S = const std::string&;
  const std::vector<Format<zv_Solid>> formats = {
      {"vrml", [](zv_Solid& s, S f) { return s.writeVRMLFile(f, &kRed, false); },
       [](zv_Solid& s, S f) { return s.readVRMLFile(f, true, true); },
       {withMaterials(mesh, {0, 0, 0, 0, 0, 0}), {vrmlMaterial(kRed)}, true}},
      {"vrml_triangles", [](zv_Solid& s, S f) { return s.writeVRMLFile(f, nullptr, true); },
       [](zv_Solid& s, S f) { return s.readVRMLFile(f, false, true); },
       {vrmlTriangles, {}, false}},
      {"vrml_animated",
       [&](zv_Solid& s, S f) { return s.writeVRMLFile(f, &kKeyTimes, &keys, nullptr, false); },
       [](zv_Solid& s, S f) { return s.readVRMLFile(f, false, true); }, {mesh, {}, false}},
      {"stl", [](zv_Solid& s, S f) { return s.writeSTLFile(f); },
       [](zv_Solid& s, S f) { return s.readSTLFile(f, true, 0.0); }, {shared, {}, false}},
      {"dxf", [](zv_Solid& s, S f) { return s.writeDXFFile(f, false); },
       [](zv_Solid& s, S f) { return s.readDXFFile(f, true); }, {shared, {}, false}},
      {"dxf_unshared", [](zv_Solid& s, S f) { return s.writeDXFFile(f, true); },
       [](zv_Solid& s, S f) { return s.readDXFFile(f, false); }, {unshared, {}, false}},
      {"mqo", [](zv_Solid& s, S f) { return s.writeMQOFile(f); },
       [](zv_Solid& s, S f) { return s.readMQOFile(f, "obj1", true, true, true); },
       {mqo, {kRed, kBlue}, true}},
      {"native_text", [](zv_Solid& s, S f) { return s.writeDataFile(f, 0); },
       [](zv_Solid& s, S f) { return s.readDataFile(f, true); }, {mesh, {}, true}},
      {"native_binary", [](zv_Solid& s, S f) { return s.writeDataFile(f, 1); },
       [](zv_Solid& s, S f) { return s.readDataFile(f, true); }, {mesh, {}, true}},
  };
  walk(source, formats);
}

}  // namespace
