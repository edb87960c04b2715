// zv_Light: a shape that describes a light source. A model holding it is
// filed in a display link's light list; the light's colours are those of
// that model's effective material, its place the model's world placement.
// The setters clamp instead of refusing: nothing is reported.
#ifndef ZV_LIGHT_H
#define ZV_LIGHT_H

#include "base/zv_Palette.h"
#include "base/zv_Shape.h"

enum zv_LightType {
  ZV_LIGHT_PARALLEL = 0,
  ZV_LIGHT_POINT = 1,
  ZV_LIGHT_SPOT = 2,
};

class zv_Light : public zv_Shape {
public:
  // Attenuation (0, 0, 1), spot exponent 0, spot cut-off pi/16, with its own
  // palette attached.
  explicit zv_Light(int lightType = ZV_LIGHT_PARALLEL);
  // A copy carries the source's palette contents in a palette of its own.
  zv_Light(const zv_Light& other);
  zv_Light& operator=(const zv_Light& other);
  virtual ~zv_Light();

  // Any value is stored; the engine places only types 0 to 2.
  void setLightType(int type) { m_lightType = type; }
  int getLightType() const { return m_lightType; }

  // k0 the linear, k1 the quadratic, k2 the constant term; each value below
  // 1e-8 is stored as 0.
  void setAttenuation(double k0, double k1, double k2);
  // Coefficient 0 to 2; 0 for any other index.
  double getAttenuation(int i) const;

  // Below 1e-8 stored as 0.
  void setSpotExponent(double e);
  double getSpotExponent() const { return m_spotExponent; }
  // Radians: above pi/2 stores 1e-8 (the spot lights nothing), below 1e-8
  // stores 0.
  void setSpotCutOff(double radians);
  double getSpotCutOff() const { return m_spotCutOff; }

private:
  int m_lightType;
  double m_attenuation[3] = {0, 0, 1};
  double m_spotExponent = 0;
  double m_spotCutOff = 0.19634954084936207;  // pi/16
  zv_Palette m_palette;
};

#endif
