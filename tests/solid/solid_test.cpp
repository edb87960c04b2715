#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "euler_test_util.h"
#include "report_capture.h"
#include "solid_test_util.h"
#include "math/zv_Curve.h"
#include "solid/zv_Line.h"

namespace {

struct StraightCurve : zv_Curve {
  zv_Vector getPos(double t) const override { return zv_Vector(t, 0, 0); }
  zv_Vector getDiff(double) const override { return zv_Vector(1, 0, 0); }
};

using Faces = std::vector<std::vector<int>>;

const std::vector<zv_Vector> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const Faces kTwoTriangles = {{1, 2, 3}, {1, 3, 4}};

zvtest::Counts counts(const zv_Solid& solid) {
  return zvtest::countElements(*solid.getDataBase());
}

TEST(Solid, ConstructionAndTheTwoBases) {
  zv_Solid solid;
  EXPECT_EQ(solid.getObjectType(), ZV_OBJ_SOLID);
  EXPECT_TRUE(solid.hasDataBase());
  EXPECT_TRUE(solid.isEmpty());
  EXPECT_FALSE(solid.getHistoryMode());
  EXPECT_FALSE(solid.getTesselateMode());
  EXPECT_NE(solid.getPaletteData(), nullptr);
  // The shape part lives at its own address; the casts find the solid again.
  zv_ParserData* sink = solid.getParserData();
  zv_Shape* shape = sink;
  EXPECT_EQ(zv_SolidBase::fromShape(shape), &solid);
  EXPECT_EQ(dynamic_cast<zv_Solid*>(shape), &solid);
  EXPECT_EQ(static_cast<zv_Solid*>(sink), &solid);
  zv_Shape other(ZV_OBJ_SHAPE);
  EXPECT_EQ(zv_SolidBase::fromShape(&other), nullptr);

  zv_Line line;
  EXPECT_EQ(line.getObjectType(), ZV_OBJ_LINE);
  EXPECT_EQ(zv_SolidBase::fromShape(static_cast<const zv_Shape*>(&line)), &line);
}

TEST(Solid, DeletedThroughItsDataSink) {
  // The whole chain goes, store and palette included (the sanitizer build
  // sees any leak).
  zv_ParserData* sink = (new zv_Solid)->getParserData();
  ASSERT_TRUE(sink->MakeMesh(&kSquare, &kTwoTriangles, nullptr, true));
  sink->setColorID(0);
  delete sink;
}

TEST(Solid, MakeMeshThroughTheDataSink) {
  zv_Solid solid;
  zv_ParserData* sink = &solid;
  solid.setHistoryMode(true);
  solid.makeVertex(zv_Vector(9, 9, 9));
  ASSERT_TRUE(sink->Init());
  EXPECT_TRUE(solid.isEmpty());
  EXPECT_TRUE(sink->MakeMesh(&kSquare, &kTwoTriangles, nullptr, false));
  EXPECT_EQ(counts(solid), (zvtest::Counts{4, 12, 6, 2, 2}));
  // The build records nothing and left no older records behind.
  EXPECT_FALSE(solid.undoHistory());
  EXPECT_TRUE(solid.isVertexCacheValid() && solid.isEdgeCacheValid() && solid.isLoopCacheValid());
  EXPECT_EQ(solid.getLoopCache().front(), solid.getLoop(1));

  // Without Init the face ids go on naming the old vertices 1..4 (the new
  // ones are 5..8); a refused mesh leaves the solid empty.
  const Faces bad = {{1, 2, 9}};
  zvtest::ReportCapture capture;
  EXPECT_FALSE(sink->MakeMesh(&kSquare, &bad, nullptr, true));
  EXPECT_NE(capture.text().find("No Exist Vertex Error."), std::string::npos);
  EXPECT_TRUE(solid.isEmpty());
  EXPECT_TRUE(solid.getLoopCache().empty());
  EXPECT_FALSE(sink->MakeMesh(nullptr, &bad, nullptr, true));
}

// A refused mesh says why: the face the build stopped at and what was wrong
// with it, as far as the face itself shows it.
TEST(Solid, MakeMeshSaysWhyItRefuses) {
  using Refusal = zv_ParserData::MeshRefusal;
  const std::vector<zv_Vector> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                         {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
  struct Case {
    const char* name;
    Faces faces;
    Refusal::Kind kind;
    long long face, value, other;
  };
  const Case cases[] = {
      {"third face on an edge", {{1, 2, 3}, {2, 1, 4}, {2, 1, 3}}, Refusal::kSurface, 2, 0, 0},
      {"vertex id beyond the positions", {{1, 2, 3}, {1, 3, 7}}, Refusal::kVertexID, 1, 7, 6},
      {"face without ids", {{1, 2, 3}, {}}, Refusal::kCorners, 1, 0, 0},
      // The faces all fit, but their boundary meets itself at vertex 1.
      {"bowtie vertex", {{1, 2, 3}, {1, 4, 5}}, Refusal::kSurface, -1, 0, 0},
      // A corner joined to itself leaves a second open half at a vertex of
      // the boundary: the face that joins it is to blame, before or after
      // the face it meets.
      {"face of one corner after a face at its vertex", {{1, 2, 3}, {1}}, Refusal::kSurface, 1,
       1, 0},
      {"face of one corner before a face at its vertex", {{2}, {1, 2, 3}}, Refusal::kSurface, 0,
       1, 0},
      {"face naming a vertex twice in a row", {{1, 2, 3}, {3, 3, 4}}, Refusal::kSurface, 1, 1, 0},
      // A face of one corner where no other face is closes by itself; the
      // bowtie is to blame, and no one face.
      {"bowtie beside a lone face of one corner", {{6}, {1, 2, 3}, {1, 4, 5}}, Refusal::kSurface,
       -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_Solid solid;
    zvtest::ReportCapture capture;
    ASSERT_TRUE(solid.Init());
    EXPECT_FALSE(solid.MakeMesh(&points, &c.faces, nullptr, true));
    const Refusal& why = solid.getMeshRefusal();
    EXPECT_EQ(why.kind, c.kind);
    EXPECT_EQ(why.face, c.face);
    EXPECT_EQ(why.value, c.value);
    EXPECT_EQ(why.other, c.other);
    ASSERT_TRUE(solid.MakeMesh(&kSquare, &kTwoTriangles, nullptr, true));
    EXPECT_EQ(solid.getMeshRefusal().kind, Refusal::kNone);
  }
  zv_Solid solid;
  EXPECT_FALSE(solid.MakeMesh(nullptr, &kTwoTriangles, nullptr, true));
  EXPECT_EQ(solid.getMeshRefusal().kind, Refusal::kNoMesh);
}

TEST(Solid, MaterialIDsGoToTheLoopsOnlyWithAPalette) {
  zv_Solid solid;
  const std::vector<int> ids = {3, 5};
  ASSERT_TRUE(solid.MakeMesh(&kSquare, &kTwoTriangles, &ids, true));
  EXPECT_EQ(solid.getLoop(1)->getElemMaterialID(), -1);
  EXPECT_EQ(solid.getLoop(2)->getElemMaterialID(), -1);

  solid.pushPalette(zv_Material());
  ASSERT_TRUE(solid.MakeMesh(&kSquare, &kTwoTriangles, &ids, true));
  EXPECT_FALSE(solid.isEmpty());
  solid.Init();
  const std::vector<int> more = {3, 5, 8};  // more ids than loops: the rest are dropped
  ASSERT_TRUE(solid.MakeMesh(&kSquare, &kTwoTriangles, &more, true));
  EXPECT_EQ(solid.getLoop(1)->getElemMaterialID(), 3);
  EXPECT_EQ(solid.getLoop(2)->getElemMaterialID(), 5);
}

TEST(Solid, BuiltLoopsTessellateOnDemandWhateverTheSwitch) {
  zv_Solid solid;
  solid.makeBlock(1, 1, 1);
  EXPECT_TRUE(solid.getLoop(1)->getTesselateMode());
  solid.setTesselateMode(false);
  solid.makeSphere(2, 1);
  EXPECT_TRUE(solid.getLoop(20)->getTesselateMode());
  EXPECT_FALSE(solid.getLoop(20)->isTesselatedFlag());
  EXPECT_TRUE(solid.getLoop(20)->isTesselated());
}

TEST(Solid, MakeIFSetFromFaceLists) {
  zv_Solid solid;
  Faces zeroBased = {{0, 1, 2}, {0, 2, 3}};
  std::vector<zv_Vector> vertices = kSquare;
  ASSERT_TRUE(solid.makeIFSet(&zeroBased, &vertices, 0));
  EXPECT_EQ(zeroBased, kTwoTriangles);  // shifted in place
  EXPECT_EQ(counts(solid), (zvtest::Counts{4, 10, 5, 2, 1}));
  EXPECT_FALSE(solid.makeIFSet(nullptr, &vertices, 0));

  solid.Init();
  const int ids[] = {10, 11, 12, 13};  // one quad counted from 10
  solid.makeIFSet(1, 4, ids, 4, kSquare.data(), 10);
  EXPECT_EQ(counts(solid), (zvtest::Counts{4, 8, 4, 1, 1}));
  EXPECT_EQ(zvtest::loopVertices(solid.getLoop(1)), (std::vector<int>{1, 2, 3, 4}));
  solid.makeIFSet(1, 4, nullptr, 4, kSquare.data(), 0);
  solid.makeIFSet(-1, 4, ids, 4, kSquare.data(), 0);
  EXPECT_EQ(counts(solid), (zvtest::Counts{4, 8, 4, 1, 1}));
  // No face: nothing is built, and the corner count takes no memory,
  // however large.
  solid.makeIFSet(0, INT_MAX, nullptr, 0, nullptr, 0);
  EXPECT_EQ(counts(solid), (zvtest::Counts{4, 8, 4, 1, 1}));
}

TEST(Solid, AllClearWithAndWithoutThePalette) {
  zv_Solid solid;
  solid.pushPalette(zv_Material());
  solid.setColorID(0);
  solid.setAttrII(1, 2);
  solid.setHistoryMode(true);
  solid.makePolygon(&kSquare, false, false);
  solid.setHistoryMark();

  solid.allClear(false);
  EXPECT_TRUE(solid.isEmpty());
  EXPECT_FALSE(solid.existAttrII(1));
  EXPECT_EQ(solid.getPaletteSize(), 1);
  EXPECT_TRUE(solid.getVertexCache().empty());
  EXPECT_FALSE(solid.undoHistory());  // the records named the cleared elements
  EXPECT_TRUE(solid.getHistoryMode());

  solid.allClear(true);
  EXPECT_EQ(solid.getPaletteSize(), 0);
  EXPECT_EQ(solid.getColorID(), -1);
}

TEST(Solid, CloneCompareAndCheck) {
  zv_Solid source;
  source.makeSphere(2, 1);
  source.separateEdge(source.getEdge(7));
  source.deleteVertex(source.makeVertex(zv_Vector()));  // leaves a free vertex id
  zv_Solid target;
  target.makeBlock(1, 1, 1);
  // Things a copy does not carry, left on slots the copy will reuse.
  target.getEdge(1)->setWidth(3);
  StraightCurve curve;
  target.getEdge(2)->setCurve(&curve);
  target.getLoop(1)->setDrawSkip(1);
  target.getVertex(1)->setSize(4);
  ASSERT_TRUE(target.getLoop(2)->isTesselated());
  target.getLoop(3)->setTesselateMode(false);
  target.setHistoryMode(true);
  target.moveVertexPos(0, zv_Vector(), 0);

  target.cloneShape(&source);
  EXPECT_TRUE(target.compareShape(&source));
  EXPECT_TRUE(source.compareShape(&target));
  EXPECT_TRUE(target.checkDB());
  EXPECT_EQ(target.getEdge(1)->getWidth(), -1);
  EXPECT_EQ(target.getEdge(2)->getCurve(), nullptr);
  EXPECT_EQ(target.getLoop(1)->getDrawSkip(), 0);
  EXPECT_EQ(target.getVertex(1)->getSize(), -1);
  EXPECT_TRUE(target.getLoop(2)->getTesselateVertex().empty());
  EXPECT_TRUE(target.getLoop(3)->getTesselateMode());
  EXPECT_TRUE(target.getVertexCache().empty());
  EXPECT_FALSE(target.undoHistory());
  // The ids are the source's, free ones included.
  EXPECT_EQ(target.makeVertex(zv_Vector())->getID(), source.makeVertex(zv_Vector())->getID());

  target.cloneShape(nullptr);
  target.cloneShape(&target);
  EXPECT_TRUE(target.compareShape(&source));
  EXPECT_FALSE(target.compareShape(nullptr));
  target.moveVertexPos(0, zv_Vector(5, 5, 5), 0);
  EXPECT_FALSE(target.compareShape(&source));
}

// Writes into a missing folder fail and change nothing; reads of a missing
// file fail, and the SMF and STL reads leave the solid empty.
TEST(Solid, FileOperationsOnMissingFilesFail) {
  zv_Solid solid;
  solid.makeBlock(1, 1, 1);
  zv_ParserData* sink = &solid;
  EXPECT_FALSE(sink->writeVRMLFile("no_such_folder/a.wrl", nullptr, nullptr, nullptr, true));
  EXPECT_FALSE(sink->writeVRMLFile("no_such_folder/a.wrl", nullptr, true));
  EXPECT_FALSE(sink->writeSTLFile("no_such_folder/a.stl"));
  EXPECT_FALSE(sink->writeDXFFile("no_such_folder/a.dxf", true));
  EXPECT_FALSE(solid.writeMQOFile("no_such_folder/a.mqo"));
  EXPECT_EQ(solid.getVertexNum(), 8);
  EXPECT_FALSE(sink->readVRMLFile("no_such_folder/a.wrl", true, true));
  EXPECT_FALSE(sink->readHRCFile("no_such_folder/a.hrc"));
  EXPECT_FALSE(sink->readRDSFile("no_such_folder/a.rds", true));
  EXPECT_FALSE(sink->readDXFFile("no_such_folder/a.dxf", true));
  EXPECT_FALSE(sink->readMQOFile("no_such_folder/a.mqo", "obj", true, false, false));
  EXPECT_EQ(solid.getVertexNum(), 8);
  EXPECT_FALSE(sink->readSMFFile("no_such_folder/a.smf"));
  EXPECT_EQ(solid.getVertexNum(), 0);
  solid.makeBlock(1, 1, 1);
  EXPECT_FALSE(sink->readSTLFile("no_such_folder/a.stl", true, 0));
  EXPECT_EQ(solid.getVertexNum(), 0);
}

TEST(LineSet, LinesFromPositions) {
  const std::vector<zv_Vector> five = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 2, 0}, {7, 7, 7}};
  zv_Line line(&five);
  EXPECT_EQ(counts(line), (zvtest::Counts{4, 4, 2, 0, 2}));
  const zv_Vector pair[2] = {{1, 1, 1}, {2, 2, 2}};
  zv_Edge* edge = line.pushLine(pair);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->getLeftHalf()->getVertex(), line.getVertex(5));
  EXPECT_EQ(line.pushLine(zv_Vector(), zv_Vector(0, 0, 1))->getID(), 4);

