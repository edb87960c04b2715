// The .x skin animation: key tracks, frames, skin weights and the face set's
// animation hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "format_test_util.h"
#include "format/zv_D3DXAnimation.h"
#include "format/zv_D3DXFrame.h"
#include "shape/zv_IndexFaceSet.h"

namespace {

using zvtest::dataPath;
using zvtest::viewOf;

// Works on a copy because the multiplication changes the vector in place. The matrix's translation
// is included, so applying it to the zero vector reads out the translation alone.
zv_Vector apply(const zv_GeneralMatrix& m, const zv_Vector& p) {
  zv_Vector v = p;
  v *= m;
  return v;
}

::testing::AssertionResult near(const zv_Vector& got, const zv_Vector& want) {
  return zvtest::samePositions({got}, {want}, 1e-9);
}

TEST(SkinTracks, FindKey) {
  // Uneven spacing shows that the ratio is a fraction of the current span, not of a fixed step: t
  // = 200 lies between keys 100 and 300, so the index is 1 and the ratio (200 - 100) / (300 - 100)
  // = 0.5. Times before the first key clamp to index 0 and times from the last key on clamp to
  // index 2, both with ratio 0.
  const std::vector<double> times = {0, 100, 300};
  struct Case {
    double t;
    int index;
    double ratio;
  };
  const std::vector<Case> cases = {
      {-5, 0, 0}, {0, 0, 0}, {50, 0, 0.5}, {100, 1, 0}, {200, 1, 0.5}, {300, 2, 0}, {1000, 2, 0},
  };
  for (const Case& c : cases) {
    // Both start at a value that no case expects, so an output left unwritten fails the check.
    int index = -7;
    double ratio = -7;
    zv_D3DXFrameAnimation::findKey(c.t, times, &index, &ratio);
    EXPECT_EQ(index, c.index) << c.t;
    EXPECT_NEAR(ratio, c.ratio, 1e-12) << c.t;
  }
  // With no keys there is no valid index, so -1 is reported and callers must check for it before
  // indexing. The starting values differ from the expected ones to prove that both outputs are
  // written.
  int index = 0;
  double ratio = 1;
  zv_D3DXFrameAnimation::findKey(5, {}, &index, &ratio);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(ratio, 0.0);
}

// Keys at 0 and 100: no turn and a quarter turn about z, no scaling, from
// the origin to (10, 20, 0).
zv_D3DXFrameAnimation quarterTurn() {
  zv_D3DXFrameAnimation a;
  // The counts come first because setting a key does not enlarge a track: a write beyond the
  // current count is dropped.
  a.setRotationKeyNum(2);
  a.setScaleKeyNum(2);
  a.setPositionKeyNum(2);
  // A quaternion holds the cosine and sine of half the angle. For a 90 degree turn both are those
  // of 45 degrees, sqrt(0.5), placed in w and z.
  const double h = std::sqrt(0.5);
  for (int i = 0; i < 2; ++i) {
    a.setRotationKeyTime(i, 100.0 * i);
    a.setScaleKeyTime(i, 100.0 * i);
    a.setPositionKeyTime(i, 100.0 * i);
    a.setScaleKey(i, zv_Vector(1, 1, 1));
  }
  a.setRotationKey(0, zv_Quaternion(1, 0, 0, 0));
  a.setRotationKey(1, zv_Quaternion(h, 0, 0, h));
  // Position key 0 is left unset and counts on a new key being the zero vector.
  a.setPositionKey(1, zv_Vector(10, 20, 0));
  return a;
}

TEST(SkinTracks, InterpolationHalfwayAndClamping) {
  zv_D3DXFrameAnimation a = quarterTurn();
  EXPECT_DOUBLE_EQ(a.getStartTime(), 0.0);
  const double h = std::sqrt(0.5);
  struct Case {
    double t;
    zv_Vector unitX;  // where (1, 0, 0) goes
  };
  // At t = 50 the turn is 45 degrees, which takes (1, 0, 0) to (h, h, 0), and the move adds (5,
  // 10, 0). At t = 100 the point turns to (0, 1, 0) and then moves by (10, 20, 0), giving (10, 21,
  // 0).
  const std::vector<Case> cases = {
      {0, {1, 0, 0}},
      {50, {5 + h, 10 + h, 0}},  // half of the turn (slerp), half of the way
      {100, {10, 21, 0}},
      {1000, {10, 21, 0}},
  };
  for (const Case& c : cases) {
    // calcMatrix stores its result in the object, so it must run before getMatrix for each new
    // time.
    a.calcMatrix(c.t);
    EXPECT_TRUE(near(apply(a.getMatrix(), zv_Vector(1, 0, 0)), c.unitX)) << c.t;
  }
  // Scale is applied before the turn.
  a.setScaleKey(0, zv_Vector(2, 2, 2));
  // Both keys get the same scale, so it is 2 at every time. The point goes to (2, 0, 0), turns to
  // (0, 2, 0) and moves to (10, 22, 0); the translation itself is not scaled, which would give y =
  // 42.
  a.setScaleKey(1, zv_Vector(2, 2, 2));
  a.calcMatrix(100);
  EXPECT_TRUE(near(apply(a.getMatrix(), zv_Vector(1, 0, 0)), zv_Vector(10, 22, 0)));
}

TEST(SkinTracks, StartTimeNeedsAllThreeTracksTogether) {
  zv_D3DXFrameAnimation a = quarterTurn();
  // A single empty track is enough to leave the animation without a start time, reported as -1.
  a.setScaleKeyNum(0);
  EXPECT_EQ(a.getStartTime(), -1.0);
  a = quarterTurn();
  // All tracks have keys again, but position now starts at 5 while rotation and scale start at 0.
  a.setPositionKeyTime(0, 5);
  EXPECT_EQ(a.getStartTime(), -1.0);

  // Such an animation never plays: its frame stays in the static pose.
  zv_D3DXFrame frame;
  zv_GeneralMatrix local;
  local.makeTrans(1, 2, 3);
  frame.setLocalMatrix(local);
  // The frame receives the address of a local object, so it must not delete it. The animation is
  // declared first and therefore outlives the frame.
  frame.setAnimation(&a);
  frame.setTime(50);
  EXPECT_TRUE(near(apply(frame.getFinalMatrix(), zv_Vector()), zv_Vector(1, 2, 3)));
}

TEST(SkinTracks, AccessorsOutsideTheTracks) {
  zv_D3DXFrameAnimation a;
  a.setRotationKeyNum(1);
  a.setRotationKeyTime(3, 9);
  // A negative count is ignored and the track keeps its one key.
  a.setRotationKeyNum(-2);
  EXPECT_EQ(a.getRotationKeyNum(), 1);
  EXPECT_EQ(a.getRotationKeyTime(1), -1.0);
  // The fallback is the all-zero quaternion, which is not a rotation, unlike the identity with w =
  // 1.
  EXPECT_EQ(a.getRotationKey(-1), zv_Quaternion(0, 0, 0, 0));
  EXPECT_TRUE(a.getPositionKey(0).isZero());
  zv_D3DXSkinData skin;
  skin.setSize(-3);
  EXPECT_EQ(skin.getSize(), 0);
  skin.setSize(2);
  // Index 2 is one past the end of a skin of size 2, so the write is dropped and the read below
  // returns -1.
  skin.setIndex(2, 5);
  EXPECT_EQ(skin.getIndex(2), -1);
  EXPECT_EQ(skin.getWeight(-1), -1.0);
}

TEST(SkinFile, KeysPlayOnTheFaceSet) {
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readD3DXFile(dataPath("skin_keys.x"), "", false));
  zv_D3DXAnimation* animation = set.getAnimation();
  ASSERT_NE(animation, nullptr);
  ASSERT_EQ(animation->getFrameAnimations().size(), 1u);
  const zv_D3DXFrameAnimation* keys = animation->getFrameAnimations()[0].get();
  EXPECT_EQ(keys->getName(), "Bone");
  // The file's (1, 0, 0, 0) is stored with w negated.
  EXPECT_EQ(keys->getRotationKey(0), zv_Quaternion(-1, 0, 0, 0));
  EXPECT_EQ(keys->getPositionKeyNum(), 2);
  EXPECT_DOUBLE_EQ(keys->getPositionKeyTime(1), 100.0);

