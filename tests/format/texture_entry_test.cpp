// The textures' own model-file reads: MQO into a mesh texture and into a
// face-set texture (file and text), .x into a face-set texture with its
// animation, and the face-set texture's animation pass-throughs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "format_test_util.h"
#include "format/zv_BVHMotion.h"
#include "format/zv_D3DXAnimation.h"
#include "format/zv_D3DXFrame.h"
#include "image/zv_IFSTexture.h"
#include "image/zv_Image.h"
#include "image/zv_MeshTexture.h"

namespace {

using zvtest::dataPath;
using zvtest::samePositions;
using zvtest::viewOf;
using zvtest::writeTemp;

const std::string kTwoObjects = dataPath("mqo_two_objects.mqo");

// Two triangles folded along the edge 0-2: one in z = 0, one in x = 0.
// Vertex 0 carries (0, 1) in the first and (0.5, 0.5) in the second, so the
// split copies it (the copy is vertex 4); vertex 2 carries (0, 0) in both.
const std::string kRoof =
    "Metasequoia Document\nFormat Text Ver 1.0\n"
    "Object \"roof\" {\n vertex 4 {\n  0 0 0\n  1 0 0\n  0 1 0\n  0 0 1\n }\n"
    " face 2 {\n  3 V(0 1 2) M(0) UV(0 0 1 0 0 1)\n  3 V(0 2 3) M(1) UV(0.5 0.5 0 1 1 1)\n }\n}\n"
    "Eof\n";

// A triangle under a frame that moves it by (tx, 0, 0), with an (empty)
// animation set, so that a read ends in the static pose.
std::string rigidTriangle(double size, double tx) {
  const std::string s = std::to_string(size);
  return "xof 0303txt 0032\nFrame Root {\n FrameTransformMatrix {\n"
         "  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0," +
         std::to_string(tx) +
         ",0.0,0.0,1.0;;\n }\n Mesh Body {\n  3;\n  0.0;0.0;0.0;,\n  " + s +
         ";0.0;0.0;,\n  0.0;" + s +
         ";0.0;;\n  1;\n  3;0,1,2;;\n }\n}\nAnimationSet Still {\n}\n";
}

::testing::AssertionResult sameNormal(const zv_Vector& a, const zv_Vector& b) {
  return samePositions({a}, {b}, 1e-6);
}

TEST(TextureEntry, MeshTextureReadsEveryMaterialOfTheObject) {
  for (bool split : {true, false}) {
    zv_MeshTexture mesh;
    ASSERT_TRUE(mesh.readMQOFile(kTwoObjects, "quad", split)) << split;
    // The quad of material 1 as two triangles and the triangle of
    // material 2: no material filter.
    ASSERT_EQ(mesh.getTriNum(), 3) << split;
    EXPECT_TRUE(mesh.getVertexPos(2, 1) == zv_Vector(2, 0, 0)) << split;
    EXPECT_FLOAT_EQ(mesh.getTextureCoord(2, 0).s, 0.5f) << split;
    EXPECT_FLOAT_EQ(mesh.getTextureCoord(0, 1).t, 1.0f) << split;

    // A failed read changes nothing that was stored.
    EXPECT_FALSE(mesh.readMQOFile(dataPath("no_such_file.mqo"), "quad", split));
    EXPECT_FALSE(mesh.readMQOFile(dataPath("mqo_version_1_1.mqo"), "quad", split));
    EXPECT_EQ(mesh.getTriNum(), 3) << split;
    EXPECT_TRUE(mesh.getVertexPos(2, 1) == zv_Vector(2, 0, 0)) << split;
  }
}

TEST(TextureEntry, FaceSetTextureConnectsTheNormalsOfSplitVertices) {
  const std::string path = writeTemp("roof.mqo", kRoof);
  zv_Image image(64, 64);
  const zv_Vector zUp(0, 0, 1), xUp(1, 0, 0);
  for (bool connect : {true, false}) {
    zv_IFSTexture texture(&image);
    EXPECT_TRUE(texture.getConnectMode());
    texture.setConnectMode(connect);
    ASSERT_TRUE(texture.readMQOFile(path, "roof", -1, true)) << connect;
    const zv_IndexFaceSet* set = texture.getIFS();
    ASSERT_EQ(set->getPosSize(), 5) << connect;
    ASSERT_EQ(texture.getVertexGroups(), (std::vector<std::vector<int>>{{4}, {}, {}, {}}));
    const zv_Vector n0 = set->getVertexNormal(0), n4 = set->getVertexNormal(4);
    if (connect) {
      // The two faces' normals summed: one normal for vertex 0 and its copy.
      EXPECT_TRUE(sameNormal(n0, n4));
      EXPECT_NEAR(std::abs(n0.x), std::sqrt(0.5), 1e-6);
      EXPECT_NEAR(std::abs(n0.z), std::sqrt(0.5), 1e-6);
    } else {
      // Each copy keeps the normal of the one face it belongs to.
      EXPECT_NEAR(std::abs(n0.z), 1.0, 1e-6);
      EXPECT_NEAR(std::abs(n4.x), 1.0, 1e-6);
    }
    // The copy is the corner of the second face with its own coordinate.
    EXPECT_EQ(set->getFaceData(1, 2), 4) << connect;
    EXPECT_FLOAT_EQ(texture.getTextureCoord(1, 2).s, 0.5f) << connect;
    EXPECT_FLOAT_EQ(texture.getTextureCoord(1, 2).t, 0.5f) << connect;
  }
}

TEST(TextureEntry, FaceSetTextureFromTextWithAMaterialFilter) {
  zv_Image image(100, 50);  // a 128 x 64 store: coordinates scaled by 0.78125
  zv_IFSTexture texture(&image);
  ASSERT_TRUE(texture.readMQOData(kRoof.c_str(), "roof", 1, true));
  const zv_IndexFaceSet* set = texture.getIFS();
  // Only the face of material 1, its vertices compacted: 0, 2, 3.
  ASSERT_EQ(set->getFaceSize(), 1);
  EXPECT_TRUE(samePositions(viewOf(*set).positions, {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  EXPECT_FLOAT_EQ(texture.getTextureCoord(0, 2).s, 0.5f * 0.78125f);
  EXPECT_FLOAT_EQ(texture.getTextureCoord(0, 2).t, 0.5f * 0.78125f);

  // Null text and a missing file fail and keep the mesh.
  EXPECT_FALSE(texture.readMQOData(nullptr, "roof", -1, true));
  EXPECT_FALSE(texture.readMQOFile(dataPath("no_such_file.mqo"), "roof", -1, true));
  EXPECT_EQ(set->getFaceSize(), 1);
  EXPECT_EQ(set->getPosSize(), 3);
}

TEST(TextureEntry, FaceSetTextureWithoutImageGetsGeometryOnly) {
  zv_IFSTexture texture;
  ASSERT_TRUE(texture.readMQOFile(kTwoObjects, "quad", -1, true));
  EXPECT_EQ(texture.getIFS()->getFaceSize(), 3);
  const std::vector<zv_UVCoord>* coords = texture.getTexCoordArray();
  ASSERT_EQ(coords->size(), 6u);
  for (const zv_UVCoord& uv : *coords) {
    EXPECT_EQ(uv.s, 0.0f);
    EXPECT_EQ(uv.t, 0.0f);
  }
}

TEST(TextureEntry, DirectXReadEndsInTheStaticPoseWithAFreshRestPose) {
  zv_Image image(64, 64);
  zv_IFSTexture texture(&image);
  ASSERT_TRUE(texture.readD3DXFile(writeTemp("one.x", rigidTriangle(1, 5)), "", -1));
  EXPECT_TRUE(samePositions(viewOf(*texture.getIFS()).positions,
                            {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}));
  // Same vertex count, other mesh: posed from the new mesh, not the old.
  ASSERT_TRUE(texture.readD3DXFile(writeTemp("two.x", rigidTriangle(2, 1)), "", -1));
  EXPECT_TRUE(samePositions(viewOf(*texture.getIFS()).positions,
                            {{1, 0, 0}, {3, 0, 0}, {1, 2, 0}}));

  // A failed read keeps the mesh and its pose.
  EXPECT_FALSE(texture.readD3DXFile(dataPath("no_such_file.x"), "", -1));
  EXPECT_TRUE(samePositions(viewOf(*texture.getIFS()).positions,
                            {{1, 0, 0}, {3, 0, 0}, {1, 2, 0}}));
}

TEST(TextureEntry, DirectXReadIntoACopiedTextureLeavesTheSource) {
  zv_Image image(64, 64);
  zv_IFSTexture source(&image);
  ASSERT_TRUE(source.readD3DXFile(dataPath("skin_keys.x"), "", -1));
  zv_D3DXAnimation* shared = source.getIFS()->getAnimation();
  zv_IFSTexture copy;
  copy.copyFrom(&source);
  ASSERT_TRUE(copy.getIFS()->isClone());

  ASSERT_TRUE(copy.readD3DXFile(dataPath("xfile_rigid.x"), "", -1));
  EXPECT_FALSE(copy.getIFS()->isClone());
  EXPECT_TRUE(source.getIFS()->getClones().empty());
  EXPECT_NE(copy.getIFS()->getAnimation(), shared);
  EXPECT_EQ(source.getIFS()->getAnimation(), shared);
  ASSERT_EQ(shared->getFrames().size(), 1u);
  EXPECT_EQ(shared->getFrames()[0]->getName(), "Bone");
  EXPECT_TRUE(samePositions(viewOf(*copy.getIFS()).positions, {{5, 6, 7}, {6, 6, 7}, {5, 7, 7}}));
}

TEST(TextureEntry, AnimationTimeAndMotionReachTheFaceSet) {
  zv_IFSTexture texture;
  ASSERT_TRUE(texture.readD3DXFile(dataPath("skin_keys.x"), "", -1));
  // Halfway through the position keys (0 to 10 along x).
  texture.setAnimationTime(50);
  EXPECT_TRUE(samePositions({viewOf(*texture.getIFS()).positions[1]}, {{6, 0, 0}}));

  zv_BVHMotion motion;
  ASSERT_TRUE(motion.ReadBVHFile(dataPath("bvh_walk.bvh")));
  zv_IFSTexture bound;
  ASSERT_TRUE(bound.readD3DXFile(dataPath("skin_hips.x"), "", -1));
  bound.setBVHMotion(&motion);
  const zv_D3DXAnimation* animation = bound.getIFS()->getAnimation();
  ASSERT_EQ(animation->getFrameAnimations().size(), 3u);
  EXPECT_EQ(animation->getFrameAnimations()[0]->getName(), "Hips");
  EXPECT_EQ(animation->getFrameAnimations()[0]->getPositionKeyTime(0), 8.0);
}

}  // namespace
