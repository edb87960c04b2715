#include <gtest/gtest.h>

#include <cmath>

#include "render_test_util.h"
#include "solid/zv_HalfEdge.h"
#include "shape/zv_IndexFaceSet.h"
#include "scene/zv_PickData.h"
#include "math/zv_Plane.h"
#include "solid/zv_Solid.h"
#include "image/zv_Texture.h"

using zvtest::colorNear;
using zvtest::RenderScene;

namespace {

// A square of side 2 * half at depth z, facing the camera.
void makeSquare(zv_IndexFaceSet* set, double half, double z = 0) {
  const zv_Vector corners[4] = {
      {-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}};
  const int quad[4] = {0, 1, 2, 3};
  set->makeIFSet(1, 4, quad, 4, corners, 0);
}

struct Hit {
  const zv_Model* model;
  int id, type;
  bool operator==(const Hit& o) const { return model == o.model && id == o.id && type == o.type; }
};

std::vector<Hit> hitsOf(const zv_PickData& data) {
  std::vector<Hit> hits;
  for (int i = 0; i < data.getSize(); ++i) {
    hits.push_back({data.getModel(i), data.getID(i), data.getType(i)});
  }
  return hits;
}

// A model that draws an unnamed triangle of its own before its shape.
class HookModel : public zv_Model {
public:
  using zv_Model::zv_Model;
  void preDraw() override {
    glBegin(GL_TRIANGLES);
    glVertex3d(-5, -5, 0);
    glVertex3d(5, -5, 0);
    glVertex3d(0, 5, 0);
    glEnd();
  }
};

}  // namespace

// A face set's face and the edge over it are both hit, each with its own
// type and id (the face index, the index in the edge list).
TEST(Pick, FaceAndEdgeOfAFaceSet) {
  RenderScene s;
  s.pixelOrtho();
  zv_IndexFaceSet square;
  makeSquare(&square, 20);
  zv_Model model(&square);
  model.setDrawMode(4 | 2);
  model.setPickMode(true);
  s.scene.addModel(&model);
  zv_PickData data;
  data.push(nullptr, 99, 1, 0, 0);  // replaced by the pick
  zv_PickData centre;
  ASSERT_TRUE(s.draw([&] {
    s.engine.pick(&data, 5, 480 + 20, 272);  // on the right edge, (1, 2) in the list
    s.engine.pick(&centre, 5, 480, 272);
    s.engine.pick(nullptr, 5, 480, 272);
  }));
  ASSERT_EQ(square.getEdgeList()[4], 1u);
  ASSERT_EQ(square.getEdgeList()[5], 2u);
  EXPECT_EQ(hitsOf(data), (std::vector<Hit>{{&model, 0, 45}, {&model, 2, 44}}));
  for (int i = 0; i < data.getSize(); ++i) {
    EXPECT_GE(data.getNearDepth(i), 0.0);
    EXPECT_LE(data.getNearDepth(i), data.getFarDepth(i));
    EXPECT_LE(data.getFarDepth(i), 1.0);
  }
  EXPECT_EQ(hitsOf(centre), (std::vector<Hit>{{&model, 0, 45}}));
  // The picture is unchanged by picking.
  EXPECT_TRUE(colorNear(s.at(480, 272), {77, 77, 77}, 1));
}