  // Vertex 3 has only a weight of 1e-9: no influence, so the origin.
  struct Case {
    double t;
    double dx;
  };
  // A time of -1 gives the same pose as time 0, and 1000 holds the last key. The three weighted
  // vertices follow the bone along x, 10 units over 100 time units.
  for (const Case& c : std::vector<Case>{{-1.0, 0}, {0, 0}, {50, 5}, {100, 10}, {1000, 10}}) {
    set.setAnimationTime(c.t);
    EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions,
                                      {{c.dx, 0, 0}, {1 + c.dx, 0, 0}, {c.dx, 1, 0}, {0, 0, 0}}))
        << c.t;
  }
  // Later calls deform the rest pose, not the deformed positions.
  EXPECT_TRUE(zvtest::samePositions({set.getRestPositions()[1]}, {{1, 0, 0}}));
}

TEST(SkinFile, OnlyTheFirstSkinWeightsOfAFrameBind) {
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readD3DXFile(dataPath("skin_keys.x"), "", false));
  const zv_D3DXAnimation* animation = set.getAnimation();
  ASSERT_EQ(animation->getSkinData().size(), 2u);
  ASSERT_EQ(animation->getFrames().size(), 1u);
  // The animation owns the skin data and the frame merely points to it, so the skin data must live
  // as long as the frame uses it.
  EXPECT_EQ(animation->getFrames()[0]->getSkinData(), animation->getSkinData()[0].get());
  const auto& maps = animation->getSkinMaps();
  ASSERT_EQ(maps.size(), 4u);
  for (size_t v = 0; v < 3; ++v) {
    // One influence of weight 1 per vertex shows that the second skin's weights were not added.
    ASSERT_EQ(maps[v].size(), 1u) << v;
    EXPECT_EQ(maps[v][0].getWeight(), 1.0) << v;
  }
  EXPECT_TRUE(maps[3].empty());
}

