#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

#include "shape_test_util.h"
#include "shape/zv_IndexFaceSet.h"
#include "shape/zv_ParserData.h"

using zvtest::Faces;

namespace {

const std::vector<zv_Vector> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// A face set holding the square as two triangles, the mesh the refusals
// below must leave in place.
void buildSquare(zv_IndexFaceSet& s) {
  const Faces faces = {{1, 2, 3}, {1, 3, 4}};
  ASSERT_TRUE(s.MakeMesh(&kSquare, &faces, nullptr, true));
}

void expectSquare(const zv_IndexFaceSet& s) {
  EXPECT_EQ(s.getPosSize(), 4);
  EXPECT_EQ(s.getFaceSize(), 2);
  EXPECT_EQ(s.getFaceType(), ZV_FACE_TRIANGLE);
  EXPECT_EQ(s.getFaceData(1), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(s.getEdgeList().size(), 10u);
}

}  // namespace

TEST(ParserData, FaceSetIsADataSinkShape) {
  std::unique_ptr<zv_ParserData> sink(new zv_IndexFaceSet);
  EXPECT_EQ(sink->getObjectType(), ZV_OBJ_INDEXFACESET);
  EXPECT_NE(sink->getPaletteData(), nullptr);
  EXPECT_TRUE(sink->Init());
  const Faces faces = {{1, 2, 3, 4}};
  EXPECT_TRUE(sink->MakeMesh(&kSquare, &faces, nullptr, false));
  // Destroyed through the interface pointer: the sanitizer build checks
  // that the whole face set goes.
}

// Reads of a missing file and writes into a missing folder fail and leave
// the set as it was.
TEST(ParserData, FileOperationsOnMissingFilesFailAndKeepTheSet) {
  zv_IndexFaceSet s;
  buildSquare(s);
  zv_ParserData& sink = s;
  EXPECT_FALSE(sink.readSMFFile("no_such_folder/a.smf"));
  EXPECT_FALSE(sink.readVRMLFile("no_such_folder/a.wrl", true, true));
  EXPECT_FALSE(sink.readSTLFile("no_such_folder/a.stl", true, 0.0));
  EXPECT_FALSE(sink.readHRCFile("no_such_folder/a.hrc"));
  EXPECT_FALSE(sink.readRDSFile("no_such_folder/a.rds", true));
  EXPECT_FALSE(sink.readDXFFile("no_such_folder/a.dxf", true));
  EXPECT_FALSE(sink.readMQOFile("no_such_folder/a.mqo", "obj1", true, false, false));
  const std::vector<double> times = {0.0};
  EXPECT_FALSE(sink.writeVRMLFile("no_such_folder/a.wrl", &times, &kSquare, nullptr, true));
  EXPECT_FALSE(sink.writeVRMLFile("no_such_folder/a.wrl", nullptr, true));
  EXPECT_FALSE(sink.writeSTLFile("no_such_folder/a.stl"));
  EXPECT_FALSE(sink.writeDXFFile("no_such_folder/a.dxf", true));
  EXPECT_FALSE(s.writeMQOFile("no_such_folder/a.mqo"));
  expectSquare(s);
}

// Every refused mesh leaves the previous one exactly as it was, and the
// refusal says why: which fault, at which face, with which counts.
TEST(ParserData, MakeMeshRefusalsKeepThePreviousMesh) {
  using Refusal = zv_ParserData::MeshRefusal;
  const std::vector<zv_Vector> two = {{0, 0, 0}, {1, 0, 0}};
  const Faces mixed = {{1, 2, 3}, {1, 2, 3, 4}};
  const Faces pentagon = {{1, 2, 3, 4, 1}};
  const Faces pair = {{1, 2}};
  const Faces idZero = {{0, 1, 2}};
  const Faces idPastEnd = {{1, 2, 5}};
  const Faces idNegative = {{1, -1, 2}};
  const Faces quadPastEnd = {{1, 2, 3, 4}, {1, 2, 3, 9}};
  const Faces triangle = {{1, 2, 3}};
  const Faces quadThenTriangle = {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3}};
  const std::vector<zv_Vector> huge = {{0, 0, 0}, {1, 0, 0}, {0, -1e39, 0}};
  const std::vector<zv_Vector> notNumber = {{0, 0, 0}, {0, 0, std::nan("")}, {0, 1, 0}};
  // Halfway between the largest float and the next power of two: it rounds
  // to an infinity.
  const std::vector<zv_Vector> roundsBeyond = {{0, 0, 0}, {0, 0x1.ffffffp+127, 0}, {0, 1, 0}};
  struct Case {
    const char* name;
    const std::vector<zv_Vector>* vertices;
    const Faces* faces;
    Refusal::Kind kind;
    long long face, value, other;
  };
  const Case cases[] = {
      {"null vertices", nullptr, &triangle, Refusal::kNoMesh, -1, 0, 0},
      {"null faces", &kSquare, nullptr, Refusal::kNoMesh, -1, 0, 0},
      {"triangles and quads", &kSquare, &mixed, Refusal::kMixedCorners, 1, 4, 3},
      {"quads and a triangle", &kSquare, &quadThenTriangle, Refusal::kMixedCorners, 2, 3, 4},
      {"five corners", &kSquare, &pentagon, Refusal::kCorners, 0, 5, 0},
      {"two corners", &kSquare, &pair, Refusal::kCorners, 0, 2, 0},
      {"two vertices", &two, &triangle, Refusal::kFewVertices, -1, 2, 0},
      {"id 0", &kSquare, &idZero, Refusal::kVertexID, 0, 0, 4},
      {"id past the vertices", &kSquare, &idPastEnd, Refusal::kVertexID, 0, 5, 4},
      {"negative id", &kSquare, &idNegative, Refusal::kVertexID, 0, -1, 4},
      {"bad id in a later face", &kSquare, &quadPastEnd, Refusal::kVertexID, 1, 9, 4},
      {"position beyond float range", &huge, &triangle, Refusal::kPosition, -1, 3, 0},
      {"position not a number", &notNumber, &triangle, Refusal::kPosition, -1, 2, 0},
      {"position that rounds beyond float range", &roundsBeyond, &triangle, Refusal::kPosition,
       -1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_IndexFaceSet s;
    buildSquare(s);
    s.updateVertexNormals();
    const zv_Vector normal = s.getVertexNormal(0);
    EXPECT_EQ(s.getMeshRefusal().kind, Refusal::kNone);
    EXPECT_FALSE(s.MakeMesh(c.vertices, c.faces, nullptr, true));
    expectSquare(s);
    EXPECT_TRUE(zvtest::near(s.getVertexNormal(0), normal));
    const Refusal& why = s.getMeshRefusal();
    EXPECT_EQ(why.kind, c.kind);
    EXPECT_EQ(why.face, c.face);
    EXPECT_EQ(why.value, c.value);
    EXPECT_EQ(why.other, c.other);
    // A mesh taken clears the refusal.
    buildSquare(s);
    EXPECT_EQ(s.getMeshRefusal().kind, Refusal::kNone);
  }
}

// The range test is the rounding the set keeps: a coordinate beyond the
// largest float that still rounds to it is taken, as that float.
TEST(ParserData, PositionsThatRoundToTheLargestFloatAreTaken) {
  const double largestRounded = std::nextafter(0x1.ffffffp+127, 0.0);
  const std::vector<zv_Vector> positions = {
      {3.4028235e38, 0, 0}, {0, -3.4028235e38, 0}, {0, 0, largestRounded}};
  const Faces triangle = {{1, 2, 3}};
  zv_IndexFaceSet s;
  ASSERT_TRUE(s.MakeMesh(&positions, &triangle, nullptr, false));
  EXPECT_EQ(s.getPosVec(0).x, FLT_MAX);
  EXPECT_EQ(s.getPosVec(1).y, -FLT_MAX);
  EXPECT_EQ(s.getPosVec(2).z, FLT_MAX);
}

TEST(ParserData, EmptyFaceListSucceedsWithoutChange) {
  zv_IndexFaceSet s;
  buildSquare(s);
  const Faces none;
  EXPECT_TRUE(s.MakeMesh(&kSquare, &none, nullptr, true));
  expectSquare(s);
}

TEST(ParserData, MakeMeshBuildsArraysAndNormals) {
  zv_IndexFaceSet s;
  const Faces faces = {{1, 2, 3, 4}};
  ASSERT_TRUE(s.MakeMesh(&kSquare, &faces, nullptr, false));
  EXPECT_EQ(s.getFaceType(), ZV_FACE_QUAD);
  EXPECT_EQ(s.getFaceIndices(), (std::vector<std::uint32_t>{0, 1, 2, 3}));
  EXPECT_TRUE(zvtest::near(s.getPosVec(2), zv_Vector(1, 1, 0)));
  // Normals are computed at once, not at the first update.
  EXPECT_FALSE(s.isNormalsDirty());
  EXPECT_TRUE(zvtest::near(s.getFaceNormal(0), zv_Vector(0, 0, 1)));
  for (int v = 0; v < 4; ++v) EXPECT_TRUE(zvtest::near(s.getVertexNormal(v), zv_Vector(0, 0, 1)));
  EXPECT_FALSE(s.isFaceMaterialIDUsed());
  EXPECT_EQ(s.getFaceMaterialID(0), -1);
}

TEST(ParserData, MaterialIDsOnlyWithOnePerFace) {
  const Faces faces = {{1, 2, 3}, {1, 3, 4}};
  struct Case {
    std::vector<int> ids;
    bool used;
    int first, second;
  };
  const Case cases[] = {
      {{4, 7}, true, 4, 7},
      {{4}, false, -1, -1},
      {{4, 7, 9}, false, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ids.size());
    zv_IndexFaceSet s;
    ASSERT_TRUE(s.MakeMesh(&kSquare, &faces, &c.ids, true));
    EXPECT_EQ(s.isFaceMaterialIDUsed(), c.used);
    EXPECT_EQ(s.getFaceMaterialID(0), c.first);
    EXPECT_EQ(s.getFaceMaterialID(1), c.second);
  }
}

// A rebuild replaces the arrays but leaves the rest positions and the clone
// links alone.
TEST(ParserData, RebuildKeepsCloneLinks) {
  zv_IndexFaceSet source, clone;
  buildSquare(source);
  clone.cloneShape(&source);
  const Faces quad = {{1, 2, 3, 4}};
  ASSERT_TRUE(clone.MakeMesh(&kSquare, &quad, nullptr, true));
  EXPECT_TRUE(clone.isClone());
  EXPECT_EQ(clone.getCloneSource(), &source);
  EXPECT_EQ(clone.getFaceType(), ZV_FACE_QUAD);
}
