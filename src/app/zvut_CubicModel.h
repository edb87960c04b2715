// zvut_CubicModel: a model that carries its own indexed face set as its
// shape, drawn with smooth shading. zvut_SphereModel is one whose face set
// is a sphere of 8 divisions and radius 10 in the preset material 23 (fill
// the preset materials first, zv_InitPresetMaterials, for its real colours).
//
// The face set lives and dies with the model; nothing adds itself to a
// scene.
#ifndef ZVUT_CUBICMODEL_H
#define ZVUT_CUBICMODEL_H

#include "shape/zv_IndexFaceSet.h"
#include "scene/zv_Model.h"

class zvut_CubicModel : public zv_Model {
public:
  zvut_CubicModel();
  ~zvut_CubicModel() override;

  zv_IndexFaceSet faceSet;  // the model's shape
};

class zvut_SphereModel : public zvut_CubicModel {
public:
  static constexpr int kDivide = 8;
  static constexpr double kDefaultRadius = 10.0;

  zvut_SphereModel();
  ~zvut_SphereModel() override;

  double radius = kDefaultRadius;  // as built; changing it rebuilds nothing
};

#endif