TEST(SkinFile, WeightsBindToTheFirstFrameOfTheirName) {
  // Two frames named Bone: the weights move the mesh once, not twice.
  const std::string text =
      "xof 0303txt 0032\nFrame Bone {\n}\nFrame Bone {\n Mesh {\n  3;\n  0;0;0;,\n"
      "  1;0;0;,\n  0;1;0;;\n  1;\n  3;0,1,2;;\n  SkinWeights {\n   \"Bone\";\n   3;\n"
      "   0,1,2;\n   1.0,1.0,1.0;\n   1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;\n  }\n }\n}\n"
      "AnimationSet S {\n}\n";
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readD3DXFile(zvtest::writeTemp("twice.x", text), "", false));
  const zv_D3DXAnimation* animation = set.getAnimation();
  ASSERT_EQ(animation->getFrames().size(), 2u);
  // The weights sit inside the second frame's mesh, yet they bind to the first frame: the lookup
  // goes by name, not by nesting.
  EXPECT_NE(animation->getFrames()[0]->getSkinData(), nullptr);
  EXPECT_EQ(animation->getFrames()[1]->getSkinData(), nullptr);
  EXPECT_EQ(animation->getSkinMaps()[1].size(), 1u);
  EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
}

TEST(SkinFile, DefaultSkinBindsEveryVertexToTheFrame) {
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readD3DXFile(dataPath("xfile_rigid.x"), "", false));
  const zv_D3DXAnimation* animation = set.getAnimation();
  ASSERT_EQ(animation->getFrames().size(), 1u);
  const zv_D3DXSkinData* skin = animation->getFrames()[0]->getSkinData();
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->getName(), "Root");
  EXPECT_EQ(skin->getSize(), 3);
  // The skin lists each vertex once under its own index with full weight, so the mesh moves
  // rigidly with the frame.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(skin->getIndex(i), i);
    EXPECT_EQ(skin->getWeight(i), 1.0);
  }
}

TEST(SkinFile, LowerCaseFrameGetsNoFrame) {
  const std::string text =
      "xof 0303txt 0032\nframe Low {\n Mesh {\n  3;\n  0;0;0;,\n  1;0;0;,\n  0;1;0;;\n"
      "  1;\n  3;0,1,2;;\n }\n}\n";
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readD3DXFile(zvtest::writeTemp("low.x", text), "Low", false));
  // The read succeeds and an animation object exists, but with no frames in it, so a non-null
  // animation does not imply that a frame is present.
  EXPECT_TRUE(set.getAnimation()->getFrames().empty());
}

