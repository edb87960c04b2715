// BVH motion: the skeleton as joint models, playback, and the binding to a
// .x skin animation.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "format_test_util.h"
#include "format/zv_BVHMotion.h"
#include "format/zv_D3DXAnimation.h"
#include "shape/zv_IndexFaceSet.h"

namespace {

using zvtest::dataPath;
using zvtest::viewOf;
using zvtest::writeTemp;

::testing::AssertionResult near(const zv_Vector& got, const zv_Vector& want) {
  // The 1e-9 here is tighter than the 1e-7 allowed below for directions that have gone through a
  // rotation.
  return zvtest::samePositions({got}, {want}, 1e-9);
}

// One root with one position and one rotation channel, then an end site.
std::string smallMotion(const std::string& motion) {
  // The motion text is appended unchanged, so a test can cut it short or start it with a stray
  // brace. A complete frame line holds two numbers, x and the turn about z; y and z have no
  // position channel and stay at the offset's 2 and 3.
  return "HIERARCHY\nROOT R\n{\n OFFSET 1 2 3\n CHANNELS 2 Xposition Zrotation\n End Site\n {\n"
         "  OFFSET 0 1 0\n }\n}\n" +
         motion;
}

TEST(BVHMotion, Hierarchy) {
  zv_BVHMotion motion;
  ASSERT_TRUE(motion.ReadBVHFile(dataPath("bvh_walk.bvh")));
  ASSERT_EQ(motion.getJointCount(), 5);
  // Joints are numbered in the order the file opens them, so a parent comes before its children.
  // End sites count as joints too.
  const std::vector<std::string> names = {"Hips", "Chest", "End Site", "Leg:Left", "End Site"};
  const std::vector<int> kinds = {ZV_BVH_ROOT, ZV_BVH_JOINT, ZV_BVH_END_SITE, ZV_BVH_JOINT,
                                  ZV_BVH_END_SITE};
  const std::vector<int> parents = {-1, 0, 1, 0, 3};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(motion.getJointName(i), names[static_cast<size_t>(i)]);
    EXPECT_EQ(motion.getJointKind(i), kinds[static_cast<size_t>(i)]);
    const int p = parents[static_cast<size_t>(i)];
    EXPECT_EQ(motion.getJointModel(i)->getParentModel(), p < 0 ? nullptr : motion.getJointModel(p))
        << i;
  }
  EXPECT_EQ(motion.getJointModel(5), nullptr);
  EXPECT_EQ(motion.getJointName(-1), "");
  EXPECT_EQ(motion.findJointModel("Leg:Left"), motion.getJointModel(3));
  // Two joints carry this name, yet the lookup finds neither: end sites are reached by index, not
  // by name.
  EXPECT_EQ(motion.findJointModel("End Site"), nullptr);
  // Placed at their offsets until a frame is shown.
  EXPECT_TRUE(near(motion.getJointModel(3)->getPosition(), {1, -1, 0}));
  EXPECT_EQ(motion.getFrameCount(), 3);
  EXPECT_DOUBLE_EQ(motion.getFrameTime(), 0.0083333);
  EXPECT_EQ(motion.getCurrentFrame(), 0);
}

TEST(BVHMotion, JointPlacementInEachFrame) {
  zv_BVHMotion motion;
  ASSERT_TRUE(motion.ReadBVHFile(dataPath("bvh_walk.bvh")));
  struct Case {
    zv_Vector hips;
    zv_Vector forward;  // of the hips: channels Z, X, Y applied as Rz Rx Ry
    zv_Vector up;
  };
  // At rest a model looks along (0, 0, -1) with up (0, 1, 0). In the third case the turn about x
  // takes forward to (0, 1, 0) and up to (0, 0, 1); the turn about z then takes forward to (-1, 0,
  // 0) and leaves up alone. With the turns swapped, forward would end at (0, 1, 0), so this case
  // pins down their order.
  const std::vector<Case> cases = {
      {{1, 2, 3}, {0, 0, -1}, {0, 1, 0}},
      {{4, 5, 6}, {0, 0, -1}, {-1, 0, 0}},  // 90 about z
      {{7, 8, 9}, {-1, 0, 0}, {0, 0, 1}},   // 90 about x, then about z
  };
  for (int f = 0; f < 3; ++f) {
    const Case& c = cases[static_cast<size_t>(f)];
    motion.setFrame(f);
    const zv_Model* hips = motion.getJointModel(0);
    EXPECT_TRUE(near(hips->getPosition(), c.hips)) << f;
    EXPECT_TRUE(zvtest::samePositions({hips->getVec()}, {c.forward}, 1e-7)) << f;
    EXPECT_TRUE(zvtest::samePositions({hips->getUpvec()}, {c.up}, 1e-7)) << f;
    // A joint without position channels stays at its offset.
    EXPECT_TRUE(near(motion.getJointModel(1)->getPosition(), {0, 5, 0})) << f;
    // Positions are relative to the parent: the end site shows its own offset, without the leg's
    // (1, -1, 0) added.
    EXPECT_TRUE(near(motion.getJointModel(4)->getPosition(), {0, -4, 0})) << f;
  }
  EXPECT_EQ(motion.getJointFrameCount(1), 3);
  EXPECT_EQ(motion.getJointFrameCount(9), 0);
  // Frame 2 is on show here, but a stored pose can be asked for by frame number. Frame 3 is one
  // past the last and gives a zero vector, not the last pose.
  EXPECT_TRUE(near(motion.getJointPosition(0, 1), {4, 5, 6}));
  EXPECT_TRUE(motion.getJointPosition(0, 3).isZero());
}

