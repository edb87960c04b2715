/*
 * Checks the line geometry, scales, colours and angles of an axis and grid model, then the shape,
 * shading and material of a cubic and a sphere model. The three grid planes share one line set in
 * cell units and differ by their angles, while each axis has a unit line of its own; world size
 * comes from the model scales. So the tests read raw vertices for the layout and getScale() for
 * the size. A report capture is created just before the calls whose reports matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "report_capture.h"
#include "base/zv_PresetMaterial.h"
#include "solid/zv_Vertex.h"
#include "app/zvut_AxisGridModel.h"
#include "app/zvut_CubicModel.h"

namespace {

// Line k of a line set built by appending lies on vertices 2k + 1, 2k + 2.
zv_Vector lineEnd(const zv_Line& lines, int k, int end) {
  const zv_Vertex* v = lines.getVertex(2 * k + 1 + end);
  return v ? v->getPosition() : zv_Vector(1e9, 1e9, 1e9);
}

void expectVector(const zv_Vector& v, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(v.x, x);
  EXPECT_DOUBLE_EQ(v.y, y);
  EXPECT_DOUBLE_EQ(v.z, z);
}

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

TEST(AxisGridModelTest, BuildsTheDefaultGridWithoutReports) {
  // The capture must exist before the grid, or reports from the constructor would be missed.
  zvtest::ReportCapture capture;
  zvut_AxisGridModel grid;
  EXPECT_EQ(capture.text(), "");
  EXPECT_EQ(grid.num, 20);
  EXPECT_DOUBLE_EQ(grid.scale, 5.0);
  EXPECT_EQ(grid.gridLine.getEdgeNum(), 42);

  const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const double ends[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const zv_Model& axis = grid.axisModel[i];
    EXPECT_EQ(axis.getShape(), &grid.axisLine[i]);
    EXPECT_EQ(axis.getDrawMode(), ZV_DRAW_LINES);
    EXPECT_DOUBLE_EQ(axis.getLineWidth(), 4.0);
    EXPECT_DOUBLE_EQ(axis.getScale(), 50.0);  // half of 20 cells of 5
    ASSERT_NE(axis.getLineColor(), nullptr);
    EXPECT_EQ(*axis.getLineColor(), zv_Color(colours[i][0], colours[i][1], colours[i][2]));
    EXPECT_EQ(grid.axisLine[i].getEdgeNum(), 1);
    expectVector(lineEnd(grid.axisLine[i], 0, 0), 0, 0, 0);
    expectVector(lineEnd(grid.axisLine[i], 0, 1), ends[i][0], ends[i][1], ends[i][2]);

    const zv_Model& plane = grid.gridModel[i];
    EXPECT_EQ(plane.getShape(), &grid.gridLine);
    EXPECT_EQ(plane.getDrawMode(), ZV_DRAW_LINES);
    EXPECT_DOUBLE_EQ(plane.getLineWidth(), 1.0);
    EXPECT_DOUBLE_EQ(plane.getScale(), 5.0);
  }
  const double halfPi = std::acos(-1.0) / 2;
  EXPECT_DOUBLE_EQ(grid.gridModel[0].getAngle().p, 0);
  EXPECT_DOUBLE_EQ(grid.gridModel[1].getAngle().p, halfPi);
  EXPECT_DOUBLE_EQ(grid.gridModel[2].getAngle().b, halfPi);
  // Turned planes: the grid's Z lines stand along Y in plane 1, its X lines
  // along Y in plane 2.
  auto turned = [&](int plane, const zv_Vector& v) {
    // The fourth component 0 makes v a direction, so only the turn counts and no translation
    // enters.
    return (grid.gridModel[plane].getOrthoMatrix() * zv_HVector(v, 0)).getV();
  };
  const zv_Vector up1 = turned(1, zv_Vector(0, 0, -1));
  EXPECT_NEAR(up1.y, 1, 1e-12);
  // Either sense of Y is accepted here, whereas plane 1 above must turn -Z to +Y.
  const zv_Vector up2 = turned(2, zv_Vector(1, 0, 0));
  EXPECT_NEAR(std::fabs(up2.y), 1, 1e-12);
}

TEST(AxisGridModelTest, LaysOutTwoLinesPerStep) {
  struct Case {
    int n;
    int h;
  };
  // h is n / 2 rounded down: for n = 3 it is 1, and the lines along Z stand at x = -1, 0, 1 and 2.
  const Case cases[] = {{100, 50}, {4, 2}, {3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    zvut_AxisGridModel grid;
    grid.setNum(c.n);
    EXPECT_EQ(grid.num, c.n);
    ASSERT_EQ(grid.gridLine.getEdgeNum(), 2 * (c.n + 1));
    for (int i = 0; i <= c.n; ++i) {
      expectVector(lineEnd(grid.gridLine, 2 * i, 0), i - c.h, 0, -c.h);
      expectVector(lineEnd(grid.gridLine, 2 * i, 1), i - c.h, 0, c.h);
      expectVector(lineEnd(grid.gridLine, 2 * i + 1, 0), c.h, 0, c.h - i);
      expectVector(lineEnd(grid.gridLine, 2 * i + 1, 1), -c.h, 0, c.h - i);
    }
    for (const zv_Model& axis : grid.axisModel) EXPECT_DOUBLE_EQ(axis.getScale(), c.h * 5.0);
    for (const zv_Model& plane : grid.gridModel) EXPECT_DOUBLE_EQ(plane.getScale(), 5.0);
  }
}

TEST(AxisGridModelTest, RefusedSettingsChangeNothing) {
  zvut_AxisGridModel grid;
  // A size other than the default shows that a refused call keeps the current state and does not
  // reset it: 18 lines are 2 * (8 + 1), and the axis scale 20 is 4 * 5.
  grid.setNum(8);
  zvtest::ReportCapture capture;
  for (int n : {0, -3}) grid.setNum(n);
  for (double s : {0.0, 1e-9, -2.0}) grid.setScale(s);
  EXPECT_EQ(capture.text(), "");
  EXPECT_EQ(grid.num, 8);
  EXPECT_EQ(grid.gridLine.getEdgeNum(), 18);
  EXPECT_DOUBLE_EQ(grid.scale, 5.0);
  for (const zv_Model& axis : grid.axisModel) EXPECT_DOUBLE_EQ(axis.getScale(), 20.0);
  for (const zv_Model& plane : grid.gridModel) EXPECT_DOUBLE_EQ(plane.getScale(), 5.0);
}

// Half of 1 rounds down to 0, so each axis is asked for scale 0 * 5 = 0. That is reported once per
// axis and the old 50 stays, though the lines are rebuilt.
TEST(AxisGridModelTest, SizeOneKeepsTheAxesAndReportsEach) {
  zvut_AxisGridModel grid;
  zvtest::ReportCapture capture;
  grid.setNum(1);
  const std::string& text = capture.text();
  EXPECT_EQ(countOf(text, "Zero Scale Error."), 3);
  EXPECT_EQ(countOf(text, zvtest::fullReport("zv_MatrixAdmin", "setScale", 1, "Zero Scale Error.")),
            3);
  // Must hold before the loop: two missing vertices would both give the far-off point and compare
  // equal.
  ASSERT_EQ(grid.gridLine.getEdgeNum(), 4);
  for (int k = 0; k < 4; ++k) {
    const zv_Vector a = lineEnd(grid.gridLine, k, 0), b = lineEnd(grid.gridLine, k, 1);
    EXPECT_EQ(a, b) << k;
  }
  for (const zv_Model& axis : grid.axisModel) EXPECT_DOUBLE_EQ(axis.getScale(), 50.0);
}

// The new size has to use the current scale, not the default: 10 * 2.5 = 25 first, then 50 * 2.5 =
// 125. The planes depend on the cell size alone.
TEST(AxisGridModelTest, ScaleThenSizeRescalesOnlyTheAxes) {
  zvut_AxisGridModel grid;
  grid.setScale(2.5);
  for (const zv_Model& axis : grid.axisModel) EXPECT_DOUBLE_EQ(axis.getScale(), 25.0);
  grid.setNum(100);
  for (const zv_Model& axis : grid.axisModel) EXPECT_DOUBLE_EQ(axis.getScale(), 125.0);
  for (const zv_Model& plane : grid.gridModel) EXPECT_DOUBLE_EQ(plane.getScale(), 2.5);
  EXPECT_DOUBLE_EQ(grid.scale, 2.5);
}

TEST(CubicModelTest, OwnsItsFaceSetAndShadesSmoothly) {
  zvut_CubicModel cubic;
  EXPECT_EQ(cubic.getShape(), &cubic.faceSet);
  EXPECT_TRUE(cubic.getSmoothMode());
  EXPECT_EQ(cubic.getDrawMode(), ZV_DRAW_FACES);
  EXPECT_FALSE(cubic.isMaterialSet());
}

TEST(CubicModelTest, SphereIsBuiltAtRadiusTenInPresetMaterial23) {
  // Comes before the sphere is built, since the sphere has its preset material from construction
  // on.
  zv_InitPresetMaterials();
  zvut_SphereModel sphere;
  EXPECT_EQ(sphere.getShape(), &sphere.faceSet);
  EXPECT_EQ(sphere.getDrawMode(), ZV_DRAW_FACES);
  EXPECT_TRUE(sphere.getSmoothMode());
  EXPECT_TRUE(sphere.isMaterialSet());
  EXPECT_EQ(*sphere.getMaterial(), zv_PresetMaterial23);
  EXPECT_DOUBLE_EQ(sphere.radius, 10.0);
  const auto& positions = sphere.faceSet.getPositions();
  ASSERT_FALSE(positions.empty());
  double top = 0;
  for (const zv_FVector& p : positions) {
    const double r = std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z);
    EXPECT_NEAR(r, 10.0, 1e-4);
    // The radius check alone would pass for a patch of the sphere; the highest y shows that the
    // vertices reach the top.
    top = std::fmax(top, p.y);
  }
  EXPECT_NEAR(top, 10.0, 1e-4);
}

}  // namespace
