/*
 * Tests the texture that joins an image to an indexed face set: how coordinates are scaled and
 * stored per vertex, how vertex groups move copies and share normals, and what init and copyFrom
 * keep. Most tests fill the texture's own face set through makeFold and then act on the texture,
 * reading results back from both objects. Faces and corners are counted from 0 in the texture
 * calls, while the face lists given to the set count from 1. Where an error report matters, a
 * ReportCapture is opened before the call and its text compared.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "report_capture.h"
#include "image/zv_IFSTexture.h"

using zvtest::fullReport;
using zvtest::ReportCapture;

namespace {

// Two triangles that meet at the origin with a fold between them: vertices
// 0 and 3 share the origin. Triangle 0 faces +z, triangle 1 faces +x.
void makeFold(zv_IndexFaceSet* set) {
  // Vertices 2 and 4 coincide as well, at (0, 1, 0), so the triangles touch along a whole edge but
  // share no index. That leaves each its own normals and coordinates.
  const std::vector<zv_Vector> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                           {0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::vector<std::vector<int>> faces = {{1, 2, 3}, {4, 5, 6}};
  ASSERT_TRUE(set->MakeMesh(&vertices, &faces, nullptr, false));
  // The normals that the ConnectNormals test starts from, (0, 0, 1) and (1, 0, 0), come from this
  // call.
  set->updateVertexNormals();
}

// Compares exactly, without a tolerance; the expected values are written as the floats that the
// scaling should give.
void expectUV(const zv_UVCoord& uv, float s, float t) {
  EXPECT_EQ(uv.s, s);
  EXPECT_EQ(uv.t, t);
}

}  // namespace

TEST(IFSTexture, NewTexture) {
  zv_Image image(64, 64);
  zv_IFSTexture texture(&image);
  EXPECT_EQ(texture.getObjectType(), ZV_OBJ_IFSTEXTURE);
  // The texture links the caller's image instead of copying it, so the image has to outlive its
  // use through the texture.
  EXPECT_EQ(texture.getImage(), &image);
  EXPECT_TRUE(texture.getConnectMode());
  ASSERT_NE(texture.getIFS(), nullptr);
  EXPECT_EQ(texture.getIFS()->getPosSize(), 0);
  EXPECT_TRUE(texture.getTexCoordArray()->empty());
  EXPECT_TRUE(texture.getVertexGroups().empty());
  texture.setConnectMode(false);
  EXPECT_FALSE(texture.getConnectMode());
}

// Coordinates over the image are stored over its power-of-two store.
TEST(IFSTexture, CoordinatesAreScaledToTheStore) {
  struct Case {
    int w, h;
    double s, t;
    float storedS, storedT;
  };
  // A 100 x 50 image lies in a 128 x 64 store, so s = 1 becomes 100 / 128 = 0.78125 and t = 0.25
  // becomes 0.25 * 50 / 64 = 0.1953125. At 64 x 64 the image fills its store and the values stay
  // as given.
  const Case cases[] = {
      {100, 50, 1, 1, 0.78125f, 0.78125f},
      {100, 50, 0.5, 0.25, 0.390625f, 0.1953125f},
      {64, 64, 0.3, 0.7, 0.3f, 0.7f},
      {300, 200, 1, 1, 300.0f / 512, 200.0f / 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    zv_Image image(c.w, c.h);
    zv_IFSTexture texture(&image);
    makeFold(texture.getIFS());
    texture.setTextureCoord(1, 2, zv_UVCoord(c.s, c.t));  // vertex 5
    expectUV(texture.getTextureCoord(1, 2), c.storedS, c.storedT);
    expectUV((*texture.getTexCoordArray())[5], c.storedS, c.storedT);
  }
}

TEST(IFSTexture, WithoutAnImageNothingIsStored) {
  zv_IFSTexture texture;
  makeFold(texture.getIFS());
  texture.setTextureCoord(0, 0, zv_UVCoord(0.5, 0.5));
  zv_Image empty;
  // An image without a store has no sides to scale by, so it counts like no image at all.
  texture.setImage(&empty);
  texture.setTextureCoord(0, 1, zv_UVCoord(0.5, 0.5));
  zv_Image image(64, 64);
  texture.setImage(&image);  // the earlier calls stored nothing
  expectUV(texture.getTextureCoord(0, 0), 0, 0);
  expectUV(texture.getTextureCoord(0, 1), 0, 0);

  // A bad corner stores nothing and reports nothing.
  ReportCapture capture;
  // The set has faces 0 and 1 with corners 0 to 2; these calls miss by corner, by face and by a
  // negative face.
  texture.setTextureCoord(0, 3, zv_UVCoord(0.5, 0.5));
  texture.setTextureCoord(2, 0, zv_UVCoord(0.5, 0.5));
  texture.setTextureCoord(-1, 0, zv_UVCoord(0.5, 0.5));
  EXPECT_EQ(capture.text(), "");
  for (const zv_UVCoord& uv : *texture.getTexCoordArray()) expectUV(uv, 0, 0);
}

TEST(IFSTexture, GetTextureCoordCases) {
  zv_Image image(64, 64);
  zv_IFSTexture texture(&image);
  {
    // With an empty set even face 0 does not exist, yet this case is silent, unlike the bad ids
    // further down.
    ReportCapture capture;  // no faces: (0, 0) without a report
    expectUV(texture.getTextureCoord(0, 0), 0, 0);
    EXPECT_EQ(capture.text(), "");
  }
  makeFold(texture.getIFS());
  texture.setTextureCoord(0, 1, zv_UVCoord(0.25, 0.5));
  expectUV(texture.getTextureCoord(0, 1), 0.25f, 0.5f);
  expectUV(texture.getTextureCoord(1, 2), 0, 0);  // never set
  // A later corner naming the same vertex overwrites it.
  texture.setTextureCoord(0, 1, zv_UVCoord(1, 1));
  expectUV(texture.getTextureCoord(0, 1), 1, 1);

  const int bad[][2] = {{2, 0}, {-1, 0}, {0, 3}, {0, -1}};
  for (const auto& id : bad) {
    SCOPED_TRACE(testing::Message() << id[0] << ", " << id[1]);
    // A new capture for each pair, so the text holds the report of one call only.
    ReportCapture capture;
    expectUV(texture.getTextureCoord(id[0], id[1]), 0, 0);
    EXPECT_EQ(capture.text(), fullReport("zv_IFSTexture", "getTextureCoord", 1, "Face ID Error."));
  }
}

// A drawer indexes the coordinates by vertex: the array never falls short of
// the face set, however the set was filled.
TEST(IFSTexture, CoordinateArrayCoversEveryVertex) {
  zv_Image image(64, 64);
  zv_IFSTexture texture(&image);
  makeFold(texture.getIFS());
  // The array already covers the six vertices before any coordinate has been set.
  EXPECT_EQ(texture.getTexCoordArray()->size(), 6u);
  texture.setTextureCoord(0, 0, zv_UVCoord(0.5, 0.5));  // vertex 0 only
  ASSERT_EQ(texture.getTexCoordArray()->size(), 6u);
  expectUV((*texture.getTexCoordArray())[0], 0.5f, 0.5f);
  for (size_t v = 1; v < 6; ++v) expectUV((*texture.getTexCoordArray())[v], 0, 0);

  // The set grows behind the texture's back.
  texture.getIFS()->makeBlock(1, 1, 1);
  // A block has 8 corners against the 6 vertices before, and the array follows although only the
  // set was told.
  EXPECT_EQ(texture.getTexCoordArray()->size(), 8u);

  texture.init();
  EXPECT_EQ(texture.getIFS()->getPosSize(), 8);  // geometry kept
  EXPECT_EQ(texture.getImage(), nullptr);
  ASSERT_EQ(texture.getTexCoordArray()->size(), 8u);
  for (const zv_UVCoord& uv : *texture.getTexCoordArray()) expectUV(uv, 0, 0);
}

TEST(IFSTexture, InitResetsTheTexture) {
  zv_IFSTexture texture;
  makeFold(texture.getIFS());
  texture.setVertexGroups({{3}});
  texture.setTextureMode(ZV_TEXTURE_DECAL);
  texture.setConnectMode(false);
  texture.init();
  EXPECT_TRUE(texture.getVertexGroups().empty());
  EXPECT_EQ(texture.getTextureMode(), 0);
  EXPECT_EQ(texture.getMaterialMode(), ZV_SHAPE_MATERIAL_ELEMENT);
  EXPECT_EQ(texture.getIFS()->getFaceSize(), 2);
}

TEST(IFSTexture, MovingAVertexMovesItsCopies) {
  zv_IFSTexture texture;
  makeFold(texture.getIFS());
  zv_IndexFaceSet* set = texture.getIFS();
  // The last argument is the base from which the vertex number is counted.
  EXPECT_FALSE(texture.setVertexPos(0, 5, 5, 5, 0));  // no groups: no vertex has an entry

  // Entry i lists the copies of vertex i, and the number of entries limits which vertices may be
  // moved: here 0 to 2, though the set has six.
  texture.setVertexGroups({{3}, {}, {4, 5}});
  EXPECT_TRUE(texture.setVertexPos(2, 7, 8, 9, 0));
  // Vertex 5 stood elsewhere, at (0, 0, 1), and still lands on the same point: the new position is
  // written to each copy, not added as an offset.
  for (int v : {2, 4, 5}) EXPECT_EQ(set->getPosVec(v), zv_Vector(7, 8, 9));
  EXPECT_EQ(set->getPosVec(1), zv_Vector(1, 0, 0));

  EXPECT_TRUE(texture.setVertexPos(1, zv_Vector(-1, -1, -1), 1));  // base 1: vertex 0
  EXPECT_EQ(set->getPosVec(0), zv_Vector(-1, -1, -1));
  EXPECT_EQ(set->getPosVec(3), zv_Vector(-1, -1, -1));
  EXPECT_TRUE(texture.setVertexPosGroup(1, zv_Vector(2, 2, 2), 0));  // an empty group
  EXPECT_EQ(set->getPosVec(1), zv_Vector(2, 2, 2));

  // After the base is taken off, the first four pairs give 3, -1, -1 and 3, all outside the three
  // entries. In the last two the subtraction itself would overflow an int, so the range has to be
  // checked without it.
  const int outside[][2] = {{3, 0}, {-1, 0}, {0, 1}, {2, -1}, {INT_MIN, 1}, {INT_MAX, -1}};
  for (const auto& c : outside) {
    SCOPED_TRACE(testing::Message() << c[0] << " base " << c[1]);
    EXPECT_FALSE(texture.setVertexPos(c[0], 0, 0, 0, c[1]));
    EXPECT_FALSE(texture.setVertexPos(c[0], zv_Vector(), c[1]));
  }

  // A copy the set does not hold fails the call; the moves before it stay.
  texture.setVertexGroups({{3, 99, 4}});
  // Vertex 0 and copy 3 are moved, then 99 fails, so copy 4 is not reached and keeps (7, 8, 9).
  EXPECT_FALSE(texture.setVertexPos(0, 6, 6, 6, 0));
  EXPECT_EQ(set->getPosVec(0), zv_Vector(6, 6, 6));
  EXPECT_EQ(set->getPosVec(3), zv_Vector(6, 6, 6));
  EXPECT_EQ(set->getPosVec(4), zv_Vector(7, 8, 9));
}

TEST(IFSTexture, ConnectNormalsSharesOneNormal) {
  zv_IFSTexture texture;
  makeFold(texture.getIFS());
  zv_IndexFaceSet* set = texture.getIFS();
  ASSERT_EQ(set->getVertexNormal(0), zv_Vector(0, 0, 1));
  ASSERT_EQ(set->getVertexNormal(3), zv_Vector(1, 0, 0));
  texture.connectNormals();  // no groups: nothing changes
  EXPECT_EQ(set->getVertexNormal(0), zv_Vector(0, 0, 1));

  // Vertex 1 has a group with a copy the set does not hold: its normal
  // counts as zero and nothing is written there.
  texture.setVertexGroups({{3}, {42}, {}});
  texture.connectNormals();
  // (0, 0, 1) + (1, 0, 0) = (1, 0, 1), and scaled to length 1 each nonzero part is the square root
  // of 0.5.
  const double h = std::sqrt(0.5);
  EXPECT_EQ(set->getVertexNormal(0), zv_Vector(h, 0, h));
  EXPECT_EQ(set->getVertexNormal(3), zv_Vector(h, 0, h));
  EXPECT_EQ(set->getVertexNormal(1), zv_Vector(0, 0, 1));
  // Vertex 4 coincides with vertex 2 but is in no group, so its normal stays: groups decide what
  // is joined, not positions.
  EXPECT_EQ(set->getVertexNormal(4), zv_Vector(1, 0, 0));
}

TEST(IFSTexture, CopyFromOwnImageCopiesThePixels) {
  zv_IFSTexture src;
  ASSERT_TRUE(src.getImage() == nullptr);
  src.useOwnImage();
  ASSERT_TRUE(src.getImage()->createBuffer(100, 50, true));
  src.getImage()->setRGBA(3, 4, 10, 20, 30, 40);
  makeFold(src.getIFS());
  src.setTextureCoord(0, 0, zv_UVCoord(1, 1));
  src.setVertexGroups({{3}});
  src.setTextureMode(ZV_TEXTURE_REPLACE);
  src.setRenderQuality(ZV_RENDER_LINEAR);
  src.setConnectMode(false);

  zv_IFSTexture copy;
  copy.copyFrom(&src);
  EXPECT_TRUE(copy.usesOwnImage());
  EXPECT_NE(copy.getImage(), src.getImage());
  EXPECT_EQ(copy.getImage()->getR(3, 4), 10);
  // Changing the source after the copy shows whether the two share a store.
  src.getImage()->setRGBA(3, 4, 99, 99, 99, 99);
  EXPECT_EQ(copy.getImage()->getR(3, 4), 10);  // independent pixels
  // The geometry, in contrast to the pixels, is taken over as a clone that names the source's set.
  EXPECT_TRUE(copy.getIFS()->isClone());
  EXPECT_EQ(copy.getIFS()->getCloneSource(), src.getIFS());
  EXPECT_EQ(copy.getIFS()->getPosSize(), 6);
  // The stored value is copied as it is. Scaling it a second time would give about 0.61.
  expectUV(copy.getTextureCoord(0, 0), 0.78125f, 0.78125f);
  EXPECT_EQ(copy.getVertexGroups(), (std::vector<std::vector<int>>{{3}}));
  // Modes, quality and the connect flag are not carried over: the copy shows its defaults although
  // the source was changed above.
  EXPECT_EQ(copy.getTextureMode(), 0);
  EXPECT_EQ(copy.getRenderQuality(), 0);
  EXPECT_TRUE(copy.getConnectMode());
}

TEST(IFSTexture, CopyFromLinkedImageLinksIt) {
  zv_Image image(64, 64);
  zv_IFSTexture src(&image);
  zv_IFSTexture copy;
  // Gives the copy an image of its own first, to show that linking replaces it.
  copy.useOwnImage();
  copy.copyFrom(&src);
  EXPECT_EQ(copy.getImage(), &image);
  EXPECT_FALSE(copy.usesOwnImage());

  zv_IFSTexture none;
  copy.copyFrom(&none);  // no image: none linked
  EXPECT_EQ(copy.getImage(), nullptr);

  copy.setImage(&image);
  // A null source and the texture itself are both ignored, so the link set just before remains.
  copy.copyFrom(nullptr);
  copy.copyFrom(&copy);
  EXPECT_EQ(copy.getImage(), &image);
}