TEST(SkinFile, SecondReadReplacesTheAnimationInPlace) {
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readD3DXFile(dataPath("skin_keys.x"), "", false));
  zv_D3DXAnimation* first = set.getAnimation();
  ASSERT_TRUE(set.readD3DXFile(dataPath("skin_keys.x"), "", false));
  // The object is reused, so pointers obtained from getAnimation before a second read on the same
  // unshared set stay valid.
  EXPECT_EQ(set.getAnimation(), first);
  // One read's frames and skin, not two summed.
  EXPECT_EQ(first->getFrames().size(), 1u);
  EXPECT_EQ(first->getSkinMaps()[0].size(), 1u);
  // Vertex 1 rests at x = 1 and the bone has moved 5, giving 6. Influences left over from the
  // first read would have doubled the sum to 12.
  set.setAnimationTime(50);
  EXPECT_TRUE(zvtest::samePositions({viewOf(set).positions[1]}, {{6, 0, 0}}));

  // A failed read leaves the animation and the mesh as they were.
  EXPECT_FALSE(set.readD3DXFile(dataPath("no_such_file.x"), "", false));
  EXPECT_EQ(first->getFrames().size(), 1u);
  EXPECT_EQ(set.getPosSize(), 4);
}

TEST(FaceSetAnimation, WithoutAnimationNothingMoves) {
  zv_IndexFaceSet set;
  set.makeBlock(1, 1, 1);
  // Clears the dirty flag, so the last check can tell whether setAnimationTime set it again.
  set.updateVertexNormals();
  const std::vector<zv_Vector> before = viewOf(set).positions;
  set.setAnimationTime(10);
  EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, before));
  EXPECT_TRUE(set.getRestPositions().empty());
  EXPECT_FALSE(set.isNormalsDirty());
}

TEST(FaceSetAnimation, RestPoseTakenAtTheFirstCall) {
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readD3DXFile(dataPath("skin_keys.x"), "", false));
  set.setAnimationTime(50);
  // Repeating the same time must give the same pose. Deforming the already moved positions would
  // put vertex 1 at x = 11 instead of 6.
  set.setAnimationTime(50);
  EXPECT_TRUE(zvtest::samePositions({viewOf(set).positions[1]}, {{6, 0, 0}}));
  EXPECT_TRUE(set.isNormalsDirty());
  // A rebuild with another vertex count is taken as the new rest pose.
  set.makeBlock(2, 2, 2);
  // The saved rest pose has 4 vertices and the block has 8, and this difference triggers a new
  // capture. It happens even for a time before the first key.
  set.setAnimationTime(-1.0);
  ASSERT_EQ(set.getRestPositions().size(), 8u);
}

TEST(FaceSetAnimation, ReadingIntoACloneLeavesTheSource) {
  zv_IndexFaceSet source;
  ASSERT_TRUE(source.readD3DXFile(dataPath("skin_keys.x"), "", false));
  zv_D3DXAnimation* shared = source.getAnimation();
  zv_IndexFaceSet clone;
  clone.cloneShape(&source);
  // Cloning shares the animation pointer instead of copying the animation.
  ASSERT_EQ(clone.getAnimation(), shared);

  // Replacing the animation in place here would change the source too, so the read first detaches
  // the clone and gives it an animation of its own.
  ASSERT_TRUE(clone.readD3DXFile(dataPath("xfile_rigid.x"), "", false));
  EXPECT_FALSE(clone.isClone());
  EXPECT_TRUE(source.getClones().empty());
  EXPECT_NE(clone.getAnimation(), shared);
  EXPECT_EQ(source.getAnimation(), shared);
  ASSERT_EQ(shared->getFrames().size(), 1u);
  EXPECT_EQ(shared->getFrames()[0]->getName(), "Bone");
  // Four maps belong to the source's mesh; the file read into the clone has three vertices.
  EXPECT_EQ(shared->getSkinMaps().size(), 4u);
  EXPECT_TRUE(zvtest::samePositions(viewOf(clone).positions, {{5, 6, 7}, {6, 6, 7}, {5, 7, 7}}));
}

}  // namespace