TEST(BVHMotion, Playback) {
  zv_BVHMotion motion;
  ASSERT_TRUE(motion.ReadBVHFile(dataPath("bvh_walk.bvh")));
  std::vector<int> next;
  // Each call advances before it returns, so the sequence starts at 1, and after the last frame,
  // 2, it wraps to 0.
  for (int i = 0; i < 5; ++i) next.push_back(motion.nextFrame());
  EXPECT_EQ(next, (std::vector<int>{1, 2, 0, 1, 2}));
  // nextFrame showed frame 1 last.
  EXPECT_TRUE(near(motion.getJointModel(0)->getPosition(), {4, 5, 6}));

  struct Case {
    double seconds;
    int frame;
  };
  // At 0.0083333 s per frame, 0.01 s is 1.2 frames in and 0.02 s is 2.4. Unlike nextFrame, a time
  // past the end does not wrap but stays at the last frame. For 1e300 the quotient fits no int, so
  // the limit has to apply before the conversion to a frame number.
  for (const Case& c : std::vector<Case>{{0.01, 1}, {0.02, 2}, {5.0, 2}, {-3.0, 0}, {1e300, 2}}) {
    motion.setTime(c.seconds);
    EXPECT_EQ(motion.getCurrentFrame(), c.frame) << c.seconds;
  }
  motion.setFrame(10);
  EXPECT_EQ(motion.getCurrentFrame(), 2);
  motion.setFrame(-4);
  EXPECT_EQ(motion.getCurrentFrame(), 0);

  // The default frame time and a line "Frame Time" with other spacing.
  zv_BVHMotion small;
  ASSERT_TRUE(small.ReadBVHFile(
      writeTemp("m.bvh", smallMotion("MOTION\nFrames:2\nFrame Time:0.033\n1 0\n2 0\n"))));
  EXPECT_EQ(small.getFrameCount(), 2);
  small.setTime(0.05);
  EXPECT_EQ(small.getCurrentFrame(), 1);
  // The channel's x of 2 replaces the offset's 1 and is not added to it.
  EXPECT_TRUE(near(small.getJointModel(0)->getPosition(), {2, 2, 3}));
}

TEST(BVHMotion, FrameTimeZeroOrNegativeStaysAtTheFirstFrame) {
  for (const char* time : {"0", "-0.5"}) {
    zv_BVHMotion motion;
    ASSERT_TRUE(motion.ReadBVHFile(writeTemp(
        "t.bvh",
        smallMotion(std::string("MOTION\nFrames: 2\nFrame Time: ") + time + "\n1 0\n2 0\n"))));
    for (double t : {0.0, 0.5, 100.0, -1.0}) {
      // Moving off frame 0 first exposes a setTime that does nothing. With a frame time of -0.5,
      // plain division would turn -1.0 s into frame 2 and so show the last frame.
      motion.setFrame(1);
      motion.setTime(t);
      EXPECT_EQ(motion.getCurrentFrame(), 0) << time << " " << t;
    }
  }
}

