// zvut_AxisGridModel: a square line grid with three coloured axes, for
// orientation in a scene. One grid line set on the XZ plane is shown by
// three grid-plane models (model 0 unturned, model 1 turned onto the XY
// plane, model 2 onto the YZ plane); each axis model shows a unit segment
// scaled to reach the grid's edge (X red, Y green, Z blue).
//
// Nothing adds itself to a scene: callers add the models they want to show.
// A refused setting (a size below 1, a scale below 1e-8) changes nothing. A
// grid of size 1 has half-size 0, so the axes keep their previous scale and
// the placement reports "Zero Scale Error." once for each axis model.
//
// Fields are public: the models are read and added to scenes directly; the
// size and the scale are changed only through setNum and setScale.
#ifndef ZVUT_AXISGRIDMODEL_H
#define ZVUT_AXISGRIDMODEL_H

#include "solid/zv_Line.h"
#include "scene/zv_Model.h"

class zvut_AxisGridModel {
public:
  static constexpr int kDefaultNum = 20;
  static constexpr double kDefaultScale = 5.0;

  zvut_AxisGridModel();
  zvut_AxisGridModel(const zvut_AxisGridModel&) = delete;
  zvut_AxisGridModel& operator=(const zvut_AxisGridModel&) = delete;

  // n cells per side: 2 (n + 1) lines, each n / 2 (integer half) cells from
  // the centre to either end; the axes are rescaled to the new half-size.
  // Ignored for n < 1.
  void setNum(int n);
  // The length of one cell; ignored for s < 1e-8.
  void setScale(double s);

  zv_Line gridLine;         // on the XZ plane, in cell units
  zv_Model gridModel[3];    // XZ, XY and YZ planes
  zv_Line axisLine[3];      // unit segments along X, Y and Z
  zv_Model axisModel[3];    // X, Y and Z
  // The grid size holds its default before the first layout, so that the
  // constructor's first setScale gives the axes a usable scale.
  int num = kDefaultNum;
  double scale = kDefaultScale;

private:
  void scaleAxes();
};

#endif
