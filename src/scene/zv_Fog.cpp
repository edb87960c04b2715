#include "scene/zv_Fog.h"

zv_Fog::zv_Fog() : m_color(0.5f, 0.5f, 0.5f) {}

zv_Fog::~zv_Fog() = default;

void zv_Fog::setFogMode(int mode) {
  m_mode = mode;
  m_changed = true;
}

void zv_Fog::setFogOption(int option) {
  m_option = option;
  m_changed = true;
}

void zv_Fog::setFogDensity(double density) {
  m_density = density;
  m_changed = true;
}

void zv_Fog::setFogRange(double start, double end) {
  m_start = start;
  m_end = end;
  m_changed = true;
}

void zv_Fog::setFogColor(const zv_Color& color) {
  m_color = color;
  m_changed = true;
}

void zv_Fog::setFogColor(float r, float g, float b, float a) {
  m_color.set(r, g, b, a);
  m_changed = true;
}

void zv_Fog::setFogColor(double r, double g, double b, double a) {
  m_color.set(r, g, b, a);
  m_changed = true;
}

bool zv_Fog::getFogChangeStatus() {
  const bool changed = m_changed;
  m_changed = false;
  return changed;
}