TEST(BVHMotion, FailedReadsLeaveNoJoints) {
  const std::string frames = "MOTION\nFrames: 2\nFrame Time: 0.1\n1 0\n2 0\n";
  struct Case {
    const char* name;
    std::string text;
  };
  // A claimed 2000000000 frames of two channels would be 4e9 values, which a reader reserving by
  // the count alone would try to allocate.
  const std::vector<Case> cases = {
      {"last frame line missing", smallMotion("MOTION\nFrames: 2\nFrame Time: 0.1\n1 0\n")},
      {"ends before MOTION", "HIERARCHY\nROOT R\n{\n OFFSET 0 0 0\n CHANNELS 1 Xposition\n}\n"},
      {"ends before Frame Time", smallMotion("MOTION\nFrames: 2\n")},
      {"too few values", smallMotion("MOTION\nFrames: 1\nFrame Time: 0.1\n1\n")},
      {"negative frame count", smallMotion("MOTION\nFrames: -2\nFrame Time: 0.1\n")},
      {"frame count beyond the file",
       smallMotion("MOTION\nFrames: 2000000000\nFrame Time: 0.1\n1 0\n")},
      {"motion before any joint", frames},
      {"joint before the root", "HIERARCHY\nJOINT J\n{\n OFFSET 0 0 0\n CHANNELS 0\n}\n" + frames},
      {"end site before the root", "HIERARCHY\nEnd Site\n{\n OFFSET 0 0 0\n}\n" + frames},
      {"brace too many", smallMotion("}\n" + frames)},
      {"no OFFSET", "HIERARCHY\nROOT R\n{\n CHANNELS 1 Xposition\n}\nMOTION\n"},
  };
  for (const Case& c : cases) {
    zv_BVHMotion motion;
    // A good read comes first, so the zeros below show that a failed read drops the former motion,
    // not merely that a new object is empty.
    ASSERT_TRUE(motion.ReadBVHFile(dataPath("bvh_walk.bvh")));
    EXPECT_FALSE(motion.ReadBVHFile(writeTemp("bad.bvh", c.text))) << c.name;
    EXPECT_EQ(motion.getJointCount(), 0) << c.name;
    EXPECT_EQ(motion.getFrameCount(), 0) << c.name;
    // Back at the default: neither the 0.0083333 of the good file nor the 0.1 of a refused one
    // remains.
    EXPECT_DOUBLE_EQ(motion.getFrameTime(), 0.033) << c.name;
    EXPECT_EQ(motion.nextFrame(), 0) << c.name;
  }
}

TEST(BVHMotion, StoreGrowsWithTheFileNotJointsTimesFrames) {
  // 5000 end sites and 50000 frames of one value: a table per joint and
  // frame would hold 2.5e8 poses; the file is a few hundred kilobytes.
  std::string text = "HIERARCHY\nROOT R\n{\n OFFSET 0 0 0\n CHANNELS 1 Xposition\n";
  // End sites bring no channels, so they add joints without lengthening the frame lines. Each has
  // its own z, so a mixed-up index would show.
  for (int i = 0; i < 5000; ++i)
    text += " End Site\n {\n  OFFSET 0 0 " + std::to_string(i) + "\n }\n";
  text += "}\nMOTION\nFrames: 50000\nFrame Time: 0.01\n";
  for (int f = 0; f < 50000; ++f) text += "7\n";
  zv_BVHMotion motion;
  ASSERT_TRUE(motion.ReadBVHFile(writeTemp("wide.bvh", text)));
  EXPECT_EQ(motion.getJointCount(), 5001);
  EXPECT_EQ(motion.getFrameCount(), 50000);
  // The root is joint 0, so end site i is joint i + 1 and joint 5000 has z 4999, taken from its
  // offset whatever the frame.
  EXPECT_TRUE(near(motion.getJointPosition(5000, 49999), {0, 0, 4999}));
  EXPECT_TRUE(near(motion.getJointPosition(0, 49999), {7, 0, 0}));
  motion.setFrame(49999);
  EXPECT_TRUE(near(motion.getJointModel(0)->getPosition(), {7, 0, 0}));
}

