#include "scene/zv_Light.h"

namespace {

constexpr double kEps = 1e-8;
constexpr double kHalfPi = 1.5707963267948966;

double clampSmall(double v) { return v < kEps ? 0 : v; }

}  // namespace

zv_Light::zv_Light(int lightType) : zv_Shape(ZV_OBJ_SHAPE), m_lightType(lightType) {
  setObjectType(ZV_OBJ_LIGHT);
  setPaletteData(&m_palette);
}

zv_Light::zv_Light(const zv_Light& other)
    : zv_Shape(other),
      m_lightType(other.m_lightType),
      m_spotExponent(other.m_spotExponent),
      m_spotCutOff(other.m_spotCutOff),
      m_palette(other.m_palette) {
  for (int i = 0; i < 3; ++i) m_attenuation[i] = other.m_attenuation[i];
  setPaletteData(&m_palette);
}

zv_Light& zv_Light::operator=(const zv_Light& other) {
  if (this == &other) return *this;
  zv_Shape::operator=(other);
  m_lightType = other.m_lightType;
  for (int i = 0; i < 3; ++i) m_attenuation[i] = other.m_attenuation[i];
  m_spotExponent = other.m_spotExponent;
  m_spotCutOff = other.m_spotCutOff;
  m_palette = other.m_palette;
  setPaletteData(&m_palette);
  return *this;
}

zv_Light::~zv_Light() = default;

void zv_Light::setAttenuation(double k0, double k1, double k2) {
  m_attenuation[0] = clampSmall(k0);
  m_attenuation[1] = clampSmall(k1);
  m_attenuation[2] = clampSmall(k2);
}

double zv_Light::getAttenuation(int i) const { return i >= 0 && i < 3 ? m_attenuation[i] : 0; }

void zv_Light::setSpotExponent(double e) { m_spotExponent = clampSmall(e); }

void zv_Light::setSpotCutOff(double radians) {
  if (radians > kHalfPi) {
    m_spotCutOff = kEps;
  } else {
    m_spotCutOff = clampSmall(radians);
  }
}