// Solid loops, edges and vertices report their ids as types 45, 44, 42.
TEST(Pick, SolidElements) {
  RenderScene s;
  s.pixelOrtho();
  const std::vector<zv_Vector> vertices = {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
  const std::vector<std::vector<int>> faces = {{1, 2, 3, 4}};
  zv_Solid solid;
  ASSERT_TRUE(solid.MakeMesh(&vertices, &faces, nullptr, false));
  zv_Model model(&solid);
  model.setDrawMode(4 | 2 | 1);
  model.setPickMode(true);
  s.scene.addModel(&model);
  zv_PickData corner;
  ASSERT_TRUE(s.draw([&] { s.engine.pick(&corner, 3, 480 + 20, 272 - 20); }));
  std::vector<int> types;
  for (int i = 0; i < corner.getSize(); ++i) types.push_back(corner.getType(i));
  // Faces, then points, then lines.
  EXPECT_EQ(types, (std::vector<int>{45, 42, 44, 44}));
  EXPECT_EQ(corner.getID(0), 1);
  EXPECT_EQ(corner.getID(1), 3);  // the vertex at (20, 20)
  for (int i = 2; i < 4; ++i) {
    const zv_Edge* edge = solid.getEdge(corner.getID(i));
    ASSERT_TRUE(edge);
    EXPECT_TRUE(edge->getLeftHalf()->getVertex()->getID() == 3 ||
                edge->getRightHalf()->getVertex()->getID() == 3);
  }
}

// A model that is not pickable is not drawn in the pick pass: it is not
// reported and does not hide a pickable model behind it. Records that do
// not hold exactly a model and an element are left out.
TEST(Pick, OnlyPickableModelsAndWholeRecords) {
  RenderScene s;
  s.pixelOrtho();
  zv_IndexFaceSet back;
  zv_IndexFaceSet front;
  makeSquare(&back, 20);
  makeSquare(&front, 20, 10);
  zv_Model behind(&back);
  HookModel cover(&front);
  zv_Model other(&back);
  behind.setPickMode(true);
  other.setPickMode(true);
  other.glMoveTo(200, 0, 0);
  s.scene.addModel(&cover);
  s.scene.addModel(&behind);
  s.scene.addModel(&other);
  zv_PickData data;
  ASSERT_TRUE(s.draw([&] { s.engine.pick(&data, 5, 480, 272); }));
  EXPECT_EQ(hitsOf(data), (std::vector<Hit>{{&behind, 0, 45}}));

  // Pickable, the cover is hit too, and its unnamed triangle is not a hit.
  cover.setPickMode(true);
  ASSERT_TRUE(s.draw([&] { s.engine.pick(&data, 5, 480, 272); }));
  EXPECT_EQ(hitsOf(data), (std::vector<Hit>{{&cover, 0, 45}, {&behind, 0, 45}}));
}

// 512 hits fill the 2560-word buffer; one more overflows it, and an
// overflowing pass reports nothing.
TEST(Pick, SelectionBufferOverflowGivesNoHits) {
  RenderScene s;
  s.pixelOrtho();
  struct Case {
    int faces, hits;
  };
  for (const Case& c : {Case{512, 512}, Case{513, 0}}) {
    std::vector<int> indices;
    for (int f = 0; f < c.faces; ++f) indices.insert(indices.end(), {0, 1, 2, 3});
    const zv_Vector corners[4] = {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
    zv_IndexFaceSet stack;
    stack.makeIFSet(c.faces, 4, indices.data(), 4, corners, 0);
    zv_Model model(&stack);
    model.setPickMode(true);
    s.scene.addModel(&model);
    zv_PickData data;
    ASSERT_TRUE(s.draw([&] { s.engine.pick(&data, 5, 480, 272); }));
    EXPECT_EQ(data.getSize(), c.hits) << c.faces;
    if (c.hits) {
      EXPECT_EQ(data.getID(c.hits - 1), c.hits - 1);
    }
    s.scene.removeModel(&model);
  }
}

// Texture shapes are picked with their own names: 0 for a rectangle.
TEST(Pick, RectangleTexture) {
  RenderScene s;
  s.pixelOrtho();
  zv_Image image(64, 64);
  zv_RectTexture rect(&image);
  rect.setTextureSize(40, 40);
  zv_Model model(&rect);
  model.setPickMode(true);
  s.scene.addModel(&model);
  zv_PickData inside, outside;
  ASSERT_TRUE(s.draw([&] {
    s.engine.pick(&inside, 3, 480, 272);
    s.engine.pick(&outside, 3, 480 + 30, 272);
  }));
  EXPECT_EQ(hitsOf(inside), (std::vector<Hit>{{&model, 0, 45}}));
  EXPECT_EQ(outside.getSize(), 0);
}

// With the camera at (0, 0, 100) under the default perspective (near 1,
// far 6000) the origin lies at the centre, x = 480, y = 544 / 2 - 1, depth
// (1 + (6001 - 120) / 5999) / 2 = 0.990165.
TEST(Conversion, WorldToWindowAndBack) {
  RenderScene s;
  zv_Vector origin(-1, -1, -1), further, atDistance;
  bool originOk = false, furtherOk = false, distanceOk = false;
  std::vector<zv_Vector> roundTrips;
  const std::vector<zv_Vector> windowPoints = {
      {480, 271, 0}, {100.5, 30.25, 0}, {959, 543, 0}, {0, 0, 0}};
  zv_Plane ground;  // z = 0
  ASSERT_TRUE(s.draw([&] {
    originOk = s.engine.getWindowPos(zv_Vector(0, 0, 0), &origin);
    furtherOk = s.engine.getWindowPos(zv_Vector(0, 0, -1000), &further);
    distanceOk = s.engine.getSpacePosAtDistance(480, 271, 50, &atDistance);
    for (const zv_Vector& w : windowPoints) {
      zv_Vector onPlane, back;
      if (s.engine.getSpacePosOnPlane(w.x, w.y, ground, &onPlane) &&
          s.engine.getWindowPos(onPlane, &back)) {
        roundTrips.push_back(back);
      }
    }
  }));
  ASSERT_TRUE(originOk);
  EXPECT_NEAR(origin.x, 480, 1e-9);
  EXPECT_NEAR(origin.y, 271, 1e-9);
  EXPECT_NEAR(origin.z, (1 + (6001.0 - 120.0) / 5999.0) / 2, 1e-7);
  ASSERT_TRUE(furtherOk);
  EXPECT_GT(further.z, origin.z);
  ASSERT_TRUE(distanceOk);
  EXPECT_NEAR(atDistance.x, 0, 1e-9);
  EXPECT_NEAR(atDistance.y, 0, 1e-9);
  EXPECT_NEAR(atDistance.z, 50, 1e-9);
  ASSERT_EQ(roundTrips.size(), windowPoints.size());
  for (std::size_t i = 0; i < windowPoints.size(); ++i) {
    EXPECT_NEAR(roundTrips[i].x, windowPoints[i].x, 1e-6) << i;
    EXPECT_NEAR(roundTrips[i].y, windowPoints[i].y, 1e-6) << i;
  }
}

// A child under a parent, both turned about all three axes and scaled
// unevenly: what the engine draws lies where the model's world matrix and
// the space-to-window conversion say, and a pick there finds it. The
// square (side 8, centred at (3, 0, 0) of the child's frame) is checked at
// points well inside and well outside its edges.
TEST(Conversion, NestedTurnedScaledModelIsDrawnAndPickedWhereItsMatrixSays) {
  RenderScene s;
  zv_Model parent;
  parent.glMoveTo(20, -10, -30);
  parent.glAngle(0.4, 0.3, 0.2);
  ASSERT_TRUE(parent.setScale(1.5, 0.8, 1.2));
  const zv_Vector corners[4] = {{-1, -4, 0}, {7, -4, 0}, {7, 4, 0}, {-1, 4, 0}};
  const int quad[4] = {0, 1, 2, 3};
  zv_IndexFaceSet square;
  square.makeIFSet(1, 4, quad, 4, corners, 0);
  zv_Model child(&square);
  ASSERT_TRUE(child.attachParent(&parent, false));
  child.glMoveTo(10, 5, 0);
  child.glAngle(0.5, -0.2, 0.7);
  ASSERT_TRUE(child.setScale(2));
  child.setDrawMode(ZV_DRAW_FACES | ZV_DRAW_BOTH_FACES);
  child.setMaterial(zvtest::ambientMaterial(1, 0, 0));
  child.setPickMode(true);
  s.scene.addModel(&child);

  struct Case {
    double x, y;  // in the child's frame
    bool inside;
  };
  const Case cases[] = {{3, 0, true},    {0, -3, true},   {6, 3, true},   {0, 3, true},
                        {-2.5, 0, false}, {8.5, 0, false}, {3, 5.5, false}, {3, -5.5, false}};
  std::vector<zv_Vector> windowPoints;
  zv_PickData hits;
  ASSERT_TRUE(s.draw([&] {
    const zv_GeneralMatrix world = child.getWorldMatrix();
    for (const Case& c : cases) {
      zv_Vector w(-1, -1, -1);
      EXPECT_TRUE(s.engine.getWindowPos((world * zv_HVector(zv_Vector(c.x, c.y, 0), 1)).getV(), &w));
      windowPoints.push_back(w);
    }
    s.engine.pick(&hits, 1, static_cast<int>(windowPoints[0].x),
                  static_cast<int>(windowPoints[0].y));
  }));
  for (std::size_t i = 0; i < windowPoints.size(); ++i) {
    const int x = static_cast<int>(std::lround(windowPoints[i].x));
    const int y = static_cast<int>(std::lround(windowPoints[i].y));
    ASSERT_TRUE(x >= 0 && x < s.width && y >= 0 && y < s.height) << i;
    EXPECT_EQ(colorNear(s.at(x, y), zvtest::kRed, 0), cases[i].inside)
        << cases[i].x << ", " << cases[i].y << " at " << x << ", " << y;
  }
  EXPECT_EQ(hitsOf(hits), (std::vector<Hit>{{&child, 0, 45}}));
}

// The space conversions need a display link and a ray that meets the
// plane; the window position works without one.
TEST(Conversion, Failures) {
  RenderScene s;
  zv_Plane facing;
  facing.setPosNormal(zv_Vector(0, 0, 0), zv_Vector(1, 0, 0));  // contains the view axis
  bool parallel = true, noLink = true, noLinkDistance = true, windowPos = false;
  zv_Vector out;
  ASSERT_TRUE(s.draw([&] {
    parallel = s.engine.getSpacePosOnPlane(480, 271, facing, &out);
    s.engine.setScene(nullptr);
    noLink = s.engine.getSpacePosOnPlane(480, 271, zv_Plane(), &out);
    noLinkDistance = s.engine.getSpacePosAtDistance(480, 271, 10, &out);
    windowPos = s.engine.getWindowPos(zv_Vector(0, 0, -10), &out);
  }));
  EXPECT_FALSE(parallel);
  EXPECT_FALSE(noLink);
  EXPECT_FALSE(noLinkDistance);
  EXPECT_TRUE(windowPos);
}

// The frame read back with row 0 at the top, into an image made the view's
// size; the back buffer is read before the swap.
TEST(ReadBack, SnapImageRowsFromTheTop) {
  RenderScene s;
  s.pixelOrtho();
  const zv_Vector corners[4] = {{-480, 0, 0}, {480, 0, 0}, {480, 272, 0}, {-480, 272, 0}};
  const int quad[4] = {0, 1, 2, 3};
  zv_IndexFaceSet upper;
  upper.makeIFSet(1, 4, quad, 4, corners, 0);
  zv_Model model(&upper);
  model.setMaterial(zvtest::ambientMaterial(1, 0, 0));
  s.scene.addModel(&model);
  s.scene.setBGColor(0.3f, 0.6f, 0.8f);
  zv_Image image(10, 10);
  bool ok = false, refused = true;
  ASSERT_TRUE(s.draw([&] {
    glPixelStorei(GL_PACK_ALIGNMENT, 4);  // whatever ran before
    ok = s.engine.snapImage(&image, true);
    refused = s.engine.snapImage(nullptr, true);
  }));
  ASSERT_TRUE(ok);
  EXPECT_FALSE(refused);
  ASSERT_EQ(image.getWidth(), 960);
  ASSERT_EQ(image.getHeight(), 544);
  for (int y : {0, 100, 271}) {
    EXPECT_EQ(image.getR(480, y), 255) << y;
    EXPECT_EQ(image.getB(480, y), 0) << y;
  }
  for (int y : {272, 400, 543}) EXPECT_NEAR(image.getB(480, y), 204, 1) << y;
  // Every pixel as the GL frame shows it, the odd row length included.
  for (int y = 0; y < 544; y += 37) {
    for (int x = 0; x < 960; x += 53) {
      EXPECT_EQ(image.getG(x, y), s.at(x, y)[1]) << x << ", " << y;
    }
  }
}
