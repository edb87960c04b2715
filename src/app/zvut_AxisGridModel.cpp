/*
 * Shows a few line shapes through scaled models: setNum() rebuilds the grid lines that all three
 * planes share, setScale() changes only model scales, and both call scaleAxes() because the axis
 * length depends on size and scale.
 */
#include "app/zvut_AxisGridModel.h"

namespace {
constexpr double kMinScale = 1e-8;
constexpr double kHalfPi = 1.5707963267948966;
}  // namespace

zvut_AxisGridModel::zvut_AxisGridModel() {
  const zv_Vector origin(0, 0, 0);
  const zv_Vector ends[3] = {zv_Vector(1, 0, 0), zv_Vector(0, 1, 0), zv_Vector(0, 0, 1)};
  for (int i = 0; i < 3; ++i) axisLine[i].pushLine(origin, ends[i]);
  axisModel[0].setLineColor(1, 0, 0);
  axisModel[1].setLineColor(0, 1, 0);
  axisModel[2].setLineColor(0, 0, 1);
  for (int i = 0; i < 3; ++i) {
    axisModel[i].setShape(&axisLine[i]);
    gridModel[i].setShape(&gridLine);
  }
  gridModel[1].glAngle(0, kHalfPi, 0);
  gridModel[2].glAngle(0, 0, kHalfPi);
  for (int i = 0; i < 3; ++i) {
    axisModel[i].setLineWidth(4.0);
    gridModel[i].setLineWidth(1.0);
  }
  setScale(kDefaultScale);
  setNum(kDefaultNum);
}

void zvut_AxisGridModel::setNum(int n) {
  if (n < 1) return;
  num = n;
  gridLine.allClear(true);
  const int h = n / 2;
  // For n = 20, h is 10 and i - h runs from -10 to 10, giving 21 lines each way.
  for (int i = 0; i <= n; ++i) {
    gridLine.pushLine(zv_Vector(i - h, 0, -h), zv_Vector(i - h, 0, h));
    gridLine.pushLine(zv_Vector(h, 0, h - i), zv_Vector(-h, 0, h - i));
  }
  scaleAxes();
}

void zvut_AxisGridModel::setScale(double s) {
  if (s < kMinScale) return;
  scale = s;
  scaleAxes();
  for (zv_Model& m : gridModel) m.setScale(s);
}

void zvut_AxisGridModel::scaleAxes() {
  const int h = num / 2;
  // Unit segments need the whole half-size as their scale: by default 10 cells of 5 give 50.
  for (zv_Model& m : axisModel) m.setScale(h * scale);
}