  EXPECT_TRUE(line.setVertex(2, 1, zv_Vector(3, 3, 3)));
  EXPECT_EQ(line.getVertex(6)->getPosition(), zv_Vector(3, 3, 3));
  EXPECT_FALSE(line.setVertex(4, 0, zv_Vector()));
  EXPECT_TRUE(line.changeLine(0, zv_Vector(1, 0, 0), zv_Vector(2, 0, 0)));
  EXPECT_EQ(line.getVertex(2)->getPosition(), zv_Vector(2, 0, 0));

  line.setLine(pair);
  EXPECT_EQ(counts(line), (zvtest::Counts{2, 2, 1, 0, 1}));
  line.setLines(&five);
  EXPECT_EQ(line.getEdgeNum(), 2);
  line.setLines(nullptr);
  EXPECT_EQ(line.getEdgeNum(), 2);
}

TEST(LineSet, SetVertexOfTheFirstLine) {
  zv_Line line;
  EXPECT_TRUE(line.isEmpty());
  // An end other than 0 or 1 is refused before anything is added.
  EXPECT_FALSE(line.setVertex(2, zv_Vector(1, 1, 1)));
  EXPECT_FALSE(line.setVertex(0, 2, zv_Vector(1, 1, 1)));
  EXPECT_TRUE(line.isEmpty());
  EXPECT_TRUE(line.setVertex(1, zv_Vector(1, 2, 3)));
  EXPECT_EQ(counts(line), (zvtest::Counts{2, 2, 1, 0, 1}));
  EXPECT_EQ(line.getVertex(1)->getPosition(), zv_Vector(0, 0, 0));
  EXPECT_EQ(line.getVertex(2)->getPosition(), zv_Vector(1, 2, 3));
  EXPECT_TRUE(line.setVertex(0, zv_Vector(4, 4, 4)));
  EXPECT_EQ(line.getVertex(1)->getPosition(), zv_Vector(4, 4, 4));
  EXPECT_EQ(line.getEdgeNum(), 1);

  // Moves are edits: recorded and undone like any other.
  line.setHistoryMode(true);
  line.setVertex(0, 1, zv_Vector(9, 9, 9));
  line.setHistoryMark();
  EXPECT_TRUE(line.undoHistory());
  EXPECT_EQ(line.getVertex(2)->getPosition(), zv_Vector(1, 2, 3));
}

}  // namespace