TEST(BVHBinding, KeyTimesAndPose) {
  zv_BVHMotion motion;
  ASSERT_TRUE(motion.ReadBVHFile(dataPath("bvh_walk.bvh")));
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readD3DXFile(dataPath("skin_hips.x"), "", false));
  set.setBVHMotion(&motion);

  const zv_D3DXAnimation* animation = set.getAnimation();
  // One frame animation per joint that is not an end site.
  ASSERT_EQ(animation->getFrameAnimations().size(), 3u);
  const zv_D3DXFrameAnimation* hips = animation->getFrameAnimations()[0].get();
  EXPECT_EQ(hips->getName(), "Hips");
  EXPECT_EQ(animation->getFrames()[0]->getAnimation(), hips);
  // 0.0083333 s is 8 ms per frame, the first key one frame in.
  for (int k = 0; k < 3; ++k) {
    // The frame time is cut to whole milliseconds before it is multiplied, so the third key lies
    // at 24 ms, not at 24.9999.
    EXPECT_EQ(hips->getPositionKeyTime(k), 8.0 * (k + 1));
    EXPECT_EQ(hips->getRotationKeyTime(k), 8.0 * (k + 1));
    EXPECT_EQ(hips->getScaleKeyTime(k), 8.0 * (k + 1));
    EXPECT_TRUE(hips->getScaleKey(k) == zv_Vector(1, 1, 1));
  }
  EXPECT_TRUE(hips->getPositionKey(2) == zv_Vector(7, 8, 9));

  // Frame 1 at 16 ms: moved to (4, 5, 6) and turned 90 degrees about z.
  set.setAnimationTime(16);
  // 16 ms is exactly the second key, so no blending between keys enters. The turn takes (1, 0, 0)
  // to (0, 1, 0), and adding (4, 5, 6) gives (4, 6, 6).
  EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, {{4, 6, 6}, {3, 5, 6}, {4, 5, 7}}));
  // Before the first key: the static pose.
  set.setAnimationTime(4);
  EXPECT_TRUE(zvtest::samePositions(viewOf(set).positions, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
}

TEST(BVHBinding, KeyTimesThatWouldOverflowAnIntRefuseTheBinding) {
  zv_BVHMotion motion;
  ASSERT_TRUE(motion.ReadBVHFile(
      writeTemp("slow.bvh", smallMotion("MOTION\nFrames: 2\nFrame Time: 1500000\n1 0\n2 0\n"))));
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readD3DXFile(dataPath("skin_hips.x"), "", false));
  set.setBVHMotion(&motion);
  // 1.5e9 ms fits an int for the first key, 3e9 does not for the second.
  EXPECT_TRUE(set.getAnimation()->getFrameAnimations().empty());
  // A refused binding leaves no keys at all, not even the first one that fits, but the frames of
  // the .x file stay.
  EXPECT_EQ(set.getAnimation()->getFrames().size(), 1u);

  ASSERT_TRUE(motion.ReadBVHFile(
      writeTemp("fast.bvh", smallMotion("MOTION\nFrames: 2\nFrame Time: 1000000\n1 0\n2 0\n"))));
  set.setBVHMotion(&motion);
  // The refusal does not stick: the same set accepts a motion whose last key, 2 * 1e9 ms, is below
  // the int limit of 2147483647.
  ASSERT_EQ(set.getAnimation()->getFrameAnimations().size(), 1u);
  EXPECT_EQ(set.getAnimation()->getFrameAnimations()[0]->getPositionKeyTime(1), 2e9);
}

TEST(BVHBinding, CloneGetsACopyOfItsSourcesAnimation) {
  zv_BVHMotion motion;
  ASSERT_TRUE(motion.ReadBVHFile(dataPath("bvh_walk.bvh")));
  zv_IndexFaceSet source;
  ASSERT_TRUE(source.readD3DXFile(dataPath("skin_hips.x"), "", false));
  zv_D3DXAnimation* shared = source.getAnimation();
  zv_IndexFaceSet clone;
  clone.cloneShape(&source);

  // A clone shares its source's animation, and binding fills that animation with keys. The clone
  // is therefore detached and given its own copy, or the source would start to move as well.
  clone.setBVHMotion(&motion);
  EXPECT_FALSE(clone.isClone());
  EXPECT_EQ(clone.getCloneSource(), nullptr);
  EXPECT_TRUE(source.getClones().empty());
  EXPECT_NE(clone.getAnimation(), shared);
  EXPECT_EQ(source.getAnimation(), shared);
  EXPECT_TRUE(shared->getFrameAnimations().empty());
  ASSERT_EQ(clone.getAnimation()->getFrames().size(), 1u);
  // The copy reaches down to the frame objects, so posing the clone cannot change the frames of
  // the source.
  EXPECT_NE(clone.getAnimation()->getFrames()[0], shared->getFrames()[0]);

  // The copied skin keeps the clone's vertices in place.
  clone.setAnimationTime(16);
  EXPECT_TRUE(zvtest::samePositions(viewOf(clone).positions, {{4, 6, 6}, {3, 5, 6}, {4, 5, 7}}));
  source.setAnimationTime(16);
  EXPECT_TRUE(zvtest::samePositions(viewOf(source).positions, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
}

TEST(BVHBinding, NullMotionOrNoAnimation) {
  zv_IndexFaceSet set;
  set.makeBlock(1, 1, 1);
  set.setBVHMotion(nullptr);
  // A plain block was not read from a .x file, yet after the call the set answers with an
  // animation, one that has no keys.
  ASSERT_NE(set.getAnimation(), nullptr);
  EXPECT_TRUE(set.getAnimation()->getFrameAnimations().empty());
}

}  // namespace
