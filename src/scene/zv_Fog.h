// zv_Fog: the fog settings of a scene. The setters accept any value (the
// colour keeps its own range rule) and mark the fog as changed, so that the
// engine applies it again; it starts as changed.
#ifndef ZV_FOG_H
#define ZV_FOG_H

#include "base/zv_Color.h"

enum zv_FogMode {
  ZV_FOG_LINEAR = 0,
  ZV_FOG_EXP = 1,
  ZV_FOG_EXP_TOO = 2,  // drawn as exponential, like 1
  ZV_FOG_OFF = 3,
};

class zv_Fog {
public:
  zv_Fog();
  virtual ~zv_Fog();

  void setFogMode(int mode);
  // The fog hint: 0 fastest, 1 nicest, 2 don't care.
  void setFogOption(int option);
  void setFogDensity(double density);
  void setFogRange(double start, double end);
  void setFogColor(const zv_Color& color);
  void setFogColor(float r, float g, float b, float a);
  void setFogColor(double r, double g, double b, double a);

  int getFogMode() const { return m_mode; }
  int getFogOption() const { return m_option; }
  double getFogDensity() const { return m_density; }
  double getFogStart() const { return m_start; }
  double getFogEnd() const { return m_end; }
  zv_Color getFogColor() const { return m_color; }

  // True once after a change; the flag is cleared by reading it.
  bool getFogChangeStatus();

private:
  int m_mode = ZV_FOG_OFF;
  int m_option = 2;
  double m_start = 1.0;
  double m_end = 5.0;
  double m_density = 0.35;
  bool m_changed = true;
  zv_Color m_color;
};

#endif
