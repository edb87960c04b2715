#include <gtest/gtest.h>

#include "render_test_util.h"
#include "math/zv_Curve.h"
#include "solid/zv_HalfEdge.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Line.h"
#include "shape/zv_Point.h"
#include "solid/zv_Solid.h"

using zvtest::colorNear;
using zvtest::kBlack;
using zvtest::kBlue;
using zvtest::kGreen;
using zvtest::kRed;
using zvtest::RenderScene;

namespace {

// The lit rows of window column x between rows from and to (from the top).
std::vector<int> litRows(const RenderScene& s, int x, int from, int to) {
  std::vector<int> rows;
  for (int y = from; y <= to; ++y) {
    if (!colorNear(s.at(x, y), kBlack, 0)) rows.push_back(y);
  }
  return rows;
}

// An arch over x in [-100, 100] peaking at (0, 100).
class Arch : public zv_Curve {
public:
  zv_Vector getPos(double t) const override {
    const double u = 2 * t - 1;
    return zv_Vector(100 * u, 100 * (1 - u * u), 0);
  }
  zv_Vector getDiff(double t) const override { return zv_Vector(200, -400 * (2 * t - 1), 0); }
};

}  // namespace

// An edge's own width wins over the model's; a negative edge width takes the
// model's. The line lies on the centre of pixel row 272 from the bottom.
TEST(LineDraw, EdgeWidths) {
  RenderScene s;
  s.pixelOrtho();
  const std::vector<zv_Vector> ends = {{-100, 0.5, 0}, {100, 0.5, 0}};
  zv_Line line(&ends);
  zv_Model model(&line);
  model.setMaterial(zvtest::ambientMaterial(1, 0, 0));
  s.scene.addModel(&model);
  ASSERT_EQ(model.getDrawMode(), 2);
  zv_Edge* edge = line.getEdge(1);
  ASSERT_TRUE(edge);

  struct Case {
    double edgeWidth, modelWidth;
    std::vector<int> rows;
  };
  const Case cases[] = {{3, 1, {270, 271, 272}},
                        {3, 5, {270, 271, 272}},
                        {-1, 5, {269, 270, 271, 272, 273}},
                        {-1, 1, {271}}};
  for (const Case& c : cases) {
    edge->setWidth(c.edgeWidth);
    model.setLineWidth(c.modelWidth);
    ASSERT_TRUE(s.draw());
    EXPECT_EQ(litRows(s, 480, 260, 285), c.rows) << c.edgeWidth << " / " << c.modelWidth;
    EXPECT_TRUE(colorNear(s.at(480, 271), kRed, 0));
  }
}

// Model mode 1: the nearest line colour up the parents, else the ambient
// colour of the effective material. Palette mode leaves out edges whose
// element material mode is 0.
TEST(LineDraw, LineColours) {
  RenderScene s;
  s.pixelOrtho();
  const std::vector<zv_Vector> ends = {
      {-100, 0.5, 0}, {100, 0.5, 0}, {-100, 50.5, 0}, {100, 50.5, 0}};
  zv_Line lines(&ends);
  zv_Model parent;
  zv_Model model(&lines);
  ASSERT_TRUE(model.attachParent(&parent, false));
  parent.setMaterial(zvtest::ambientMaterial(0, 0, 1));
  s.scene.addModel(&model);

  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480, 271), kBlue, 0));  // the parent's material
  parent.setLineColor(0.f, 1.f, 0.f);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480, 271), kGreen, 0));

  lines.pushPalette(zvtest::ambientMaterial(1, 0, 0));
  lines.getEdge(1)->setElemMaterialID(0);
  lines.getEdge(2)->setElemMaterialMode(0);
  model.setMaterialMode(2);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480, 271), kRed, 0));
  EXPECT_TRUE(colorNear(s.at(480, 221), kBlack, 0));
  lines.getEdge(2)->setElemMaterialMode(1);  // no id: the model's colour
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480, 221), kGreen, 0));
}

// A curved edge is drawn through its samples instead of its chord.
TEST(LineDraw, CurvedEdgeFollowsItsSamples) {
  RenderScene s;
  s.pixelOrtho();
  const std::vector<zv_Vector> ends = {{-100, 0, 0}, {100, 0, 0}};
  zv_Line line(&ends);
  Arch arch;
  arch.setDiv(8);
  line.getEdge(1)->setCurve(&arch);
  line.getEdge(1)->setWidth(3);
  zv_Model model(&line);
  model.setMaterial(zvtest::ambientMaterial(1, 0, 0));
  s.scene.addModel(&model);
  ASSERT_TRUE(s.draw());
  EXPECT_EQ(arch.getPosCache()->size(), 9u);
  EXPECT_TRUE(colorNear(s.at(480, 272 - 100), kRed, 0));  // the sample at t = 0.5
  EXPECT_TRUE(colorNear(s.at(480, 272), kBlack, 0));      // the chord is not drawn
  // Between samples the strip runs straight: the sample at t = 3/8 is
  // (-25, 93.75), at t = 1/4 (-50, 75); halfway lies (-37.5, 84.4).
  EXPECT_TRUE(colorNear(s.at(480 - 38, 272 - 84), kRed, 0));
}

