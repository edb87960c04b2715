// Every new loop tessellates on demand, whoever makes it; the solid-wide
// switch only acts when it is set.
#include <gtest/gtest.h>

#include <vector>

#include "report_capture.h"
#include "solid/zv_Solid.h"

using zvtest::fullReport;
using zvtest::ReportCapture;

namespace {

using Faces = std::vector<std::vector<int>>;

// Concave: drawn as one polygon it would be filled wrongly.
const std::vector<zv_Vector> kLShape = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0},
                                        {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
// Crosses itself: no ear at some stage.
const std::vector<zv_Vector> kTwisted = {{0, 0, 0}, {3, 0, 0},  {3, 1, 0},
                                         {1, 1, 0}, {1, -1, 0}, {0, -1, 0}};
const Faces kHexagon = {{1, 2, 3, 4, 5, 6}};

std::vector<zv_Loop*> liveLoops(const zv_Solid& solid) {
  std::vector<zv_Loop*> loops;
  for (zv_Loop* loop : solid.getDataBase()->getLoopSlots()) {
    if (loop->getID() != -1) loops.push_back(loop);
  }
  return loops;
}

zv_Half* halfFrom(const zv_Loop* loop, int vertexID) {
  zv_Half* half = loop->getOneHalf();
  do {
    if (half->getVertex()->getID() == vertexID) return half;
    half = half->getNext();
  } while (half != loop->getOneHalf());
  return nullptr;
}

size_t triangleCount(zv_Loop* loop) { return loop->getTesselateIndex().size() / 3; }

// The L-shape cut from its corner (0, 0) to its inner corner (1, 1) gives two
// quads of two triangles each.
void expectCutInTwo(zv_Solid& solid) {
  const std::vector<zv_Loop*> loops = liveLoops(solid);
  ASSERT_EQ(loops.size(), 2u);
  for (zv_Loop* loop : loops) {
    EXPECT_TRUE(loop->getTesselateMode());
    ASSERT_TRUE(loop->isTesselated()) << "loop " << loop->getID();
    EXPECT_EQ(triangleCount(loop), 2u);
  }
}

void expectWholeL(zv_Solid& solid) {
  const std::vector<zv_Loop*> loops = liveLoops(solid);
  ASSERT_EQ(loops.size(), 1u);
  ASSERT_TRUE(loops[0]->isTesselated());
  EXPECT_EQ(triangleCount(loops[0]), 4u);
}

TEST(TessellationDefault, FaceListsTessellateWithoutTheSwitch) {
  for (bool solidFlag : {false, true}) {
    zv_Solid solid;
    ASSERT_TRUE(solid.MakeMesh(&kLShape, &kHexagon, nullptr, solidFlag));
    EXPECT_FALSE(solid.getTesselateMode());
    zv_Loop* loop = solid.getLoop(1);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->getTesselateMode());
    EXPECT_FALSE(loop->isTesselatedFlag());  // on demand, not at once
    ASSERT_TRUE(loop->isTesselated()) << "solid flag " << solidFlag;
    EXPECT_EQ(triangleCount(loop), 4u);
  }
}

TEST(TessellationDefault, PolygonsPrimitivesAndClonesTessellate) {
  zv_Solid polygon;
  ASSERT_NE(polygon.makePolygon(&kLShape, false, true), nullptr);
  for (zv_Loop* loop : liveLoops(polygon)) {
    ASSERT_TRUE(loop->isTesselated()) << "loop " << loop->getID();
    EXPECT_EQ(triangleCount(loop), 4u);
  }

  zv_Solid block;
  block.makeBlock(1, 2, 3);
  ASSERT_EQ(liveLoops(block).size(), 6u);
  for (zv_Loop* loop : liveLoops(block)) EXPECT_TRUE(loop->isTesselated());

  zv_Solid source;
  ASSERT_TRUE(source.MakeMesh(&kLShape, &kHexagon, nullptr, false));
  source.setTesselateMode(false);
  zv_Solid copy;
  copy.cloneShape(&source);
  expectWholeL(copy);
}

TEST(TessellationDefault, LoopsOfEditsAndTheirUndoTessellate) {
  zv_Solid solid;
  ASSERT_TRUE(solid.MakeMesh(&kLShape, &kHexagon, nullptr, false));
  solid.setHistoryMode(true);
  zv_Loop* loop = solid.getLoop(1);
  // The cut runs from the end of the half into vertex 1 to the start of the
  // half from vertex 4.
  zv_Half* intoCorner = halfFrom(loop, 6);
  zv_Half* fromInner = halfFrom(loop, 4);
  ASSERT_NE(solid.separateLoop(intoCorner, fromInner), nullptr);
  solid.setHistoryMark();
  expectCutInTwo(solid);

  ASSERT_TRUE(solid.undoHistory());
  expectWholeL(solid);
  ASSERT_TRUE(solid.redoHistory());
  expectCutInTwo(solid);
}

TEST(TessellationDefault, TheSwitchDisablesAndEnablesEveryLoop) {
  zv_Solid solid;
  solid.makeBlock(1, 1, 1);
  solid.setTesselateMode(false);
  for (zv_Loop* loop : liveLoops(solid)) {
    EXPECT_FALSE(loop->getTesselateMode());
    EXPECT_FALSE(loop->isTesselated());
  }
  solid.setTesselateMode(true);
  for (zv_Loop* loop : liveLoops(solid)) {
    EXPECT_TRUE(loop->getTesselateMode());
    EXPECT_TRUE(loop->isTesselatedFlag());  // tessellated at once
    EXPECT_TRUE(loop->isTesselated());
  }
}

TEST(TessellationDefault, AFailedLoopStaysDisabledUntilTheSwitch) {
  zv_Solid solid;
  ASSERT_TRUE(solid.MakeMesh(&kTwisted, &kHexagon, nullptr, false));
  zv_Loop* loop = solid.getLoop(1);
  {
    ReportCapture reports;
    EXPECT_FALSE(loop->isTesselated());
    EXPECT_EQ(reports.text(), fullReport("zv_Loop", "MakeTesselateData", 1, "Tesselate Error"));
  }
  EXPECT_FALSE(loop->getTesselateMode());
  // Untwisted into an L it would tessellate, but stays disabled...
  ASSERT_TRUE(solid.moveVertex(solid.getVertex(5), zv_Vector(1, 2, 0)));
  ASSERT_TRUE(solid.moveVertex(solid.getVertex(6), zv_Vector(0, 2, 0)));
  EXPECT_FALSE(loop->isTesselated());
  // ...until the switch enables it again.
  solid.setTesselateMode(true);
  ASSERT_TRUE(loop->isTesselated());
  EXPECT_EQ(triangleCount(loop), 4u);
}

}  // namespace
