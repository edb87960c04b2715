/*
 * The base constructor attaches the member face set as the shape, so the sphere only fills that
 * same object.
 */
#include "app/zvut_CubicModel.h"

#include "base/zv_PresetMaterial.h"

zvut_CubicModel::zvut_CubicModel() {
  setShape(&faceSet);
  setSmoothMode(true);
}

zvut_CubicModel::~zvut_CubicModel() = default;

zvut_SphereModel::zvut_SphereModel() {
  faceSet.makeSphere(kDivide, kDefaultRadius);
  radius = kDefaultRadius;
  setMaterial(zv_PresetMaterial23);
}

zvut_SphereModel::~zvut_SphereModel() = default;