// A face set's edge list, with arrays and in immediate mode alike.
TEST(LineDraw, FaceSetEdges) {
  RenderScene s;
  s.pixelOrtho();
  const zv_Vector corners[4] = {
      {-50.5, -50.5, 0}, {50.5, -50.5, 0}, {50.5, 50.5, 0}, {-50.5, 50.5, 0}};
  const int quad[4] = {0, 1, 2, 3};
  zv_IndexFaceSet set;
  set.makeIFSet(1, 4, quad, 4, corners, 0);
  zv_Model model(&set);
  model.setDrawMode(2);
  model.setMaterial(zvtest::ambientMaterial(1, 0, 0));
  s.scene.addModel(&model);
  for (bool arrays : {true, false}) {
    s.engine.setArrayMode(arrays);
    ASSERT_TRUE(s.draw());
    EXPECT_TRUE(colorNear(s.at(480 + 50, 272), kRed, 0)) << arrays;
    EXPECT_TRUE(colorNear(s.at(480, 272 - 51), kRed, 0)) << arrays;
    EXPECT_TRUE(colorNear(s.at(480, 272), kBlack, 0)) << arrays;
  }
}

// A point set with a hole in its ids is drawn point by point even in array
// mode; hidden points are never drawn; palette colours per point.
TEST(PointDraw, PointSets) {
  RenderScene s;
  s.pixelOrtho();
  zv_Point points;
  for (int i = 0; i < 4; ++i) points.pushVertex(zv_Vector(-150.5 + 100 * i, 0.5, 0));
  zv_Model model(&points);
  ASSERT_EQ(model.getDrawMode(), 1);
  model.setPointSize(5);
  model.setMaterial(zvtest::ambientMaterial(1, 0, 0));
  s.scene.addModel(&model);
  const auto shown = [&] {
    std::vector<bool> lit;
    for (int i = 0; i < 4; ++i) lit.push_back(colorNear(s.at(480 - 151 + 100 * i, 271), kRed, 0));
    return lit;
  };
  ASSERT_TRUE(s.draw());
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(litRows(s, 480 - 151, 260, 285), (std::vector<int>{269, 270, 271, 272, 273}));

  ASSERT_TRUE(points.removeVertex(2));
  ASSERT_TRUE(s.draw());
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, true}));

  points.setDrawMode(0, false);
  for (bool arrays : {true, false}) {
    s.engine.setArrayMode(arrays);
    ASSERT_TRUE(s.draw());
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, true})) << arrays;
  }

  points.pushPalette(zvtest::ambientMaterial(0, 1, 0));
  points.setColorID(3, 0);
  model.setMaterialMode(2);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480 - 51, 271), kRed, 0));     // no colour id: the model's
  EXPECT_TRUE(colorNear(s.at(480 + 149, 271), kGreen, 0));  // palette colour 0
  EXPECT_TRUE(colorNear(s.at(480 - 151, 271), kBlack, 0));  // still hidden
}

// A solid's vertices at their own sizes; the face set draws every vertex.
TEST(PointDraw, SolidAndFaceSetVertices) {
  RenderScene s;
  s.pixelOrtho();
  const std::vector<zv_Vector> positions = {{-100.5, 0.5, 0}, {99.5, 0.5, 0}, {0.5, 100.5, 0}};
  const std::vector<std::vector<int>> faces = {{1, 2, 3}};
  zv_Solid solid;
  ASSERT_TRUE(solid.MakeMesh(&positions, &faces, nullptr, false));
  solid.getVertex(2)->setSize(5);
  zv_Model model(&solid);
  model.setDrawMode(1);
  model.setPointSize(3);
  model.setMaterial(zvtest::ambientMaterial(1, 0, 0));
  s.scene.addModel(&model);
  ASSERT_TRUE(s.draw());
  EXPECT_EQ(litRows(s, 480 - 101, 260, 285), (std::vector<int>{270, 271, 272}));
  EXPECT_EQ(litRows(s, 480 + 99, 260, 285), (std::vector<int>{269, 270, 271, 272, 273}));

  zv_IndexFaceSet set;
  const zv_Vector corners[3] = {positions[0], positions[1], positions[2]};
  const int tri[3] = {0, 1, 2};
  set.makeIFSet(1, 3, tri, 3, corners, 0);
  model.setShape(&set);
  model.setDrawMode(1);
  model.setPointSize(5);
  ASSERT_TRUE(s.draw());
  EXPECT_EQ(litRows(s, 480 - 101, 260, 285), (std::vector<int>{269, 270, 271, 272, 273}));
  EXPECT_TRUE(colorNear(s.at(480, 272 - 101), kRed, 0));
}
